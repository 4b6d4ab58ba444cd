// What the program's reads take from the fit: the history made while the answers
// stream past, as the whole log makes it; the mark of a log's start taken the same
// way; the cards' memory replayed with the kept fit only while it matches the log,
// and when a new fit is due.

#include <QtTest>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "captured_stderr.h"
#include "files.h"
#include "made_history.h"
#include "model_reads.h"
#include "parameter_cache.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace fit;
using namespace test_support;

namespace {

// Cards of five answers, some on the same day, every third one wrong.
std::vector<std::string> made_cards(int n) {
    std::vector<std::string> out;
    for (int c = 0; c < n; ++c) {
        std::string text = std::to_string(c % 5) + "r";
        for (int k = 1; k < 5; ++k)
            text += std::to_string((c + k) % 4) + ((c + k) % 3 == 0 ? "w" : "r");
        out.push_back(text);
    }
    return out;
}

History streamed(const std::vector<records::Answer>& answers) {
    HistoryBuilder b;
    for (const records::Answer& a : answers)
        b.add(a);
    std::optional<History> h = b.finish();
    return h ? std::move(*h) : History{};
}

// The log of `made` as the results file of the working directory.
void write_log(const MadeLog& made, std::size_t count = static_cast<std::size_t>(-1)) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const records::Answer& a : made.answers()) {
        if (entries.size() == count)
            break;
        entries.push_back({{"word_data", {{"word", std::string(a.word)}}},
                           {"correct", a.correct},
                           {"timestamp", std::string(a.timestamp)}});
    }
    std::filesystem::create_directories("Pelmora_data");
    write_file("Pelmora_data/quiz_results.json", entries.dump(4));
}

CachedFit slow_fit(const MadeLog& made, std::size_t count) {
    Result r;
    r.personal = DEFAULT_PARAMETERS;
    r.personal[2] = 20; // Good at first: 20 days, not 2.3
    r.parameters = r.personal;
    r.personal_kept = true;
    r.fitted = Fitted::All;
    return cached(r, mark_of(made.answers(), count));
}

} // namespace

class TestModelReads : public QObject {
    Q_OBJECT

private slots:
    void streamed_history_is_the_whole_log_history_data() {
        QTest::addColumn<int>("cards");
        QTest::newRow("one card") << 1;
        QTest::newRow("seven cards") << 7;
        QTest::newRow("sixty cards") << 60;
    }
    void streamed_history_is_the_whole_log_history() {
        QFETCH(int, cards);
        const MadeLog log(made_cards(cards));
        const History whole = history_of(log.answers());
        const History h = streamed(log.answers());
        QCOMPARE(h.answers, whole.answers);
        QCOMPARE(h.items, whole.items);
        QCOMPARE(h.cards.size(), whole.cards.size());
        for (std::size_t i = 0; i < h.cards.size(); ++i) {
            QCOMPARE(h.cards[i].first, whole.cards[i].first);
            QCOMPARE(h.cards[i].count, whole.cards[i].count);
        }
        for (std::size_t i = 0; i < h.reviews.size(); ++i) {
            QCOMPARE(h.reviews[i].delta_t, whole.reviews[i].delta_t);
            QCOMPARE(h.reviews[i].tag, whole.reviews[i].tag);
        }
    }

    // Counted by hand: "0r0w2r" then "1r3w": the second card's first answer comes on
    // day 1, between the first card's two days.
    void streamed_history_by_hand() {
        const MadeLog log({"0r0w2r", "1r3w"});
        const History h = streamed(log.answers());
        QCOMPARE(h.answers, std::size_t(5));
        QCOMPARE(h.items, std::size_t(2)); // day 2 of the first card, day 4 of the second
        QCOMPARE(h.cards.size(), std::size_t(2));
        QCOMPARE(h.reviews[2].delta_t, 2u);
        QVERIFY(h.reviews[2].right() && h.reviews[2].is_item());
        QCOMPARE(h.reviews[2].rank(), 0u);
        QVERIFY(!h.reviews[1].is_item() && !h.reviews[1].right());
        QCOMPARE(h.reviews[4].delta_t, 3u);
        QVERIFY(!h.reviews[4].right());
        QCOMPARE(h.reviews[4].rank(), 1u);
    }

    void answers_out_of_order_give_no_streamed_history() {
        const MadeLog log(made_cards(3));
        std::vector<records::Answer> answers = log.answers();
        std::swap(answers.front(), answers.back());
        HistoryBuilder b;
        for (const records::Answer& a : answers)
            b.add(a);
        QVERIFY(!b.finish());
    }

    void streamed_mark_is_the_mark() {
        const MadeLog log(made_cards(10));
        for (std::size_t at : {std::size_t(0), std::size_t(1), std::size_t(17), std::size_t(50)}) {
            MarkCounter counter(at);
            for (const records::Answer& a : log.answers())
                counter.add(a);
            QVERIFY(counter.mark());
            QCOMPARE(counter.mark()->count, at);
            QVERIFY(*counter.mark() == mark_of(log.answers(), at));
        }
        MarkCounter short_log(51);
        for (const records::Answer& a : log.answers())
            short_log.add(a);
        QVERIFY(!short_log.mark());
        MarkCounter all;
        for (const records::Answer& a : log.answers())
            all.add(a);
        QVERIFY(all.seen() == mark_of(log.answers(), 50));
    }

    void read_memory_uses_the_fit_only_of_this_log_data() {
        QTest::addColumn<int>("fitted_on"); // answers of the log the fit was made on
        QTest::addColumn<bool>("changed");  // the log changed where it was fitted
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("due");
        QTest::newRow("this log") << 200 << false << true << false;
        QTest::newRow("grown by a tenth") << 180 << false << true << true;
        QTest::newRow("grown a little") << 190 << false << true << false;
        QTest::newRow("shrunk") << 201 << false << false << true;
        QTest::newRow("changed") << 200 << true << false << true;
    }
    void read_memory_uses_the_fit_only_of_this_log() {
        QFETCH(int, fitted_on);
        QFETCH(bool, changed);
        QFETCH(bool, used);
        QFETCH(bool, due);
        TempDir dir;
        const MadeLog made(made_cards(40)); // 200 answers
        const MadeLog other(made_cards(41));
        write_log(made);
        // The fit of the same log's start, or of a log one answer longer, or of another
        // log whose first answers differ.
        CachedFit kept = slow_fit(changed           ? other
                                  : fitted_on > 200 ? other
                                                    : made,
                                  static_cast<std::size_t>(fitted_on));
        if (changed)
            kept.fitted_on.checksum ^= 1;
        records::Records records;
        const MemoryRead read = read_memory(records, kept, {});
        QCOMPARE(read.answers, std::size_t(200));
        QCOMPARE(read.model.has_value(), used);
        QCOMPARE(read.fit_due, due);
        // Every card replayed with the parameters in use: Good at first lasts 20 days
        // by the fit, 2.3065 by the defaults.
        records::memory_model::Parameters expected;
        if (used)
            expected.w[2] = 20;
        const std::vector<records::memory_model::WordMemory> replayed =
            records::memory_model::replay(made.answers(), expected);
        QCOMPARE(read.memory.size(), std::size_t(40));
        for (std::size_t i = 0; i < replayed.size(); ++i)
            QCOMPARE(read.memory[i].state.stability, replayed[i].state.stability);
    }

    // The file is read when nothing is known yet, and not when its path is empty.
    void read_memory_reads_the_kept_file() {
        TempDir dir;
        const MadeLog made(made_cards(40));
        write_log(made);
        Result r;
        r.personal[2] = 20;
        r.parameters = r.personal;
        r.personal_kept = true;
        r.fitted = Fitted::All;
        QVERIFY(store_cache(records::RecordPaths(), r, made.answers()));
        records::Records records;
        const MemoryRead read = read_memory(records, std::nullopt, cache_file({}));
        QVERIFY(read.model);
        QCOMPARE(read.model->parameters[2], 20.0);
        QVERIFY(!read.fit_due);
        const MemoryRead unread = read_memory(records, std::nullopt, {});
        QVERIFY(!unread.model);
        QVERIFY(unread.fit_due);
    }

    void no_log_is_nothing_to_fit() {
        TempDir dir;
        records::Records records;
        const MemoryRead read = read_memory(records, std::nullopt, cache_file({}));
        QVERIFY(read.memory.empty());
        QVERIFY(!read.fit_due);
        const std::optional<FitRead> fitted = fit_log(records);
        QVERIFY(fitted);
        QCOMPARE(fitted->mark.count, std::size_t(0));
        QVERIFY(fitted->result.fitted == Fitted::None);
    }

    // The fit of the whole log, with the mark of all its answers.
    void fit_log_marks_what_it_fitted_on() {
        TempDir dir;
        const MadeLog made(made_cards(40));
        write_log(made);
        records::Records records;
        const std::optional<FitRead> fitted = fit_log(records);
        QVERIFY(fitted);
        QVERIFY(fitted->mark == mark_of(made.answers(), 200));
        QCOMPARE(fitted->result.answers, std::size_t(200));
        std::stop_source stop;
        stop.request_stop();
        QVERIFY(!fit_log(records, stop.get_token()));
    }

    // Entries with a member of the wrong type are left out of both reads, each read
    // saying so in one line: the fit and the memory are those of the other answers.
    void wrong_types_are_left_out() {
        TempDir dir;
        const MadeLog made(made_cards(40));
        write_log(made);
        const std::string path = "Pelmora_data/quiz_results.json";
        nlohmann::ordered_json log = nlohmann::ordered_json::parse(read_file(path));
        auto at = [&log](std::size_t i) {
            return log.begin() + static_cast<std::ptrdiff_t>(i);
        };
        log.insert(at(0),
                   nlohmann::ordered_json::parse(
                       R"({"word_data": {"word": "0"}, "correct": "yes", "timestamp": "x"})"));
        log.insert(at(50), nlohmann::ordered_json::parse(
                               R"({"word_data": [], "correct": true, "timestamp": "x"})"));
        log.insert(at(201), nlohmann::ordered_json::parse(
                                R"({"word_data": {"word": 1}, "correct": true, "timestamp": 2})"));
        write_file(path, log.dump(2));
        records::Records records;
        {
            CapturedStderr err;
            const std::optional<FitRead> fitted = fit_log(records);
            QVERIFY(fitted);
            QVERIFY(fitted->mark == mark_of(made.answers(), 200));
            QCOMPARE(fitted->result.answers, std::size_t(200));
            const QString text = QString::fromStdString(err.text());
            QCOMPARE(text.count('\n'), 1);
            QVERIFY2(text.contains("3 entries with a member of the wrong type"), qPrintable(text));
        }
        {
            CapturedStderr err;
            const MemoryRead read = read_memory(records, std::nullopt, {});
            QCOMPARE(read.answers, std::size_t(200));
            QCOMPARE(QString::fromStdString(err.text()).count('\n'), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestModelReads)
#include "test_model_reads.moc"
