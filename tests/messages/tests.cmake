# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_record_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_record_texts.cpp LIBS pelmora_messages TIMEOUT 10)
pelmora_test(test_data_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_data_manager.cpp LIBS pelmora_messages TIMEOUT 10)

# Every seed input of the word list's and the progress file's fuzz targets through
# the targets' own checks, without libFuzzer.
foreach(target word_list progress)
    pelmora_test_program(test_fuzz_corpus_${target}
        SOURCES ${CMAKE_SOURCE_DIR}/fuzz/replay_corpus.cpp ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${target}.cpp
        LIBS pelmora_messages)
    target_include_directories(test_fuzz_corpus_${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
    add_test(NAME test_fuzz_corpus_${target}
        COMMAND test_fuzz_corpus_${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
    pelmora_test_timeout(test_fuzz_corpus_${target} 10)
endforeach()
