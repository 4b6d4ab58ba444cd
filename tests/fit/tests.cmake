# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_fit_oracle SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fit_oracle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_parameter_cache SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_parameter_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_fit_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fit_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_history SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_history.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
pelmora_test(test_model_parameters SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_model_parameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)

pelmora_test(test_evaluation SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_evaluation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)

# A fit test that includes a header of the study sessions above it fails to build.
pelmora_layer_probe(layer_fit_includes_study LIBS pelmora_fit OWN fit.h HEADER study_session.h TIMEOUT 60)
pelmora_test(test_model_reads SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_model_reads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/made_history.h LIBS pelmora_fit TIMEOUT 10)
