#pragma once
// Answers for the fit's tests, made without a results file: a card's answers written
// compactly as in the oracle table ("12r0w3r": first answered on day 12, right; then
// wrong the same day; then right 3 days later), laid out in the log's order (by day,
// then card, then the card's own order), one second apart within a day.

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "answer.h"

namespace pelmora::test_support {

class MadeLog {
public:
    // `cards` in the compact form, the days counted from `start` (2024-01-01).
    explicit MadeLog(const std::vector<std::string>& cards, records::Day start = 19723) {
        struct Step {
            long day;
            std::size_t card;
            std::size_t k;
            bool right;
        };
        std::vector<Step> steps;
        for (std::size_t c = 0; c < cards.size(); ++c) {
            long day = 0;
            std::size_t k = 0;
            std::string digits;
            for (char ch : cards[c]) {
                if (ch >= '0' && ch <= '9') {
                    digits += ch;
                    continue;
                }
                if ((ch != 'r' && ch != 'w') || digits.empty())
                    throw std::runtime_error("not a compact card: " + cards[c]);
                day += std::stol(digits);
                digits.clear();
                steps.push_back({day, c, k++, ch == 'r'});
            }
        }
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
            return a.day != b.day ? a.day < b.day : a.card != b.card ? a.card < b.card : a.k < b.k;
        });
        for (std::size_t c = 0; c < cards.size(); ++c)
            words_.push_back("w" + std::to_string(c));
        long last_day = -1, second = 0;
        for (const Step& s : steps) {
            second = s.day == last_day ? second + 1 : 0;
            last_day = s.day;
            char time[16];
            std::snprintf(time, sizeof time, "T%02ld:%02ld:%02ld", second / 3600 % 24,
                          second / 60 % 60, second % 60);
            stamps_.push_back(records::date_text(start + s.day) + time);
            records::Answer a;
            a.graded = a.has_timestamp = a.has_word = true;
            a.correct = s.right;
            a.timestamp = stamps_.back();
            a.day = start + s.day;
            a.word = words_[s.card];
            a.word_data = a.word;
            a.position = answers_.size();
            answers_.push_back(a);
        }
    }
    MadeLog(const MadeLog&) = delete;
    MadeLog& operator=(const MadeLog&) = delete;

    const std::vector<records::Answer>& answers() const { return answers_; }

private:
    // The texts the answers point into; a deque keeps them in place as it grows.
    std::deque<std::string> stamps_;
    std::deque<std::string> words_;
    std::vector<records::Answer> answers_;
};

} // namespace pelmora::test_support
