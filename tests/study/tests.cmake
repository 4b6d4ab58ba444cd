# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_study_sessions SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_study_sessions.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_card_state SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_card_state.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_typed_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_typed_answer.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_due_count SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_due_count.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_typed_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_typed_rules.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_card_text_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_card_text_rules.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_due_review_cards SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_due_review_cards.cpp LIBS pelmora_study TIMEOUT 10)

# A study test that includes a header of a folder beside or above it fails to build.
pelmora_layer_probe(layer_study_includes_messages LIBS pelmora_study OWN study_session.h HEADER data_manager.h TIMEOUT 60)
pelmora_test(test_card_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_card_text.cpp LIBS pelmora_study TIMEOUT 10)
pelmora_test(test_missing_wordnet SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_missing_wordnet.cpp LIBS pelmora_study TIMEOUT 10)
