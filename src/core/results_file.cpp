#include "data_manager.h"

#include <optional>
#include <string_view>

#include "file_io.h"
#include "json_text.h"
#include "record_files.h"

namespace data_manager {

using nlohmann::ordered_json;

namespace {

// The log in the indented form, which is either its text itself or, for a valid text
// in another layout, `rendered`.
std::string_view in_indented_form(const ResultsLog& log, std::string& rendered) {
    if (log.in_indented_form())
        return log.text();
    if (!json::canonicalize(log.text(), rendered))
        throw StudyError(MSG_RESULT_NOT_SAVED, RESULTS_FILE + " is not valid JSON");
    return rendered;
}

} // namespace

void save_result(const WordRecord& word_data, bool correct) {
    ensure_data_folder();
    ordered_json entry = ordered_json::object();
    entry["word_data"] = word_data;
    entry["correct"] = correct;
    entry["timestamp"] = stamp_now();

    try {
        // Two running programs must not both read the old log and each drop the
        // other's entry.
        file_io::Lock lock(LOCK_FILE);
        // Every temporary results file is made under this lock, so any left now is
        // from a program that ended part-way through a write.
        file_io::remove_stale_temporaries(RESULTS_FILE);
        ResultsLog old;
        std::string rendered; // only when the old text is not in the indented form
        std::string_view log_text = "[]";
        switch (old.read(RESULTS_FILE, false)) {
        case ResultsLog::Verdict::Missing:
            break;
        case ResultsLog::Verdict::NotJson:
            throw StudyError(MSG_RESULT_NOT_SAVED,
                             RESULTS_FILE + " is not valid JSON (" + old.problem() + ")");
        case ResultsLog::Verdict::NotArray:
            throw StudyError(MSG_RESULT_NOT_SAVED, RESULTS_FILE + " does not hold an array");
        case ResultsLog::Verdict::Read:
            log_text = in_indented_form(old, rendered);
            break;
        }
        // The log in the indented form ends in "]" alone on its line, or is "[]":
        // the new entry goes in before that bracket.
        log_text.remove_suffix(1);
        std::string tail;
        if (log_text.size() > 1) {
            log_text.remove_suffix(json::LINE_BREAK.size());
            tail += ',';
        }
        tail.append(json::LINE_BREAK);
        tail += "  ";
        json::render(entry, 1, tail);
        tail.append(json::LINE_BREAK);
        tail += ']';
        file_io::replace(RESULTS_FILE, {log_text, tail});
    } catch (const file_io::LockBusy& e) {
        throw StudyError(MSG_RESULTS_BUSY, e.what());
    } catch (const file_io::FileError& e) {
        throw StudyError(MSG_RESULT_NOT_SAVED, e.what());
    }
}

bool read_results_log(ResultsLog& log) {
    ResultsLog::Verdict verdict;
    try {
        verdict = log.read(RESULTS_FILE, true);
    } catch (const file_io::FileError& e) {
        throw StudyError(MSG_RESULTS_UNREADABLE, e.what());
    }
    switch (verdict) {
    case ResultsLog::Verdict::Missing:
        return false;
    case ResultsLog::Verdict::NotJson:
        throw StudyError(MSG_RESULTS_UNREADABLE,
                         RESULTS_FILE + " is not valid JSON (" + log.problem() + ")");
    case ResultsLog::Verdict::NotArray:
        throw StudyError(MSG_RESULTS_UNREADABLE, RESULTS_FILE + " does not hold an array");
    case ResultsLog::Verdict::Read:
        break;
    }
    return true;
}

} // namespace data_manager
