#pragma once
// The journal of appends in place, as the tests see it from outside.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "records.h"

namespace pelmora {

// The journal of appends in place stays beside the results file between grades,
// cleared to zero bytes; it holds a record only while a grade is under way.
inline const std::filesystem::path JOURNAL =
    std::filesystem::path(records::DATA_FOLDER) / ".quiz_results.json.pelmora-journal";

inline bool journal_holds_record() {
    std::ifstream in(JOURNAL, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.find_first_not_of('\0') != std::string::npos;
}

} // namespace pelmora
