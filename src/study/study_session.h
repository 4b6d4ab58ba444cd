#pragma once
// A study session without widgets: which card is on show, the question number,
// the position, the progress bar's value and stage, and what goes to the record
// files when. A window draws a session and forwards the learner's presses to it;
// each mode is a session of its own built from the pieces here.

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "card_state.h"
#include "card_text.h"
#include "due_count.h"
#include "homophones.h"
#include "memory_model.h"
#include "records.h"
#include "typed_answer.h"
#include "word.h"

namespace pelmora::study {

using WordRecord = records::WordRecord;
using WordList = records::WordList;

// An answer as it was logged: the card, right or wrong, the day of its stamp
// (nothing when the clock's stamp is no date) and the way the card asked.
struct LoggedAnswer {
    records::Word word;
    bool correct = false;
    std::optional<records::Day> day;
    records::Direction direction = records::Direction::EnglishToJapanese;
};

// A grade to be logged on another thread: what Records::record_grade takes, with the
// word's record kept by value.
struct GradeRequest {
    WordRecord word_data;
    bool correct = false;
    std::optional<std::string> typed;
    std::optional<long long> position;
    records::Direction direction = records::Direction::EnglishToJapanese;
    records::Grade grade() const { return {word_data, correct, typed, position, direction}; }
};

// Logs a grade elsewhere; whoever runs it hands what became of it to
// StudySession::saved, on the session's thread.
using SaveElsewhere = std::function<void(GradeRequest)>;

// What moving on did.
enum class Advance {
    Shown,       // the next card is on show
    StartedOver, // the list was done: the walk started again at its first word
    Finished,    // nothing is left to show; the card on show is unchanged
};

class StudySession {
public:
    // The session logs its answers through `records`, which must outlive it, and
    // checks typed answers with `lexicon`, which must too (none: without the
    // retries of irregular forms and synonyms).
    StudySession(WordList words, records::Records& records, long long start = 0,
                 const lexicon::Lexicon* lexicon = nullptr);
    virtual ~StudySession() = default;

    // Shows the next card, or tells why there is none.
    virtual Advance next() = 0;

    // The learner's presses on the card on show, each answered with what it changed;
    // a press the card's kind or state does not take changes nothing.
    // Shows the answer of a self-graded card.
    Outcome reveal();
    // Grades a self-graded card, shown or not, once. When the answer was not logged
    // the card waits for its grade, and nothing else changes.
    Outcome grade(bool correct);
    // Checks what was typed on a checked card and grades the card by it; an answer
    // that the check does not grade (a form, a synonym, another word of the same
    // meaning) leaves the card waiting for another try, and an empty one changes
    // nothing.
    Outcome check_answer(std::string_view typed);
    // The learner gives up on a checked card: it is graded wrong with nothing typed,
    // and the check shows every letter of the word as missing.
    Outcome give_up();

    // Where a grade goes whose append would read the whole log first
    // (Records::appends_without_reading): the card is Saving until saved() is told
    // what became of it. Without one, every grade is logged at once.
    void save_elsewhere(SaveElsewhere save) { save_elsewhere_ = std::move(save); }
    // The grade logged elsewhere ended: the card is graded as a grade logged at once
    // would have graded it, or, not logged, waits for its grade again as it stood.
    Outcome saved(records::Logged logged);
    // Whether a grade is being logged elsewhere.
    bool saving() const { return card_state_ == CardState::Saving; }

    // What a dictation card's check hears words with, and the lexicon that tells a
    // real word; both may be null and must outlive the session.
    void use_pronunciations(const Pronunciations* pronunciations,
                            const lexicon::Lexicon* lexicon = nullptr) {
        pronunciations_ = pronunciations;
        heard_lexicon_ = lexicon;
    }

    // The count of due cards that this session's answers keep up to date, once it is
    // known; nothing before.
    void count_due(DueCount count);
    const DueCount* due_count() const { return due_count_ ? &*due_count_ : nullptr; }
    // Whether the due count takes the dictation cards, once it is known.
    void count_heard(records::memory_model::Hearing hearing) {
        if (due_count_)
            due_count_->set_hearing(hearing);
    }
    // The answer logged last, for a window that keeps a count of its own meanwhile.
    const std::optional<LoggedAnswer>& last_logged() const { return last_logged_; }

    const WordList& words() const { return words_; }
    // The record files the answers go to.
    records::Records& records() const { return records_; }
    // The lexicon typed answers are checked with, for the sessions that come after.
    const lexicon::Lexicon* lexicon() const { return lexicon_; }
    // Where the session stands in its list (the mode says what that means).
    const long long& index() const { return index_; }
    // The number the next card's question will carry.
    const long long& counter() const { return counter_; }
    // The card on show, the empty word until the first; and the number its question
    // carries.
    const records::Word& card() const { return card_; }
    long long card_number() const { return card_number_; }
    // Which way the card on show asks, what kind of card that makes and where it stands.
    records::Direction card_direction() const { return card_direction_; }
    CardKind card_kind() const { return card_kind_; }
    CardState card_state() const { return card_state_; }

    // The progress bar: its length (the list's length at the start), its value,
    // the share of the way done and the stage that share gives.
    int bar_length() const { return bar_length_; }
    const double& progress() const { return progress_; }
    double ratio() const { return ratio_; }
    study::card_text::Stage stage() const { return study::card_text::stage_for(ratio_); }
    // The name of the stage's style; stays in place while the session lives.
    const char* const& style_name() const { return style_name_; }

protected:
    // Puts the word at `at` on show under the next question number.
    void show(long long at);
    void set_progress(double value, double ratio);
    // Saves where to resume; a failure comes back as the value.
    std::optional<records::RecordError> save_position(long long position) const;
    // The mode's rules of a grade: the position saved with the answer, if any, and
    // what a logged answer changes in the mode's list.
    virtual std::optional<long long> position_after_grade() const { return std::nullopt; }
    virtual void answer_logged(bool /*correct*/) {}
    // The other words of the list whose meaning a typed answer may name instead.
    virtual std::vector<std::string> same_meaning_as(const records::Word&) const { return {}; }
    // Each word of the list with its meaning, for the check of a dictation card.
    virtual std::span<const std::pair<std::string, std::string>> list_meanings() const {
        return {};
    }
    // The line that says what a word typed wrongly means, when it is a word of the
    // list; empty when it is none.
    virtual std::string typed_meaning(std::string_view /*typed*/) const { return {}; }

    WordList words_;
    // The way each word of words_ is asked; empty when every card asks 英→日.
    std::vector<records::Direction> directions_;
    records::Records& records_;
    const lexicon::Lexicon* lexicon_;
    long long index_ = 0;
    long long counter_ = 1;

private:
    // What a press adds to its outcome once the grade has been logged or has failed.
    using Dress = std::function<void(Outcome&)>;
    // The one grading path: appends the answer to the card on show (with what was
    // typed, for a checked card) to the results log and then, under the same lock,
    // saves the mode's position when there is one; the due count learns the answer
    // on the day it was logged. A grade that would read the whole log goes elsewhere
    // (save_elsewhere) and ends in saved(); either way finish_grade ends it.
    Outcome log_answer(bool correct, std::optional<std::string> typed, Dress dress = {});
    Outcome finish_grade(bool correct, records::Logged logged, const Dress& dress);
    // The card's state as it stands, nothing else changed.
    Outcome unchanged() const;
    // What was typed, checked against the card on show.
    TypedCheck checked(std::string_view typed) const;

    records::Word card_;
    records::Direction card_direction_ = records::Direction::EnglishToJapanese;
    CardKind card_kind_ = CardKind::Recognition;
    CardState card_state_ = CardState::None;
    long long card_number_ = 0;
    std::optional<DueCount> due_count_;
    std::optional<LoggedAnswer> last_logged_;
    SaveElsewhere save_elsewhere_;
    // The grade being logged elsewhere: the card's state before it, the grade, and
    // what the press adds to its outcome.
    struct Pending {
        CardState before;
        bool correct;
        Dress dress;
    };
    std::optional<Pending> pending_;
    const Pronunciations* pronunciations_ = nullptr;
    const lexicon::Lexicon* heard_lexicon_ = nullptr;
    int bar_length_;
    double progress_ = 0;
    double ratio_ = 0;
    const char* style_name_ = study::card_text::style_name(study::card_text::Stage::Red);
};

// Normal mode: the whole list in order from the saved position, starting over after
// the last word. `index` is the number of words passed, which is what is saved.
class NormalWalk : public StudySession {
public:
    // `start` is the position saved in the progress file (0 without one).
    NormalWalk(WordList words, records::Records& records, long long start = 0,
               const lexicon::Lexicon* lexicon = nullptr);
    // Before the first card: resumes at `start` instead.
    void resume_at(long long start) { index_ = start; }

    Advance next() override;
    // Whether the list is done, so that the next card starts it over; and starting it
    // over, before that card is shown.
    bool at_end() const;
    void start_over();
    // Leaving: the bar steps back to the card on show, whose position is saved so
    // that it comes again next time. A failure comes back as the value; the answers
    // are logged already and it must not keep the learner from leaving.
    std::optional<records::RecordError> leave();

protected:
    // Each answer saves the position after the card.
    std::optional<long long> position_after_grade() const override { return index_; }
};

// Review mode: the given words in turn until each has been answered right once.
// A word answered right leaves the queue; one answered wrong stays, and the next
// word comes first. `index` is the place in the queue.
class ReviewSession : public StudySession {
public:
    ReviewSession(WordList missed, records::Records& records,
                  const lexicon::Lexicon* lexicon = nullptr);

    Advance next() override;

    const long long& correct_count() const { return correct_count_; }

protected:
    // Right leaves the queue; wrong comes again after the next word.
    void answer_logged(bool correct) override;

private:
    long long correct_count_ = 0;
};

// Due review: the words whose due date has come, the most overdue first, asked as
// review mode asks its misses, so that a word answered wrong comes back later in the
// sitting until it is answered right once.
class DueReview : public ReviewSession {
public:
    // `due` with the way each is asked (none: all 英→日); `list` is the current word
    // list, whose meanings tell which typed words mean the same.
    DueReview(WordList due, records::Records& records,
              std::vector<records::Direction> directions = {}, const WordList& list = {},
              const lexicon::Lexicon* lexicon = nullptr);
    // Today's due cards from the results file, at most `limit`, each with its record
    // from `list` (the current word list) where the word is still in it. Throws
    // records::RecordError when the file cannot be read or is damaged; reads only.
    static DueReview
    for_today(records::Records& records, const WordList& list = {},
              std::size_t limit = records::memory_model::DUE_LIMIT,
              records::memory_model::Hearing hearing = records::memory_model::Hearing::Off,
              const lexicon::Lexicon* lexicon = nullptr);
    // The same from every card's memory, read from the file already. Throws records::RecordError
    // when the clock gives no date or a word's logged record cannot be read.
    static DueReview
    from_memory(const std::vector<records::memory_model::WordMemory>& memory,
                records::Records& records, const WordList& list = {},
                std::size_t limit = records::memory_model::DUE_LIMIT,
                records::memory_model::Hearing hearing = records::memory_model::Hearing::Off,
                const lexicon::Lexicon* lexicon = nullptr);
    // Whether the sitting may ask dictation cards: it was made with sound.
    records::memory_model::Hearing hearing() const { return hearing_; }
    // Whether a card of the sitting is a dictation card.
    bool asks_listening() const {
        return std::find(directions_.begin(), directions_.end(), records::Direction::Listening) !=
               directions_.end();
    }
    // The dictation cards due that a sitting made without sound left out.
    std::size_t left_unheard() const { return left_unheard_; }

protected:
    std::vector<std::string> same_meaning_as(const records::Word& word) const override;
    std::string typed_meaning(std::string_view typed) const override;
    std::span<const std::pair<std::string, std::string>> list_meanings() const override {
        return meanings_;
    }

private:
    // Each word of the list with its meaning.
    std::vector<std::pair<std::string, std::string>> meanings_;
    records::memory_model::Hearing hearing_ = records::memory_model::Hearing::Off;
    std::size_t left_unheard_ = 0;
};

} // namespace pelmora::study
