# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_record_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_record_texts.cpp LIBS pelmora_messages TIMEOUT 10)
