# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_record_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_record_files.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_word SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_word.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_isolated_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_isolated_text.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_word_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_word_list.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_review_selection SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_review_selection.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_daily_tally SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_daily_tally.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_text_form SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_text_form.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_large_results SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_large_results.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_unusual_logs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_unusual_logs.cpp LIBS pelmora_records TIMEOUT 10)
# Appends answers in a loop, for the tests that kill it or run two at once.
add_executable(results_writer ${CMAKE_CURRENT_LIST_DIR}/results_writer.cpp)
target_link_libraries(results_writer PRIVATE pelmora_records)
set_target_properties(results_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

pelmora_test(test_results_durability SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_results_durability.cpp LIBS pelmora_records OWN_PROGRAM TIMEOUT 30)
target_compile_definitions(test_results_durability PRIVATE
    RESULTS_WRITER="$<TARGET_FILE:results_writer>")
add_dependencies(test_results_durability results_writer)

pelmora_test(test_write_failure SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_write_failure.cpp LIBS pelmora_records TIMEOUT 10)

pelmora_test(test_damaged_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_damaged_files.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_damaged_log_place SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_damaged_log_place.cpp LIBS pelmora_records TIMEOUT 10)

pelmora_test(test_shrinking_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_shrinking_file.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_file_replacement SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_file_replacement.cpp LIBS pelmora_records TIMEOUT 10)

pelmora_test(test_append_journal SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_append_journal.cpp LIBS pelmora_records OWN_PROGRAM TIMEOUT 30)
target_compile_definitions(test_append_journal PRIVATE
    RESULTS_WRITER="$<TARGET_FILE:results_writer>")
add_dependencies(test_append_journal results_writer)
pelmora_test(test_memory_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_memory_model.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_due_cards SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_due_cards.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_listening_cards SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_listening_cards.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_log_reading SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_log_reading.cpp LIBS pelmora_records OWN_PROGRAM TIMEOUT 10)
pelmora_test(test_log_runs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_log_runs.cpp LIBS pelmora_records OWN_PROGRAM TIMEOUT 10)
# dlsym, for the reads it passes on.
target_link_libraries(test_log_runs PRIVATE ${CMAKE_DL_LIBS})

# A records test that includes a header of the folder above fails to build.
pelmora_layer_probe(layer_records_includes_messages LIBS pelmora_records OWN records.h HEADER notices.h TIMEOUT 60)

pelmora_test(test_append_order SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_append_order.cpp LIBS pelmora_records OWN_PROGRAM TIMEOUT 10)
# dlsym, for the system calls it passes on.
target_link_libraries(test_append_order PRIVATE ${CMAKE_DL_LIBS})
pelmora_test(test_day_columns SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_day_columns.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_due_forecast SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_due_forecast.cpp LIBS pelmora_records TIMEOUT 10)
pelmora_test(test_kept_cards SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kept_cards.cpp LIBS pelmora_records TIMEOUT 10)

# Every seed input of the results file's fuzz target through the target's own
# checks, without libFuzzer.
pelmora_test_program(test_fuzz_corpus_results
    SOURCES ${CMAKE_SOURCE_DIR}/fuzz/replay_corpus.cpp ${CMAKE_SOURCE_DIR}/fuzz/fuzz_results.cpp
    LIBS pelmora_records)
target_include_directories(test_fuzz_corpus_results PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
set(PELMORA_FUZZ_CORPUS_test_fuzz_corpus_results ${CMAKE_SOURCE_DIR}/fuzz/corpus/results)
add_test(NAME test_fuzz_corpus_results
    COMMAND test_fuzz_corpus_results ${PELMORA_FUZZ_CORPUS_test_fuzz_corpus_results})
pelmora_test_timeout(test_fuzz_corpus_results 10)

# The reader's tests once more on simdjson's portable kernel, the one a processor
# without its SIMD instructions runs: the stage-1 runs read that kernel's index too.
# test_log_reading checks that the kernel asked for is the one that ran.
foreach(test test_log_reading test_text_form test_large_results test_damaged_files
        test_shrinking_file test_memory_model test_daily_tally test_review_selection
        test_fuzz_corpus_results test_unusual_logs)
    get_test_property(${test} TIMEOUT limit)
    pelmora_test_command(${test} command)
    add_test(NAME ${test}_fallback COMMAND ${command} ${PELMORA_FUZZ_CORPUS_${test}})
    set_tests_properties(${test}_fallback PROPERTIES TIMEOUT ${limit} ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;PELMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR};SIMDJSON_FORCE_IMPLEMENTATION=fallback")
endforeach()
pelmora_test(test_checked_form SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_checked_form.cpp LIBS pelmora_records TIMEOUT 10)
