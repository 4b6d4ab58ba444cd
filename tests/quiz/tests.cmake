# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_quiz_app SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_quiz_app.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_review_app SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_review_app.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_card_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_card_keys.cpp LIBS pelmora_app TIMEOUT 15)
pelmora_test(test_accessible_names SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessible_names.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_hidpi_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_hidpi_layout.cpp LIBS pelmora_app OWN_PROGRAM TIMEOUT 10)
pelmora_test(test_grade_not_logged SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_grade_not_logged.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_word_list_fit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_word_list_fit.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_position_not_saved SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_position_not_saved.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_due_review_app SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_due_review_app.cpp LIBS pelmora_app TIMEOUT 20)
pelmora_test(test_history_reads SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_history_reads.cpp LIBS pelmora_app TIMEOUT 20)
pelmora_test(test_typed_card SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_typed_card.cpp LIBS pelmora_app TIMEOUT 15)
pelmora_test(test_listening_card SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_listening_card.cpp LIBS pelmora_app TIMEOUT 15)
pelmora_test(test_midnight_timer SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_midnight_timer.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_learner_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_learner_model.cpp
    ${CMAKE_SOURCE_DIR}/tests/fit/made_history.h LIBS pelmora_app INCLUDES ${CMAKE_SOURCE_DIR}/tests/fit TIMEOUT 20)
# The made-up histories of the fit's tests.
pelmora_test(test_saving_grade SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_saving_grade.cpp LIBS pelmora_app TIMEOUT 20)
