# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_fit_oracle SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fit_oracle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 20)
