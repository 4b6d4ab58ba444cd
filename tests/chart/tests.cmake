# Included by tests/CMakeLists.txt, which defines pelmora_test.
pelmora_test(test_axis_scale SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_axis_scale.cpp LIBS pelmora_chart TIMEOUT 10)
pelmora_test(test_day_labels SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_day_labels.cpp LIBS pelmora_chart TIMEOUT 10)
pelmora_test(test_known_words_rows SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_known_words_rows.cpp LIBS pelmora_chart TIMEOUT 10)
pelmora_test(test_stats SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_stats.cpp LIBS pelmora_app TIMEOUT 45)
pelmora_test(test_stats_footer SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_stats_footer.cpp LIBS pelmora_app TIMEOUT 10)

# A chart test that includes a header of study, beside it, fails to build.
pelmora_layer_probe(layer_chart_includes_study LIBS pelmora_chart OWN day_labels.h HEADER card_text.h TIMEOUT 60)
pelmora_test(test_model_panel SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_model_panel.cpp
    ${CMAKE_SOURCE_DIR}/tests/fit/made_history.h LIBS pelmora_chart INCLUDES ${CMAKE_SOURCE_DIR}/tests/fit TIMEOUT 10)
# The made-up histories of the fit's tests.
