#pragma once
// Damaged texts for the study record files, shared by the tests of the results file
// (records) and of the word list and progress file as the user meets them (messages).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QTest>

#include <nlohmann/json.hpp>

#include "files.h"

namespace pelmora::test_support {

// In place of a text: the path names a folder instead of a file.
inline const std::string A_FOLDER = "\x01(a folder)";

inline void put(const std::filesystem::path& path, const std::string& text) {
    if (text == A_FOLDER)
        std::filesystem::create_directories(path);
    else
        write_file(path, text);
}

inline std::string content(const std::filesystem::path& path) {
    return std::filesystem::is_directory(path) ? A_FOLDER : read_file(path);
}

inline std::string nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

inline nlohmann::ordered_json two_words() {
    return nlohmann::ordered_json::parse(R"([
        {"word": "plan", "meaning": "計画", "derivatives": ["planner", "planning"],
         "example": "We plan to \"meet\".", "rank": 7},
        {"rank": "12", "word": "achieve", "meaning": "達成する", "derivatives": [],
         "example": "Achieve it.", "note": null}])");
}

// Every proper prefix of `text`, each row finished by `expectation`.
void add_cut_offs(const std::string& what, const std::string& text, auto expectation) {
    for (std::size_t n = 0; n < text.size(); ++n)
        expectation(QTest::addRow("%s cut off after %zu bytes", what.c_str(), n)
                    << text.substr(0, n));
}

// Text that is not JSON, or not the JSON a study record file may hold, in ways
// that no file of any kind may be accepted.
inline std::vector<std::pair<const char*, std::string>> broken_texts(const std::string& valid) {
    const std::string inside = valid.substr(0, valid.size() / 2);
    const auto in_a_string = [](const std::string& bytes) {
        return "[\"a" + bytes + "\"]";
    };
    return {
        {"empty file", ""},
        {"only white space", " \r\n\t"},
        {"text after the value", valid + " x"},
        {"two values", valid + valid},
        {"a comment", valid + " // done"},
        {"invalid UTF-8: lone continuation byte", in_a_string("\x80")},
        {"invalid UTF-8: overlong form", in_a_string("\xC0\xAF")},
        {"invalid UTF-8: encoded surrogate", in_a_string("\xED\xA0\x80")},
        {"invalid UTF-8: cut-off sequence", in_a_string("\xE6\x84")},
        {"invalid UTF-8: byte FF", in_a_string("\xFF")},
        {"invalid UTF-8: above U+10FFFF", in_a_string("\xF4\x90\x80\x80")},
        {"invalid UTF-8 outside a string", "[\xE3\x80\x80]"},
        {"raw NUL in a string", std::string("[\"a\0b\"]", 7)},
        {"raw line break in a string", "[\"a\nb\"]"},
        {"bad escape", R"(["\x41"])"},
        {"trailing comma", "[1,]"},
        {"single quotes", "['a']"},
        {"leading zero", "[01]"},
        {"NaN", "[NaN]"},
        {"Infinity", "[Infinity]"},
        {"hexadecimal number", "[0x10]"},
        {"unclosed, nested 100000 deep", std::string(100000, '[')},
        {"cut off inside", inside},
    };
}

// JSON that the word list and the progress file may not hold, although the results
// log is read with it (a byte-order mark is left out, the rest kept as written).
inline std::vector<std::pair<const char*, std::string>>
strict_only_texts(const std::string& valid) {
    return {
        {"byte-order mark", "\xEF\xBB\xBF" + valid},
        {"lone high surrogate escape", R"(["\ud800"])"},
        {"lone low surrogate escape", R"(["\udc00x"])"},
    };
}

} // namespace pelmora::test_support
