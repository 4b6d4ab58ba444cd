#include "study_session.h"

#include <cstddef>
#include <utility>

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

void StudySession::log_answer(bool correct) const {
    records_.save_result(card_.raw, correct);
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

std::optional<RecordError> NormalWalk::grade(bool correct) {
    log_answer(correct);
    return save_position(index_);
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

std::optional<RecordError> ReviewSession::grade(bool correct) {
    log_answer(correct);
    if (correct) {
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index_));
        ++correct_count_;
    } else {
        ++index_;
    }
    return std::nullopt;
}

} // namespace study
