# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_speech_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech_text.cpp LIBS pelmora_speech)
pelmora_test(test_speech_buttons SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech_buttons.cpp LIBS pelmora_app)
pelmora_test(test_speech_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_speech_audio.cpp LIBS pelmora_app)
