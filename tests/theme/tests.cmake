# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_colors SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_colors.cpp LIBS pelmora_theme TIMEOUT 10)
