#include "review_selection.h"

#include <optional>
#include <string>
#include <unordered_set>

#include "json_text.h"
#include "results_reader.h"

namespace pelmora::records {

WordList extract_unique_incorrect(const std::vector<Answer>& results, int limit) {
    WordList unique_words;
    std::unordered_set<std::string_view> seen;
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        const Answer& e = *it;
        if (!e.graded)
            results_damaged("holds an entry without a true/false \"correct\"");
        if (!e.correct) {
            if (!e.has_word)
                results_damaged("holds a wrong answer without a word");
            if (seen.insert(e.word).second) {
                // The record as the file holds it, numbers and key order included.
                std::optional<WordRecord> record = records::json_text::parse_logged(e.word_data);
                if (!record)
                    results_damaged("holds a word record that cannot be read");
                unique_words.push_back(std::move(*record));
            }
        }
        if (static_cast<int>(unique_words.size()) >= limit)
            break;
    }
    return unique_words;
}

WordList recent_incorrect_words(AnswerSource& source, int limit) {
    // A right answer plays no part in the choice, so only the others are kept: the
    // choice is the same, made from a fraction of the answers.
    std::vector<Answer> misses;
    ResultsLog log;
    if (!source.read_answers(log, [&misses](const Answer& a) {
            if (!a.graded || !a.correct)
                misses.push_back(a);
        }))
        return {};
    return extract_unique_incorrect(misses, limit);
}

WordList Records::load_recent_incorrect_words(int limit) {
    ensure_data_folder();
    return recent_incorrect_words(*this, limit);
}

} // namespace pelmora::records
