# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_file_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_file_text.cpp LIBS pelmora_platform TIMEOUT 10)
pelmora_test(test_file_places SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_file_places.cpp LIBS pelmora_platform TIMEOUT 10)
pelmora_test(test_test_homes SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_test_homes.cpp LIBS pelmora_platform TIMEOUT 10)
