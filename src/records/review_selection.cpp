#include "review_selection.h"

#include <optional>
#include <string>
#include <unordered_set>

#include "json_text.h"
#include "record_files.h"

namespace data_manager {

WordList extract_unique_incorrect(const std::vector<ResultEntry>& results, int limit) {
    WordList unique_words;
    std::unordered_set<std::string_view> seen;
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        const ResultEntry& e = *it;
        using C = ResultEntry::Correct;
        if (!e.is_object || e.correct == C::Missing || e.correct == C::NotBoolean)
            throw StudyError(MSG_RESULTS_UNREADABLE,
                             RESULTS_FILE + " holds an entry without a true/false \"correct\"");
        if (e.correct == C::False) {
            if (!e.has_word_data || !e.has_word)
                throw StudyError(MSG_RESULTS_UNREADABLE,
                                 RESULTS_FILE + " holds a wrong answer without a word");
            if (seen.insert(e.word).second) {
                // The record as the file holds it, numbers and key order included.
                std::optional<WordRecord> record = json::parse_tree(e.word_data);
                if (!record)
                    throw StudyError(MSG_RESULTS_UNREADABLE,
                                     RESULTS_FILE + " holds a word record that cannot be read");
                unique_words.push_back(std::move(*record));
            }
        }
        if (static_cast<int>(unique_words.size()) >= limit)
            break;
    }
    return unique_words;
}

WordList load_recent_incorrect_words(int limit) {
    ensure_data_folder();
    ResultsLog log;
    if (!read_results_log(log))
        return {};
    return extract_unique_incorrect(log.entries(), limit);
}

} // namespace data_manager
