// The log's answers as the fit's items: per card (a word asked one way), whole days
// since the card's previous answer, same-day answers only leading up to the next
// item, and the answers taken in the log's order whatever their times of day.

#include <QtTest>

#include <cstdio>
#include <string>

#include "history.h"
#include "made_history.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace fit;
using test_support::MadeLog;

namespace {

// A card's reviews as "days:r/w:rank" (rank "-" when no item), e.g. "0r- 0w- 3r0".
std::string text_of(const History& h, std::size_t card) {
    std::string out;
    const Card& c = h.cards[card];
    for (std::uint32_t t = 0; t < c.count; ++t) {
        const Review& r = h.reviews[c.first + t];
        if (t)
            out += ' ';
        out += std::to_string(r.delta_t) + (r.right() ? "r" : "w") +
               (r.is_item() ? std::to_string(r.rank()) : "-");
    }
    return out;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void items_by_hand() {
        // Card w0 starts on day 0, w1 on day 1; by day, then card, the log is
        // w0 w0 | w1 | w0 w1 w1 | w0.
        const MadeLog log({"0w0r2r3r", "1r1r0w"});
        const History h = history_of(log.answers());
        QCOMPARE(h.answers, std::size_t(7));
        QCOMPARE(h.items, std::size_t(3));
        QCOMPARE(h.cards.size(), std::size_t(2));
        QCOMPARE(text_of(h, 0), std::string("0w- 0r- 2r0 3r2"));
        QCOMPARE(text_of(h, 1), std::string("0r- 1r1 0w-"));
    }

    // The two directions of a word are two cards; an answer that is not a graded
    // answer to a word with a dated timestamp is left out.
    void cards_and_left_out_answers() {
        const MadeLog log({"0r2r", "0r1w"});
        std::vector<records::Answer> answers = log.answers();
        answers[1].word = answers[0].word; // w1's first answer, now to w0 ...
        answers[1].direction = records::Direction::JapaneseToEnglish; // ... typed
        records::Answer undated = answers[2];
        undated.day.reset();
        records::Answer ungraded = answers[2];
        ungraded.graded = false;
        answers.insert(answers.begin() + 2, {undated, ungraded});
        const History h = history_of(answers);
        QCOMPARE(h.answers, std::size_t(4));
        QCOMPARE(h.items, std::size_t(1));
        QCOMPARE(h.cards.size(), std::size_t(3));
        QCOMPARE(text_of(h, 0), std::string("0r- 2r0"));
        QCOMPARE(text_of(h, 1), std::string("0r-"));
        // w1 lost its first answer: its answer of day 1 is its first.
        QCOMPARE(text_of(h, 2), std::string("0w-"));
    }

    // The log's order, not the times of day (local time repeats an hour in autumn):
    // the same log with its timestamps running backwards gives the same history.
    void log_order_not_times() {
        const MadeLog log({"0w0r2r3r", "1r1r0w", "0r5w"});
        const History as_written = history_of(log.answers());
        std::vector<records::Answer> answers = log.answers();
        // The day of each answer stays; only the text of its timestamp runs backwards.
        std::vector<std::string> stamps;
        stamps.reserve(answers.size());
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const int second = 86399 - static_cast<int>(i);
            char time[40];
            std::snprintf(time, sizeof time, "2020-01-01T%02d:%02d:%02d", second / 3600,
                          second / 60 % 60, second % 60);
            stamps.push_back(time);
        }
        for (std::size_t i = 0; i < answers.size(); ++i)
            answers[i].timestamp = stamps[i];
        const History backwards = history_of(answers);
        QCOMPARE(backwards.items, as_written.items);
        for (std::size_t c = 0; c < as_written.cards.size(); ++c)
            QCOMPARE(text_of(backwards, c), text_of(as_written, c));
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
