#pragma once
// A results log in another layout written again in the indented form, one entry at
// a time, so that the rewrite never holds a second copy of the whole log.

#include <cstddef>
#include <functional>
#include <string_view>

namespace pelmora::records {

// Renders `text`, a log that ResultsLog::check_form has read as an array (a
// byte-order mark before it is left out), in the indented form without its closing
// line break and bracket: "[", then each entry after a line break and two spaces,
// with a comma after each but the last. The pieces go to `write`, each about a
// megabyte or less. Gives the number of entries; throws ResultNotSaved should an
// entry not parse after all.
std::size_t render_entries(std::string_view text,
                           const std::function<void(std::string_view)>& write);

// The offset just past the value that begins at `i`, found by its brackets and
// quotation marks alone: exact in a text that is JSON, and at or past the end of
// `text` in one cut off.
std::size_t value_end(std::string_view text, std::size_t i);

} // namespace pelmora::records
