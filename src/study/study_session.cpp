#include "study_session.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "json_text.h"

namespace pelmora::study {

StudySession::StudySession(WordList words, records::Records& records, long long start,
                           const lexicon::Lexicon* lexicon)
    : words_(std::move(words)), records_(records), lexicon_(lexicon), index_(start),
      bar_length_(static_cast<int>(words_.size())) {}

void StudySession::show(long long at) {
    const auto i = static_cast<std::size_t>(at);
    card_ = records::word_from(words_.at(i));
    card_direction_ =
        i < directions_.size() ? directions_[i] : records::Direction::EnglishToJapanese;
    switch (card_direction_) {
    case records::Direction::JapaneseToEnglish:
        card_kind_ = CardKind::Typed;
        break;
    case records::Direction::Listening:
        card_kind_ = CardKind::Listening;
        break;
    default:
        card_kind_ = CardKind::Recognition;
    }
    card_state_ = CardState::Question;
    card_number_ = counter_;
    ++counter_;
}

void StudySession::set_progress(double value, double ratio) {
    progress_ = value;
    ratio_ = ratio;
    style_name_ = study::card_text::style_name(stage());
}

void StudySession::count_due(DueCount count) {
    due_count_.emplace(std::move(count));
}

Outcome StudySession::unchanged() const {
    Outcome out;
    out.state = card_state_;
    return out;
}

Outcome StudySession::reveal() {
    if (answering(card_kind_) == Answering::SelfGraded && card_state_ == CardState::Question)
        card_state_ = CardState::Answer;
    return unchanged();
}

Outcome StudySession::grade(bool correct) {
    const bool open = card_state_ == CardState::Question || card_state_ == CardState::Answer;
    if (answering(card_kind_) != Answering::SelfGraded || !open)
        return unchanged();
    return log_answer(correct, std::nullopt);
}

namespace {

// Whether a check grades the card, and how; any other verdict asks for another try.
std::optional<bool> grade_of(Verdict verdict) {
    switch (verdict) {
    case Verdict::Right:
    case Verdict::RightVariant:
        return true;
    case Verdict::Wrong:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace

TypedCheck StudySession::checked(std::string_view typed) const {
    const std::vector<std::string> same = same_meaning_as(card_);
    const Asked asked{card_.word, card_.meaning, same};
    // A heard word is checked as a typed one, and may also sound like another word.
    if (card_kind_ == CardKind::Listening)
        return check_heard(typed, asked, pronunciations_,
                           heard_lexicon_ ? heard_lexicon_ : lexicon_, list_meanings());
    return check_typed(typed, asked, lexicon_);
}

Outcome StudySession::check_answer(std::string_view typed) {
    const bool open = card_state_ == CardState::Question || card_state_ == CardState::Retry;
    if (answering(card_kind_) != Answering::Checked || !open)
        return unchanged();
    TypedCheck check = checked(typed);
    const Verdict verdict = check.verdict;
    const std::optional<bool> right = grade_of(verdict);
    std::string note = verdict_note(check.verdict);
    if (check.verdict == Verdict::Homophone)
        if (const std::string meaning = typed_word_meaning(typed, list_meanings());
            !meaning.empty())
            note += "\n" + meaning;
    // The check and its note, and after a wrong word that was logged what that word
    // means: added when the grade ends, wherever it was logged.
    Dress dress = [this, check = std::move(check), note = std::move(note), right,
                   typed = std::string(typed)](Outcome& out) {
        if (right && !*right && out.logged)
            out.typed_meaning = typed_meaning(typed);
        out.note = note;
        out.check = check;
    };
    if (right)
        return log_answer(*right, std::string(typed), std::move(dress));
    // Nothing typed is no answer: the card stays as it was.
    if (retried(verdict))
        card_state_ = CardState::Retry;
    Outcome out = unchanged();
    dress(out);
    return out;
}

Outcome StudySession::give_up() {
    const bool open = card_state_ == CardState::Question || card_state_ == CardState::Retry;
    if (answering(card_kind_) != Answering::Checked || !open)
        return unchanged();
    return log_answer(false, std::string(), [this](Outcome& out) {
        if (out.logged)
            out.check = checked(std::string_view());
    });
}

Outcome StudySession::log_answer(bool correct, std::optional<std::string> typed, Dress dress) {
    GradeRequest request{card_.raw, correct, std::move(typed), position_after_grade(),
                         card_direction_};
    if (save_elsewhere_ && !records_.appends_without_reading()) {
        // The log would be read whole first: that is done on another thread, and the
        // card takes no press until it is over.
        pending_.emplace(Pending{card_state_, correct, std::move(dress)});
        card_state_ = CardState::Saving;
        save_elsewhere_(std::move(request));
        return unchanged();
    }
    return finish_grade(correct, records_.record_grade(request.grade()), dress);
}

Outcome StudySession::saved(records::Logged logged) {
    if (!pending_)
        return unchanged();
    Pending pending = std::move(*pending_);
    pending_.reset();
    // Not logged, the card waits for its grade again as it stood.
    card_state_ = pending.before;
    return finish_grade(pending.correct, std::move(logged), pending.dress);
}

Outcome StudySession::finish_grade(bool correct, records::Logged logged, const Dress& dress) {
    if (logged.logged()) {
        // The day the answer carries in the log, not the clock read again: an answer
        // logged just before midnight counts on its own day.
        last_logged_ =
            LoggedAnswer{card_, correct, records::day_of(logged.timestamp), card_direction_};
        if (due_count_ && last_logged_->day)
            due_count_->answered(card_, correct, *last_logged_->day, card_direction_);
        card_state_ = CardState::Graded;
        answer_logged(correct);
    }
    Outcome out = unchanged();
    out.logged = logged.logged();
    out.failure = std::move(logged.failure);
    if (dress)
        dress(out);
    return out;
}

std::optional<records::RecordError> StudySession::save_position(long long position) const {
    try {
        records_.save_progress(position);
    } catch (const records::RecordError& e) {
        return e;
    }
    return std::nullopt;
}

NormalWalk::NormalWalk(WordList words, records::Records& records, long long start,
                       const lexicon::Lexicon* lexicon)
    : StudySession(std::move(words), records, start, lexicon) {}

bool NormalWalk::at_end() const {
    return index_ >= static_cast<long long>(words_.size());
}

void NormalWalk::start_over() {
    index_ = 0;
    counter_ = 1;
}

Advance NormalWalk::next() {
    const auto n = static_cast<long long>(words_.size());
    Advance step = Advance::Shown;
    if (at_end()) {
        start_over();
        step = Advance::StartedOver;
    }
    show(index_);
    ++index_;
    set_progress(static_cast<double>(index_), static_cast<double>(index_) / static_cast<double>(n));
    return step;
}

std::optional<records::RecordError> NormalWalk::leave() {
    set_progress(static_cast<double>(index_ - 1), ratio());
    return save_position(index_ - 1);
}

ReviewSession::ReviewSession(WordList missed, records::Records& records,
                             const lexicon::Lexicon* lexicon)
    : StudySession(std::move(missed), records, 0, lexicon) {}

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

void ReviewSession::answer_logged(bool correct) {
    if (correct) {
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index_));
        if (static_cast<std::size_t>(index_) < directions_.size())
            directions_.erase(directions_.begin() + static_cast<std::ptrdiff_t>(index_));
        ++correct_count_;
    } else {
        ++index_;
    }
}

DueReview::DueReview(WordList due, records::Records& records,
                     std::vector<records::Direction> directions, const WordList& list,
                     const lexicon::Lexicon* lexicon)
    : ReviewSession(std::move(due), records, lexicon) {
    directions_ = std::move(directions);
    meanings_.reserve(list.size());
    for (const WordRecord& record : list) {
        const records::Word w = records::word_from(record);
        meanings_.emplace_back(w.word, w.meaning);
    }
}

namespace {

// The words of `list` that are text, in its order.
std::vector<std::string> word_order(const WordList& list) {
    std::vector<std::string> order;
    for (const WordRecord& record : list)
        if (records::Word w = records::word_from(record); w.word_is_text)
            order.push_back(std::move(w.word));
    return order;
}

} // namespace

DueReview DueReview::for_today(records::Records& records, const WordList& list, std::size_t limit,
                               records::memory_model::Hearing hearing,
                               const lexicon::Lexicon* lexicon) {
    return from_memory(records::memory_model::load_word_memory(records), records, list, limit,
                       hearing, lexicon);
}

DueReview DueReview::from_memory(const std::vector<records::memory_model::WordMemory>& memory,
                                 records::Records& records, const WordList& list, std::size_t limit,
                                 records::memory_model::Hearing hearing,
                                 const lexicon::Lexicon* lexicon) {
    std::unordered_map<std::string, const WordRecord*> current;
    for (const WordRecord& record : list)
        if (const records::Word w = records::word_from(record); w.word_is_text)
            current.emplace(w.word, &record);
    const std::vector<std::string> order = word_order(list);
    WordList due;
    std::vector<records::Direction> directions;
    for (records::memory_model::DueCard& card : records::memory_model::due_cards(
             memory, order, records::memory_model::today(records), limit, hearing)) {
        // A word still in the list is asked as the list has it now, so a corrected
        // meaning reaches the learner and is what gets logged.
        if (const auto it = current.find(card.word); it != current.end()) {
            due.push_back(*it->second);
        } else if (std::optional<WordRecord> logged =
                       records::json_text::parse_logged(card.word_data)) {
            due.push_back(std::move(*logged));
        } else {
            records::results_damaged("holds a word record that cannot be read");
        }
        directions.push_back(card.direction);
    }
    DueReview review(std::move(due), records, std::move(directions), list, lexicon);
    review.hearing_ = hearing;
    if (hearing == records::memory_model::Hearing::Off)
        for (const records::memory_model::DueCard& card :
             records::memory_model::due_cards(memory, order, records::memory_model::today(records),
                                              limit, records::memory_model::Hearing::On))
            review.left_unheard_ += card.direction == records::Direction::Listening ? 1 : 0;
    return review;
}

std::string DueReview::typed_meaning(std::string_view typed) const {
    return typed_word_meaning(typed, meanings_);
}

std::vector<std::string> DueReview::same_meaning_as(const records::Word& word) const {
    std::vector<std::string> out;
    const std::vector<std::string> mine = study::card_text::glosses(word.meaning);
    for (const auto& [other, meaning] : meanings_) {
        if (other == word.word)
            continue;
        const std::vector<std::string> theirs = study::card_text::glosses(meaning);
        if (std::find_first_of(mine.begin(), mine.end(), theirs.begin(), theirs.end()) !=
            mine.end())
            out.push_back(other);
    }
    return out;
}

} // namespace pelmora::study
