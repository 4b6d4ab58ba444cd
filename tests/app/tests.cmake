# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_program_icon SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_program_icon.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_special_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_special_files.cpp LIBS pelmora_app TIMEOUT 25)
pelmora_test(test_damaged_progress SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_damaged_progress.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_notice_parent SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_notice_parent.cpp LIBS pelmora_app TIMEOUT 10)
# A crash there must end the test at once; the stack dump can hang on a broken heap.
set_property(TEST test_notice_parent APPEND PROPERTY ENVIRONMENT "QTEST_DISABLE_STACK_DUMP=1")
# Starts the program itself, with its standard error on a pipe.
pelmora_test(test_unread_error_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_unread_error_log.cpp LIBS pelmora_app OWN_PROGRAM TIMEOUT 15)
target_compile_definitions(test_unread_error_log PRIVATE PELMORA_PROGRAM="$<TARGET_FILE:pelmora>")
add_dependencies(test_unread_error_log pelmora)
# Starts the program itself on a screen of its own and drives it from outside.
pelmora_test(test_leaving_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_leaving_program.cpp LIBS pelmora_app OWN_PROGRAM TIMEOUT 60)
target_compile_definitions(test_leaving_program PRIVATE PELMORA_PROGRAM="$<TARGET_FILE:pelmora>"
    PELMORA_WORDS="$<TARGET_FILE_DIR:pelmora>/../share/pelmora/premium_words.json")
add_dependencies(test_leaving_program pelmora)
