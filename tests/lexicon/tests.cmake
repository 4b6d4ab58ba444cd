# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_wordnet SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wordnet.cpp LIBS pelmora_lexicon OWN_PROGRAM TIMEOUT 10)
