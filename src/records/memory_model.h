#pragma once
// How well each word is remembered, worked out from the results file alone: every
// word's answers are replayed, oldest first, through the FSRS-6 memory model with
// its published default parameters. A wrong answer is the rating "Again", a right
// one "Good". Time between two answers counts in whole local calendar days, the
// days of the daily tally; answers on one day use the model's same-day rule.
// Nothing is written anywhere.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "records.h"
#include "results_reader.h"

namespace pelmora::records::memory_model {

// FSRS-6's default w[0..20].
inline constexpr std::array<double, 21> DEFAULT_W = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
// The recall the next due date aims at: the interval is the stability in days.
inline constexpr double DESIRED_RETENTION = 0.9;
// A word whose stability reaches this many days counts as known.
inline constexpr double KNOWN_STABILITY = 21.0;
// The most cards one sitting of due review takes.
inline constexpr std::size_t DUE_LIMIT = 50;
// The most typed cards (日→英) never answered that enter today's review on one day.
inline constexpr std::size_t NEW_TYPED_PER_DAY = 10;
// The most dictation cards (🎧) never answered that enter today's review on one day.
inline constexpr std::size_t NEW_LISTENING_PER_DAY = 5;

// Whether today's review may ask cards that must be heard: not without sound.
enum class Hearing { Off, On };

// A parameter set of the model: FSRS-6's defaults unless a fit to the learner's own
// log gave others.
struct Parameters {
    std::array<double, 21> w = DEFAULT_W;
};

// The memory state of a card.
struct State {
    double stability = 0;  // days until recall falls to 90%
    double difficulty = 0; // 1 to 10
};

// One answer through the model: `again` for a wrong answer, else "Good"; `days` since
// the previous answer (0 on the same day). `before` is nothing for the first answer.
State next_state(const std::optional<State>& before, long days, bool again);
State next_state(const std::optional<State>& before, long days, bool again,
                 const Parameters& parameters);
// The predicted recall `days` after the last answer.
double recall(const State& state, long days);
double recall(const State& state, long days, const Parameters& parameters);
// Whole days from the last answer to the next due date: the stability rounded, at
// least 1.
long interval_days(double stability);
// The next due date of a card last answered on `last_day` with memory `state`.
Day due_day(Day last_day, const State& state);

// What a card's answers, given in time order, have made of its memory.
struct CardMemory {
    State state;
    Day first_day = 0; // the day of the first answer
    Day last_day = 0;  // the day of the last answer
    Day due_day = 0;   // the next due date
    long answers = 0;
    // The day of the first right answer in this direction, if any.
    std::optional<Day> first_right;
};

// One answer's effect on a card's memory: wrong (`again`) or right, logged on `day`.
// The replay of the log and the live count of due cards both take every answer
// through here, so that they cannot come to differ.
void answer(CardMemory& card, Day day, bool again);
void answer(CardMemory& card, Day day, bool again, const Parameters& parameters);

// The memory of one card: a word asked one way.
struct WordMemory : CardMemory {
    std::string word;      // as the records spell it, escapes decoded
    std::string word_data; // the JSON text of the word's newest record in the log
    Direction direction = Direction::EnglishToJapanese;
};

// One answer as the replay applies it to its card, with the card's memory just
// before it: nothing for the card's first answer.
struct Applied {
    Direction direction = Direction::EnglishToJapanese;
    Day day = 0;
    bool correct = false;
    std::optional<State> before;
    Day due_day = 0; // the card's due date before this answer, when it had one
};

// Takes the answers of the log one at a time, as they are read, and replays each
// card's answers through the model. An answer whose timestamp is not a date is
// skipped, with one line in the error log for all of them.
class Replay {
public:
    explicit Replay(const Parameters& parameters = {});
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    void add(const records::Answer& answer);
    // One element per card, in the order of each card's first answer, each card's
    // answers replayed in the log's order (never sorted by timestamp: local time
    // repeats an hour in autumn). Throws RecordError when an answer is not a graded
    // answer to a word with a timestamp.
    std::vector<WordMemory> finish();
    // The parameter set it replays with.
    Parameters parameters() const;
    // `observer` sees each answer as it is applied, in the log's order.
    void observe(std::function<void(const Applied&)> observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Replays every answer of `answers` (the results file's in file order). A word is
// one word however the file writes its escapes.
std::vector<WordMemory> replay(const std::vector<records::Answer>& answers,
                               const Parameters& parameters = {});
// The same for the answers of a log read already by `first_pass`.
std::vector<WordMemory> replay_log(Replay& first_pass, records::ResultsLog& log);

// The same from the results file; empty without one. Creates nothing. Throws
// RecordError when it cannot be read or is damaged.
std::vector<WordMemory> load_word_memory(records::AnswerSource& records);

// The words due on `today` (due date on or before it), the lowest predicted recall
// first, at most `limit`. The pointers point into `words`.
std::vector<const WordMemory*> due_words(const std::vector<WordMemory>& words, Day today,
                                         std::size_t limit = DUE_LIMIT);

// A card due today: a word asked one way.
struct DueCard {
    std::string word;
    // The JSON text of the word's newest record in the log, in either direction.
    std::string word_data;
    Direction direction = Direction::EnglishToJapanese;
    // The predicted recall today; a typed card never answered has none.
    std::optional<double> recall;
};

// Today's cards of both directions: every answered card due on or before `today`,
// the lowest predicted recall first, then the typed cards never answered whose word
// was first answered right (英→日) before today, in the order of `list` (the word
// texts of the current word list), at most NEW_TYPED_PER_DAY a day less those first
// answered today. With `hearing` On, the dictation cards too: the answered ones due
// among the others, then those never answered whose word's typed card was first
// answered right before today, in the list's order, at most NEW_LISTENING_PER_DAY a
// day less those first answered today. At most `limit` in all.
std::vector<DueCard> due_cards(const std::vector<WordMemory>& memory,
                               const std::vector<std::string>& list, Day today,
                               std::size_t limit = DUE_LIMIT, Hearing hearing = Hearing::Off);
// The words of `list` that are text, in its order: the `list` due_cards takes.
std::vector<std::string> word_texts(const records::WordList& list);

// What the learner has made of a word list.
struct ListCounts {
    long never_answered = 0;
    long learning = 0; // answered, stability under KNOWN_STABILITY
    long known = 0;
};
// The counts of the cards of `list` asked in `direction`.
ListCounts count_list(const records::WordList& list, const std::vector<WordMemory>& words,
                      Direction direction = Direction::EnglishToJapanese);

// Today's date by the clock that stamps result entries. Throws RecordError
// (NoDate) when the clock gives no date.
Day today(const records::Records& records);

// The records of the words due today from the results file, as due_words orders them.
// Throws RecordError as load_word_memory does.
records::WordList load_due_words(records::Records& records, std::size_t limit = DUE_LIMIT);
// The same from memories worked out already.
records::WordList due_records(const std::vector<WordMemory>& words, Day today,
                              std::size_t limit = DUE_LIMIT);

} // namespace pelmora::records::memory_model
