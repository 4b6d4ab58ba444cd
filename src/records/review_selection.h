#pragma once
// The choice of the review words from the entries of the results file.

#include <vector>

#include "answer.h"
#include "records.h"

namespace pelmora::records {

// Walks `results` (the log's answers, oldest first) from the newest entry and takes the "word_data"
// of each miss whose word is not taken yet, until `limit` words are taken. Throws RecordError
// (ResultsUnreadable) when an entry it examines is not a result entry.
WordList extract_unique_incorrect(const std::vector<Answer>& results, int limit = 20);

// The same from the results log of `source`; empty without one. Throws RecordError
// (ResultsUnreadable) as AnswerSource::read_answers does.
WordList recent_incorrect_words(AnswerSource& source, int limit = 20);

} // namespace pelmora::records
