#include "study_session.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "json_text.h"

namespace study {

StudySession::StudySession(WordList words, records::Records& records, long long start)
    : words_(std::move(words)), records_(records), index_(start),
      bar_length_(static_cast<int>(words_.size())) {}

void StudySession::show(long long at) {
    card_ = records::word_from(words_.at(static_cast<std::size_t>(at)));
    card_number_ = counter_;
    ++counter_;
}

void StudySession::set_progress(double value, double ratio) {
    progress_ = value;
    ratio_ = ratio;
}

void StudySession::count_due(DueCount count) {
    due_count_.emplace(std::move(count));
}

Graded StudySession::log_answer(bool correct, std::optional<long long> position) {
    records::Logged logged = records_.record_grade({card_.raw, correct, std::nullopt, position});
    if (logged.logged()) {
        // The day the answer carries in the log, not the clock read again: an answer
        // logged just before midnight counts on its own day.
        last_logged_ = LoggedAnswer{card_, correct, records::day_of(logged.timestamp)};
        if (due_count_ && last_logged_->day)
            due_count_->answered(card_, correct, *last_logged_->day);
    }
    return {logged.logged(), std::move(logged.failure)};
}

std::optional<RecordError> StudySession::save_position(long long position) const {
    try {
        records_.save_progress(position);
    } catch (const RecordError& e) {
        return e;
    }
    return std::nullopt;
}

NormalWalk::NormalWalk(WordList words, records::Records& records, long long start)
    : StudySession(std::move(words), records, start) {}

Advance NormalWalk::next() {
    const auto n = static_cast<long long>(words_.size());
    Advance step = Advance::Shown;
    if (index_ >= n) {
        index_ = 0;
        counter_ = 1;
        step = Advance::StartedOver;
    }
    show(index_);
    ++index_;
    set_progress(static_cast<double>(index_), static_cast<double>(index_) / static_cast<double>(n));
    return step;
}

Graded NormalWalk::grade(bool correct) {
    return log_answer(correct, index_);
}

std::optional<RecordError> NormalWalk::leave() {
    set_progress(static_cast<double>(index_ - 1), ratio());
    return save_position(index_ - 1);
}

ReviewSession::ReviewSession(WordList missed, records::Records& records)
    : StudySession(std::move(missed), records) {}

Advance ReviewSession::next() {
    if (words_.empty())
        return Advance::Finished;
    if (index_ >= static_cast<long long>(words_.size()))
        index_ = 0;
    show(index_);
    const double done = static_cast<double>(correct_count_);
    set_progress(done, done / (done + static_cast<double>(words_.size())));
    return Advance::Shown;
}

Graded ReviewSession::grade(bool correct) {
    Graded graded = log_answer(correct);
    if (!graded.logged)
        return graded;
    if (correct) {
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index_));
        ++correct_count_;
    } else {
        ++index_;
    }
    return graded;
}

DueReview::DueReview(WordList due, records::Records& records)
    : ReviewSession(std::move(due), records) {}

DueReview DueReview::for_today(records::Records& records, std::size_t limit) {
    return DueReview(memory_model::load_due_words(records, limit), records);
}

DueCount::DueCount(std::vector<memory_model::WordMemory> words, const records::Records& records)
    : words_(std::move(words)), records_(&records) {}

DueCount DueCount::from_results(records::Records& records) {
    return DueCount(memory_model::load_word_memory(records), records);
}

DueCount DueCount::from_memory(std::vector<memory_model::WordMemory> words,
                               const records::Records& records) {
    return DueCount(std::move(words), records);
}

long DueCount::count(memory_model::Day today) const {
    return static_cast<long>(std::count_if(words_.begin(), words_.end(),
                                           [today](const auto& m) { return m.due_day <= today; }));
}

long DueCount::count() const {
    return count(memory_model::today(*records_));
}

void DueCount::answered(const records::Word& word, bool correct, memory_model::Day today) {
    // The log keeps an answer to a word that is no text, but the model counts none.
    if (!word.word_is_text)
        return;
    const std::string& text = word.word;
    auto it = std::find_if(words_.begin(), words_.end(), [&text](const auto& m) {
        return m.word == text && m.direction == memory_model::Direction::EnglishToJapanese;
    });
    std::optional<memory_model::State> before;
    if (it == words_.end()) {
        it = words_.insert(words_.end(), memory_model::WordMemory{});
        it->word = text;
        // Its record as the log now has it, for a due list made from this count.
        json::render(word.raw, 0, it->word_data);
    } else {
        before = it->state;
    }
    it->state = memory_model::next_state(before, before ? today - it->last_day : 0, !correct);
    it->last_day = today;
    it->due_day = today + memory_model::interval_days(it->state.stability);
    ++it->answers;
}

} // namespace study
