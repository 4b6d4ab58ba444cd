# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_quiz_app SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_quiz_app.cpp LIBS pelmora_app)
pelmora_test(test_review_app SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_review_app.cpp LIBS pelmora_app)
pelmora_test(test_card_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_card_keys.cpp LIBS pelmora_app)
pelmora_test(test_accessible_names SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessible_names.cpp LIBS pelmora_app)
pelmora_test(test_hidpi_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_hidpi_layout.cpp LIBS pelmora_app)
pelmora_test(test_grade_not_logged SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_grade_not_logged.cpp LIBS pelmora_app)
pelmora_test(test_word_list_fit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_word_list_fit.cpp LIBS pelmora_app)
pelmora_test(test_position_not_saved SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_position_not_saved.cpp LIBS pelmora_app)
