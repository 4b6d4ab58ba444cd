# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_fit_oracle SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fit_oracle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 20)
pelmora_test(test_parameter_cache SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_parameter_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_fit_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fit_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_history SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_history.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_model_parameters SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_model_parameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
