#include "memory_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "error_log.h"
#include "json_text.h"
#include "word.h"

namespace pelmora::records::memory_model {

namespace {

constexpr double S_MIN = 0.001;
constexpr double S_MAX = 36500;
constexpr long MAX_INTERVAL = 36500;

// What does not change from one answer to the next is worked out once for a
// parameter set.
struct Constants {
    explicit Constants(const std::array<double, 21>& weights) : w(weights) {}
    std::array<double, 21> w;
    double init_difficulty(int grade) const { return w[4] - std::exp((grade - 1) * w[5]) + 1.0; }
    double decay = -w[20];
    // Chosen so that recall is exactly 90% when the elapsed days equal the stability.
    double factor = std::pow(DESIRED_RETENTION, 1.0 / -w[20]) - 1.0;
    double easy_difficulty = init_difficulty(4); // where difficulty reverts to
    double recall_growth = std::exp(w[8]);
    double lapse_floor = std::exp(w[17] * w[18]); // a lapse divides by at least this
    double same_day_again = std::exp(w[17] * (1 - 3 + w[18]));
    double same_day_good = std::exp(w[17] * (3 - 3 + w[18]));
};
// The defaults'.
const Constants& k() {
    static const Constants c(DEFAULT_W);
    return c;
}

double next_difficulty(const Constants& c, double d, int grade) {
    const auto& w = c.w;
    const double delta = -w[6] * (grade - 3);
    // Linear damping: the step shrinks as the difficulty nears 10.
    const double damped = d + delta * (10.0 - d) / 9.0;
    // Mean reversion toward the initial difficulty of "Easy".
    return std::clamp(w[7] * c.easy_difficulty + (1.0 - w[7]) * damped, 1.0, 10.0);
}

double recall_of(const Constants& c, const State& state, long days) {
    return std::pow(1.0 + c.factor * static_cast<double>(std::max(days, 0L)) / state.stability,
                    c.decay);
}

State step(const Constants& c, const std::optional<State>& before, long days, bool again);
// One answer's effect on a card's memory, by the model `c`: the one body behind
// answer() and the replay's.
void apply(const Constants& c, CardMemory& card, Day day, bool again);

[[noreturn]] void damaged(const std::string& why) {
    records::results_damaged(why);
}

} // namespace

// A card is a word asked one way: its answers are replayed apart from the other
// way's, each as it comes in the log. The log's order is the order the answers were
// given in (each is appended under the lock when it is graded); the timestamps are
// local time, which repeats an hour in autumn, so they are never sorted on.
struct Replay::Impl {
    struct Card : CardMemory {
        std::string_view word;
        std::string_view word_data;
        Direction direction;
    };

    // The observer sees each answer with the card's memory just before it.
    void answer(Card& c, Day day, bool again) const {
        if (observer)
            observer({c.direction, day, !again,
                      c.answers == 0 ? std::nullopt : std::optional<State>(c.state),
                      c.answers == 0 ? 0 : c.due_day});
        apply(model, c, day, again);
    }

    explicit Impl(const Parameters& parameters) : model(parameters.w) {}
    Constants model;
    std::unordered_map<std::string_view, std::uint32_t> index[records::DIRECTIONS];
    std::vector<Card> cards;
    std::string problem;
    std::size_t undated = 0;
    std::string first_undated;
    std::function<void(const Applied&)> observer;
};

Replay::Replay(const Parameters& parameters) : impl_(std::make_unique<Impl>(parameters)) {}
Replay::~Replay() = default;

Parameters Replay::parameters() const {
    return {impl_->model.w};
}

void Replay::observe(std::function<void(const Applied&)> observer) {
    impl_->observer = std::move(observer);
}

void Replay::add(const records::Answer& a) {
    Impl& r = *impl_;
    if (!r.problem.empty())
        return;
    if (!a.graded) {
        r.problem = "holds an entry without a true/false \"correct\"";
        return;
    }
    if (!a.has_timestamp) {
        r.problem = "holds an entry without a text \"timestamp\"";
        return;
    }
    if (!a.has_word) {
        r.problem = "holds an answer without a word";
        return;
    }
    if (!a.day) {
        // One such answer says nothing of the others: it alone is left out.
        if (r.undated++ == 0)
            r.first_undated = "entry " + std::to_string(a.position + 1) + ", \"" +
                              std::string(a.timestamp.substr(0, 40)) + "\"";
        return;
    }
    auto& index = r.index[static_cast<int>(a.direction)];
    const auto [it, added] = index.try_emplace(a.word, static_cast<std::uint32_t>(r.cards.size()));
    if (added) {
        Impl::Card& c = r.cards.emplace_back();
        c.word = a.word;
        c.direction = a.direction;
    }
    Impl::Card& c = r.cards[it->second];
    c.word_data = a.word_data; // the newest record wins
    r.answer(c, *a.day, !a.correct);
}

std::vector<WordMemory> Replay::finish() {
    Impl& r = *impl_;
    if (!r.problem.empty())
        damaged(r.problem);
    if (r.undated != 0)
        platform::error_log::warning(
            "the results file holds " + std::to_string(r.undated) +
            " answer(s) whose timestamp is not a date, left out of the memory "
            "model (first: " +
            r.first_undated + ")");
    std::vector<WordMemory> out(r.cards.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Impl::Card& c = r.cards[i];
        WordMemory& m = out[i];
        m.word.assign(c.word);
        m.word_data.assign(c.word_data);
        m.direction = c.direction;
        static_cast<CardMemory&>(m) = c;
    }
    return out;
}

namespace {

State step(const Constants& c, const std::optional<State>& before, long days, bool again) {
    const auto& w = c.w;
    const int grade = again ? 1 : 3;
    if (!before)
        return {std::max(w[grade - 1], 0.1), std::clamp(c.init_difficulty(grade), 1.0, 10.0)};
    const double s = before->stability, d = before->difficulty;
    double next_s = 0;
    if (days <= 0) {
        // The same day: the short-term rule, which never lowers it on a right answer.
        double growth = std::pow(s, -w[19]) * (again ? c.same_day_again : c.same_day_good);
        if (!again)
            growth = std::max(growth, 1.0);
        next_s = s * growth;
    } else {
        const double r = recall_of(c, *before, days);
        if (again) {
            const double forgotten =
                std::clamp(w[11] * std::pow(d, -w[12]) * (std::pow(s + 1.0, w[13]) - 1.0) *
                               std::exp(w[14] * (1.0 - r)),
                           S_MIN, S_MAX);
            // A lapse never leaves it above what the same-day rule would.
            next_s = std::min(forgotten, std::max(s / c.lapse_floor, S_MIN));
        } else {
            next_s = s * (1.0 + c.recall_growth * (11.0 - d) * std::pow(s, -w[9]) *
                                    (std::exp(w[10] * (1.0 - r)) - 1.0));
        }
    }
    return {std::clamp(next_s, S_MIN, S_MAX), next_difficulty(c, d, grade)};
}

} // namespace

State next_state(const std::optional<State>& before, long days, bool again) {
    return step(k(), before, days, again);
}

State next_state(const std::optional<State>& before, long days, bool again,
                 const Parameters& parameters) {
    return step(Constants(parameters.w), before, days, again);
}

void answer(CardMemory& c, Day day, bool again) {
    apply(k(), c, day, again);
}

void answer(CardMemory& c, Day day, bool again, const Parameters& parameters) {
    apply(Constants(parameters.w), c, day, again);
}

namespace {

void apply(const Constants& model, CardMemory& c, Day day, bool again) {
    const bool first = c.answers == 0;
    c.state = step(model, first ? std::nullopt : std::optional<State>(c.state),
                   first ? 0 : day - c.last_day, again);
    if (first)
        c.first_day = day;
    if (!again && !c.first_right)
        c.first_right = day;
    c.last_day = day;
    c.due_day = due_day(day, c.state);
    ++c.answers;
}

} // namespace

double recall(const State& state, long days) {
    return recall_of(k(), state, days);
}

double recall(const State& state, long days, const Parameters& parameters) {
    return recall_of(Constants(parameters.w), state, days);
}

long interval_days(double stability) {
    return std::clamp(std::lround(stability), 1L, MAX_INTERVAL);
}

Day due_day(Day last_day, const State& state) {
    return last_day + interval_days(state.stability);
}

std::vector<WordMemory> replay(const std::vector<records::Answer>& answers,
                               const Parameters& parameters) {
    Replay first(parameters);
    for (const records::Answer& a : answers)
        first.add(a);
    return first.finish();
}

std::vector<WordMemory> replay_log(Replay& first_pass, records::ResultsLog&) {
    return first_pass.finish();
}

std::vector<WordMemory> load_word_memory(records::AnswerSource& records) {
    Replay first;
    records::ResultsLog log;
    if (!records.read_answers(log, [&first](const records::Answer& a) { first.add(a); }))
        return {};
    return replay_log(first, log);
}

std::vector<const WordMemory*> due_words(const std::vector<WordMemory>& words, Day today,
                                         std::size_t limit) {
    struct Due {
        double recall;
        const WordMemory* word;
    };
    std::vector<Due> due;
    for (const WordMemory& m : words)
        if (m.due_day <= today)
            due.push_back({recall(m.state, today - m.last_day), &m});
    // Ties keep the order in which the file first names the words, so the same log
    // always gives the same list.
    const auto by_recall = [](const Due& a, const Due& b) {
        return a.recall < b.recall;
    };
    const std::size_t n = std::min(limit, due.size());
    std::partial_sort(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(n), due.end(),
                      [&](const Due& a, const Due& b) {
                          return by_recall(a, b) || (!by_recall(b, a) && a.word < b.word);
                      });
    std::vector<const WordMemory*> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(due[i].word);
    return out;
}

std::vector<DueCard> due_cards(const std::vector<WordMemory>& memory,
                               const std::vector<std::string>& list, Day today, std::size_t limit,
                               Hearing hearing) {
    std::vector<DueCard> out;
    std::unordered_map<std::string_view, const WordMemory*> recognised;
    std::unordered_map<std::string_view, const WordMemory*> typed;
    std::unordered_set<std::string_view> heard;
    std::size_t new_typed_today = 0;
    std::size_t new_heard_today = 0;
    for (const WordMemory& m : memory) {
        switch (m.direction) {
        case Direction::EnglishToJapanese:
            recognised.emplace(m.word, &m);
            break;
        case Direction::JapaneseToEnglish:
            typed.emplace(m.word, &m);
            if (m.first_day == today)
                ++new_typed_today;
            break;
        case Direction::Listening:
            heard.insert(m.word);
            if (m.first_day == today)
                ++new_heard_today;
            break;
        }
    }
    const bool hear = hearing == Hearing::On;
    // Without sound the dictation cards are left out before the limit is applied.
    for (const WordMemory* m :
         due_words(memory, today, hear ? limit : std::numeric_limits<std::size_t>::max())) {
        if (out.size() >= limit)
            break;
        if (!hear && m->direction == Direction::Listening)
            continue;
        out.push_back({m->word, m->word_data, m->direction, recall(m->state, today - m->last_day)});
    }
    // A typed card asks for a word the learner has recognised at least once, from the
    // day after; a few a day, so that a long history does not bring hundreds at once.
    std::size_t room = NEW_TYPED_PER_DAY - std::min(new_typed_today, NEW_TYPED_PER_DAY);
    std::unordered_set<std::string_view> new_typed;
    for (const std::string& word : list) {
        if (room == 0 || out.size() >= limit)
            break;
        const auto it = recognised.find(word);
        if (it == recognised.end() || !it->second->first_right ||
            *it->second->first_right >= today || typed.count(word) != 0 ||
            !new_typed.insert(word).second) // a word twice in the list is one card
            continue;
        out.push_back({word, it->second->word_data, Direction::JapaneseToEnglish, std::nullopt});
        --room;
    }
    // A dictation card follows the typed one the same way: the skills come in order.
    room = hear ? NEW_LISTENING_PER_DAY - std::min(new_heard_today, NEW_LISTENING_PER_DAY) : 0;
    for (const std::string& word : list) {
        if (room == 0 || out.size() >= limit)
            break;
        const auto it = typed.find(word);
        if (it == typed.end() || !it->second->first_right || *it->second->first_right >= today ||
            !heard.insert(word).second)
            continue;
        out.push_back({word, it->second->word_data, Direction::Listening, std::nullopt});
        --room;
    }
    return out;
}

std::vector<std::string> word_texts(const records::WordList& list) {
    std::vector<std::string> order;
    for (const records::WordRecord& record : list)
        if (records::Word w = records::word_from(record); w.word_is_text)
            order.push_back(std::move(w.word));
    return order;
}

ListCounts count_list(const records::WordList& list, const std::vector<WordMemory>& words,
                      Direction direction) {
    std::unordered_map<std::string_view, const WordMemory*> by_word;
    for (const WordMemory& m : words)
        if (m.direction == direction)
            by_word.emplace(m.word, &m);
    ListCounts counts;
    for (const auto& record : list) {
        const auto word = record.find("word");
        const auto it = word != record.end() && word->is_string()
                            ? by_word.find(word->get_ref<const std::string&>())
                            : by_word.end();
        if (it == by_word.end())
            ++counts.never_answered;
        else if (it->second->state.stability >= KNOWN_STABILITY)
            ++counts.known;
        else
            ++counts.learning;
    }
    return counts;
}

Day today(const records::Records& records) {
    const std::string stamp = records.stamp_now();
    if (const std::optional<Day> day = day_of(stamp))
        return *day;
    throw records::RecordError(records::RecordError::Kind::NoDate,
                               "the clock's time stamp \"" + stamp + "\" is not a date");
}

records::WordList load_due_words(records::Records& records, std::size_t limit) {
    return due_records(load_word_memory(records), today(records), limit);
}

records::WordList due_records(const std::vector<WordMemory>& words, Day today, std::size_t limit) {
    records::WordList out;
    for (const WordMemory* m : due_words(words, today, limit)) {
        std::optional<records::WordRecord> record = records::json_text::parse_logged(m->word_data);
        if (!record)
            damaged("holds a word record that cannot be read");
        out.push_back(std::move(*record));
    }
    return out;
}

} // namespace pelmora::records::memory_model
