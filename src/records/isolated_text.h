#pragma once
// A field of the record files set apart from the text around it, for every place
// that shows one: the cards and the chart's day labels.

#include <string>
#include <string_view>

namespace pelmora::records {

// A field from the files as it is shown beside the program's own text: unchanged,
// unless it holds a character that steers the direction of text (U+200E, U+200F,
// U+061C, U+202A–U+202E, U+2066–U+2069). Then each of its lines is set apart as
// an isolate (U+2068 … U+2069), closed however its own marks are nested, so that
// nothing in it can reorder the text around it.
std::string isolated(std::string_view text);

} // namespace pelmora::records
