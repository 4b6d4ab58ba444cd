# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_speech_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech_text.cpp LIBS pelmora_speech TIMEOUT 10)
pelmora_test(test_speech_buttons SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech_buttons.cpp LIBS pelmora_app TIMEOUT 10)
pelmora_test(test_speech_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech_audio.cpp LIBS pelmora_app OWN_PROGRAM TIMEOUT 90)
# Each end of the program is bounded by a few seconds; the speech itself takes
# some, and a missing end would otherwise hang the run.
set_tests_properties(test_speech_audio PROPERTIES TIMEOUT 300)
# The longest test by far (speech played in real time) starts first, so that the
# others run beside it.
set_tests_properties(test_speech_audio PROPERTIES COST 1000)
pelmora_test(test_homophones SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_homophones.cpp LIBS pelmora_speech TIMEOUT 10)
