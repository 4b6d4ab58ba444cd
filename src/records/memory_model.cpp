#include "memory_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "json_text.h"

namespace memory_model {

namespace {

constexpr const auto& w = DEFAULT_W;
constexpr double S_MIN = 0.001;
constexpr double S_MAX = 36500;
constexpr long MAX_INTERVAL = 36500;

double init_difficulty(int grade) {
    return w[4] - std::exp((grade - 1) * w[5]) + 1.0;
}

// What does not change from one answer to the next is worked out once.
struct Constants {
    double decay = -w[20];
    // Chosen so that recall is exactly 90% when the elapsed days equal the stability.
    double factor = std::pow(DESIRED_RETENTION, 1.0 / -w[20]) - 1.0;
    double easy_difficulty = init_difficulty(4); // where difficulty reverts to
    double recall_growth = std::exp(w[8]);
    double lapse_floor = std::exp(w[17] * w[18]); // a lapse divides by at least this
    double same_day_again = std::exp(w[17] * (1 - 3 + w[18]));
    double same_day_good = std::exp(w[17] * (3 - 3 + w[18]));
};
const Constants& k() {
    static const Constants c;
    return c;
}

double next_difficulty(double d, int grade) {
    const double delta = -w[6] * (grade - 3);
    // Linear damping: the step shrinks as the difficulty nears 10.
    const double damped = d + delta * (10.0 - d) / 9.0;
    // Mean reversion toward the initial difficulty of "Easy".
    return std::clamp(w[7] * k().easy_difficulty + (1.0 - w[7]) * damped, 1.0, 10.0);
}

[[noreturn]] void damaged(const std::string& why) {
    records::results_damaged(why);
}

int digits(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Takes entries one at a time, as they are read; the first damaged entry is
// remembered and reported once all are in. The log is written in time order, so each
// answer normally goes through the model as it comes. Only when a word's answers are
// out of order (a log put together by hand, or a clock set back) must they all be
// kept and put in order first: with `keep` false such a log is left to a second pass.
class Replayer {
public:
    explicit Replayer(bool keep) : keep_(keep) {}

    void add(const ResultEntry& e) {
        using C = ResultEntry::Correct;
        if (!problem_.empty() || out_of_order_)
            return;
        if (!e.is_object || (e.correct != C::True && e.correct != C::False)) {
            problem_ = "holds an entry without a true/false \"correct\"";
            return;
        }
        if (!e.has_timestamp) {
            problem_ = "holds an entry without a text \"timestamp\"";
            return;
        }
        if (!e.has_word_data || !e.has_word) {
            problem_ = "holds an answer without a word";
            return;
        }
        const std::optional<Day> day = day_of(e.timestamp);
        if (!day) {
            problem_ = "holds an answer whose timestamp is not a date";
            return;
        }
        const auto [it, added] =
            index_.try_emplace(e.word, static_cast<std::uint32_t>(words_.size()));
        if (added)
            words_.emplace_back().word = e.word;
        Word& w = words_[it->second];
        w.word_data = e.word_data; // the newest record wins
        const bool again = e.correct == C::False;
        if (keep_) {
            answers_.push_back({it->second, again, *day, e.timestamp});
        } else if (w.answers != 0 &&
                   (*day < w.last_day || (*day == w.last_day && e.timestamp < w.last_timestamp))) {
            out_of_order_ = true;
        } else {
            answer(w, *day, again);
            w.last_timestamp = e.timestamp;
        }
    }

    // Nothing when the answers must be put in order first (only when not kept).
    std::optional<std::vector<WordMemory>> finish() {
        if (!problem_.empty())
            damaged(problem_);
        if (out_of_order_)
            return std::nullopt;
        if (keep_) {
            std::stable_sort(
                answers_.begin(), answers_.end(),
                [](const Answer& a, const Answer& b) { return a.timestamp < b.timestamp; });
            for (const Answer& a : answers_)
                answer(words_[a.word], a.day, a.again);
        }
        std::vector<WordMemory> out(words_.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            const Word& w = words_[i];
            out[i].word.assign(w.word);
            out[i].word_data.assign(w.word_data);
            out[i].state = w.state;
            out[i].last_day = w.last_day;
            out[i].due_day = w.last_day + interval_days(w.state.stability);
            out[i].answers = w.answers;
        }
        return out;
    }

private:
    struct Word {
        std::string_view word;
        std::string_view word_data;
        std::string_view last_timestamp;
        State state;
        Day last_day = 0;
        long answers = 0;
    };
    struct Answer {
        std::uint32_t word; // index into words_
        bool again;
        Day day;
        std::string_view timestamp;
    };

    static void answer(Word& w, Day day, bool again) {
        w.state = next_state(w.answers == 0 ? std::nullopt : std::optional<State>(w.state),
                             w.answers == 0 ? 0 : day - w.last_day, again);
        w.last_day = day;
        ++w.answers;
    }

    bool keep_;
    std::unordered_map<std::string_view, std::uint32_t> index_;
    std::vector<Word> words_;
    std::vector<Answer> answers_;
    bool out_of_order_ = false;
    std::string problem_;
};

} // namespace

std::optional<Day> day_of(std::string_view t) {
    if (t.size() < 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    const int y = digits(t.substr(0, 4)), m = digits(t.substr(5, 2)), d = digits(t.substr(8, 2));
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y},
                                           std::chrono::month{static_cast<unsigned>(m)},
                                           std::chrono::day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::string date_text(Day day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

State next_state(const std::optional<State>& before, long days, bool again) {
    const int grade = again ? 1 : 3;
    if (!before)
        return {std::max(w[grade - 1], 0.1), std::clamp(init_difficulty(grade), 1.0, 10.0)};
    const double s = before->stability, d = before->difficulty;
    double next_s = 0;
    if (days <= 0) {
        // The same day: the short-term rule, which never lowers it on a right answer.
        double growth = std::pow(s, -w[19]) * (again ? k().same_day_again : k().same_day_good);
        if (!again)
            growth = std::max(growth, 1.0);
        next_s = s * growth;
    } else {
        const double r = recall(*before, days);
        if (again) {
            const double forgotten =
                std::clamp(w[11] * std::pow(d, -w[12]) * (std::pow(s + 1.0, w[13]) - 1.0) *
                               std::exp(w[14] * (1.0 - r)),
                           S_MIN, S_MAX);
            // A lapse never leaves it above what the same-day rule would.
            next_s = std::min(forgotten, std::max(s / k().lapse_floor, S_MIN));
        } else {
            next_s = s * (1.0 + k().recall_growth * (11.0 - d) * std::pow(s, -w[9]) *
                                    (std::exp(w[10] * (1.0 - r)) - 1.0));
        }
    }
    return {std::clamp(next_s, S_MIN, S_MAX), next_difficulty(d, grade)};
}

double recall(const State& state, long days) {
    return std::pow(1.0 + k().factor * static_cast<double>(std::max(days, 0L)) / state.stability,
                    k().decay);
}

long interval_days(double stability) {
    return std::clamp(std::lround(stability), 1L, MAX_INTERVAL);
}

std::vector<WordMemory> replay(const std::vector<ResultEntry>& entries) {
    for (const bool keep : {false, true}) {
        Replayer r(keep);
        for (const ResultEntry& e : entries)
            r.add(e);
        if (auto words = r.finish())
            return std::move(*words);
    }
    return {}; // not reached: a replay that keeps its answers always finishes
}

std::vector<WordMemory> load_word_memory(records::Records& records) {
    for (const bool keep : {false, true}) {
        Replayer r(keep);
        ResultsLog log;
        log.hand_entries_to([&r](const ResultEntry& e) { r.add(e); });
        if (!records.read_results_log(log))
            return {};
        if (auto words = r.finish())
            return std::move(*words);
    }
    return {};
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

ListCounts count_list(const records::WordList& list, const std::vector<WordMemory>& words) {
    std::unordered_map<std::string_view, const WordMemory*> by_word;
    for (const WordMemory& m : words)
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
    return day_of(records.stamp_now()).value_or(0);
}

records::WordList load_due_words(records::Records& records, std::size_t limit) {
    const std::vector<WordMemory> words = load_word_memory(records);
    records::WordList out;
    for (const WordMemory* m : due_words(words, today(records), limit)) {
        std::optional<records::WordRecord> record = json::parse_tree(m->word_data);
        if (!record)
            damaged("holds a word record that cannot be read");
        out.push_back(std::move(*record));
    }
    return out;
}

} // namespace memory_model
