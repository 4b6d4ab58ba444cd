#pragma once
// Reads a results file that results_writer wrote and checks everything about it
// that must hold after any interruption: it parses, is in the canonical text form,
// and every entry is exactly an answer that the writer logs.

#include <cctype>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "journal_check.h"
#include "json_text.h"
#include "writer_record.h"

namespace pelmora {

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
    std::string timestamp;
};

// Fills `answers` in file order; returns what is wrong, or an empty text.
inline std::string read_logged_answers(const std::string& text,
                                       std::vector<LoggedAnswer>& answers) {
    answers.clear();
    std::string rendered;
    if (!records::json_text::canonicalize(text, rendered) || rendered != text)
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
        LoggedAnswer a{w.substr(0, digits), std::stoll(w.substr(digits)), {}};
        if (entry["word_data"] != writer_record::record(a.prefix, a.number))
            return where + " (" + w + ") has a changed word record";
        if (entry["correct"] != writer_record::correct(a.number))
            return where + " (" + w + ") has the wrong grade";
        if (!entry["timestamp"].is_string() || !is_timestamp(entry["timestamp"].get<std::string>()))
            return where + " (" + w + ") has a malformed timestamp";
        a.timestamp = entry["timestamp"].get<std::string>();
        answers.push_back(std::move(a));
    }
    return {};
}

} // namespace pelmora
