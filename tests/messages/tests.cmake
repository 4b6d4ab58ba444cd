# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_record_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_record_texts.cpp LIBS pelmora_messages TIMEOUT 10)
pelmora_test(test_data_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_data_manager.cpp LIBS pelmora_messages TIMEOUT 10)
