#pragma once
// Reads a results file that results_writer wrote and checks everything about it
// that must hold after any interruption: it parses, is in the canonical text form,
// and every entry is exactly an answer that the writer logs.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data_manager.h"
#include "json_text.h"
#include "writer_record.h"

// The journal of appends in place stays beside the results file between grades,
// cleared to zero bytes; it holds a record only while a grade is under way.
inline const std::filesystem::path JOURNAL =
    std::filesystem::path(data_manager::DATA_FOLDER) / ".quiz_results.json.pelmora-journal";

inline bool journal_holds_record() {
    std::ifstream in(JOURNAL, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.find_first_not_of('\0') != std::string::npos;
}

// "YYYY-MM-DDTHH:MM:SS", optionally followed by "." and six digits.
inline bool is_timestamp(const std::string& t) {
    const std::string form = "dddd-dd-ddTdd:dd:dd";
    if (t.size() != form.size() && t.size() != form.size() + 7)
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char want = i < form.size() ? form[i] : i == form.size() ? '.' : 'd';
        if (want == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != want)
            return false;
    }
    return true;
}

struct LoggedAnswer {
    std::string prefix;
    long long number = 0;
};

// Fills `answers` in file order; returns what is wrong, or an empty text.
inline std::string read_logged_answers(const std::string& text,
                                       std::vector<LoggedAnswer>& answers) {
    answers.clear();
    std::string rendered;
    if (!json::canonicalize(text, rendered) || rendered != text)
        return "the results file is not in its canonical text form";
    const auto log = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!log.is_array())
        return "the results file does not hold an array";
    for (const auto& entry : log) {
        const std::string where = "entry " + std::to_string(answers.size());
        if (!entry.is_object() || entry.size() != 3 || entry.begin().key() != "word_data" ||
            std::next(entry.begin()).key() != "correct" ||
            std::next(entry.begin(), 2).key() != "timestamp")
            return where + " does not have the three keys in order";
        const auto& word = entry["word_data"]["word"];
        if (!word.is_string())
            return where + " has no word";
        const std::string w = word.get<std::string>();
        const auto digits = w.find_first_of("0123456789");
        if (digits == std::string::npos || digits == 0)
            return where + " has a word the writer never logs: " + w;
        LoggedAnswer a{w.substr(0, digits), std::stoll(w.substr(digits))};
        if (entry["word_data"] != writer_record::record(a.prefix, a.number))
            return where + " (" + w + ") has a changed word record";
        if (entry["correct"] != writer_record::correct(a.number))
            return where + " (" + w + ") has the wrong grade";
        if (!entry["timestamp"].is_string() || !is_timestamp(entry["timestamp"].get<std::string>()))
            return where + " (" + w + ") has a malformed timestamp";
        answers.push_back(std::move(a));
    }
    return {};
}
