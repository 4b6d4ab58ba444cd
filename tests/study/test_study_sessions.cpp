// The study sessions without a window: what comes next, the question numbers, the
// start over at the end of the list, the review queue, the bar's value and stage,
// and what each grade or leave writes.

#include <filesystem>
#include <functional>
#include <string>

#include <QtTest>

#include "records_support.h"
#include "study_session.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace test_support;
using study::Advance;
using study::DueCount;
using study::DueReview;
using study::NormalWalk;
using study::ReviewSession;

namespace {

const QString RED = QStringLiteral("Red.Horizontal.TProgressbar");
const QString YELLOW = QStringLiteral("Yellow.Horizontal.TProgressbar");
const QString GREEN = QStringLiteral("Green.Horizontal.TProgressbar");

// w0, w1, … with ranks 1, 2, …
study::WordList words(int n) {
    study::WordList list;
    for (int i = 0; i < n; ++i)
        list.push_back({{"word", "w" + std::to_string(i)}, {"rank", i + 1}});
    return list;
}

QString word_of(const study::StudySession& s) {
    return QString::fromStdString(s.card().word);
}

QString style_of(const study::StudySession& s) {
    return QLatin1String(s.style_name());
}

// Shows a card, grades it with the next press ('o' right, 'x' wrong), and so on;
// gives the words shown, space-separated.
QString review(ReviewSession& s, const QString& presses) {
    QStringList shown;
    for (QChar press : presses) {
        if (s.next() != Advance::Shown)
            return shown.join(' ') + QStringLiteral(" (finished early)");
        shown << word_of(s);
        s.grade(press == 'o');
    }
    return shown.join(' ');
}

// Logged, with nothing to report.
bool graded_cleanly(const study::Outcome& g) {
    return g.logged && !g.failure;
}

nlohmann::ordered_json log_entries() {
    return nlohmann::ordered_json::parse(read_file(records::RESULTS_FILE));
}

// A results file from "word MM-DD o|x" answers in 2025, ten o'clock each, separated by
// commas; none without answers.
void write_history(records::Records& records, const QString& answers) {
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const QString& answer : answers.split(',', Qt::SkipEmptyParts)) {
        const QStringList part = answer.trimmed().split(' ');
        nlohmann::ordered_json e = nlohmann::ordered_json::object();
        e["word_data"] = {{"word", part[0].toStdString()}, {"rank", 1}};
        e["correct"] = part[2] == "o";
        e["timestamp"] = "2025-" + part[1].toStdString() + "T10:00:00";
        log.push_back(e);
    }
    records.ensure_data_folder();
    if (!log.empty())
        write_file(records::RESULTS_FILE, log.dump(4));
}

// The record files of the working directory, with a clock that stands at eight in
// the evening of 2025-`day` until moved.
struct DatedRecords : ClockedRecords {
    explicit DatedRecords(const QString& day) { move_to(day); }
    void move_to(const QString& day) { set("2025-" + day.toStdString() + "T20:00:00.000000"); }
};

QString queue_of(const study::StudySession& s) {
    QStringList out;
    for (const auto& w : s.words())
        out << QString::fromStdString(w.at("word").get<std::string>());
    return out.join(' ');
}

} // namespace

class TestStudySessions : public QObject {
    Q_OBJECT

private slots:
    void normal_walk_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<long long>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("word");
        QTest::addColumn<long long>("number");
        QTest::addColumn<long long>("index");
        QTest::addColumn<bool>("started_over");
        QTest::addColumn<QString>("style");
        // index is also the bar's value
        QTest::newRow("first card") << 3 << 0LL << 1 << "w0" << 1LL << 1LL << false << RED;
        QTest::newRow("last card") << 3 << 0LL << 3 << "w2" << 3LL << 3LL << false << GREEN;
        QTest::newRow("past the last: start over")
            << 3 << 0LL << 4 << "w0" << 1LL << 1LL << true << RED;
        QTest::newRow("after start over, numbers go on")
            << 3 << 0LL << 5 << "w1" << 2LL << 2LL << false << YELLOW;
        QTest::newRow("resumed: numbers start at 1")
            << 5 << 2LL << 2 << "w3" << 2LL << 4LL << false << GREEN;
        QTest::newRow("saved at the end") << 3 << 3LL << 1 << "w0" << 1LL << 1LL << true << RED;
        QTest::newRow("saved past a shorter list")
            << 3 << 7LL << 1 << "w0" << 1LL << 1LL << true << RED;
        QTest::newRow("0.4 red") << 10 << 3LL << 1 << "w3" << 1LL << 4LL << false << RED;
        QTest::newRow("0.5 yellow") << 10 << 4LL << 1 << "w4" << 1LL << 5LL << false << YELLOW;
        QTest::newRow("0.7 yellow") << 10 << 6LL << 1 << "w6" << 1LL << 7LL << false << YELLOW;
        QTest::newRow("0.8 green") << 10 << 7LL << 1 << "w7" << 1LL << 8LL << false << GREEN;
    }
    void normal_walk() {
        QFETCH(int, n);
        QFETCH(long long, start);
        QFETCH(int, steps);
        QFETCH(QString, word);
        QFETCH(long long, number);
        QFETCH(long long, index);
        QFETCH(bool, started_over);
        QFETCH(QString, style);
        records::Records records; // nothing is graded
        NormalWalk s(words(n), records, start);
        QVERIFY(s.card().raw.is_null());
        QCOMPARE(s.counter(), 1LL);
        Advance last = Advance::Finished;
        for (int i = 0; i < steps; ++i)
            last = s.next();
        QCOMPARE(last, started_over ? Advance::StartedOver : Advance::Shown);
        QCOMPARE(word_of(s), word);
        QCOMPARE(s.card_number(), number);
        QCOMPARE(s.counter(), number + 1);
        QCOMPARE(s.index(), index);
        QCOMPARE(s.progress(), static_cast<double>(index));
        QCOMPARE(style_of(s), style);
        QCOMPARE(s.bar_length(), n);
    }

    void normal_walk_resumes_at_the_saved_position() {
        TempWorkDir dir;
        write_file(records::PROGRESS_FILE, "{\"index\": 2}");
        NormalWalk s(words(4), dir.records, dir.records.load_progress());
        QCOMPARE(s.index(), 2LL);
        s.next();
        QCOMPARE(word_of(s), QStringLiteral("w2"));
    }

    // Each grade logs the card on show, then saves the position after it.
    void normal_grade_saves_answer_then_position() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        NormalWalk s(words(3), dir.records, 0);
        s.next();
        QVERIFY(graded_cleanly(s.grade(true)));
        QCOMPARE(read_file(records::PROGRESS_FILE), std::string("{\"index\": 1}"));
        s.next();
        QVERIFY(graded_cleanly(s.grade(false)));
        QCOMPARE(read_file(records::PROGRESS_FILE), std::string("{\"index\": 2}"));
        const auto log = log_entries();
        QCOMPARE(log.size(), std::size_t(2));
        QCOMPARE(log[0]["word_data"].dump(), std::string(R"({"word":"w0","rank":1})"));
        QVERIFY(log[0]["correct"] == true);
        QVERIFY(log[1]["word_data"]["word"] == "w1");
        QVERIFY(log[1]["correct"] == false);
    }

    // Leaving saves the card on show, so that it comes again; the bar steps back
    // one and keeps its stage.
    void normal_leave_saves_the_card_on_show() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        NormalWalk s(words(3), dir.records, 0);
        s.next();
        s.next();
        QVERIFY(!s.leave());
        QCOMPARE(read_file(records::PROGRESS_FILE), std::string("{\"index\": 1}"));
        QCOMPARE(s.progress(), 1.0);
        QCOMPARE(style_of(s), YELLOW);
        QVERIFY(!std::filesystem::exists(records::RESULTS_FILE));
    }

    void normal_grade_not_logged_saves_nothing() {
        TempWorkDir dir;
        std::filesystem::create_directories(records::RESULTS_FILE);
        NormalWalk s(words(3), dir.records, 0);
        s.next();
        const study::Outcome graded = s.grade(true);
        QVERIFY(!graded.logged);
        QVERIFY(graded.failure &&
                graded.failure->kind() == records::RecordError::Kind::ResultNotSaved);
        QVERIFY(!std::filesystem::exists(records::PROGRESS_FILE));
    }

    // The answer is logged; the position's failure comes back as the value.
    void normal_grade_position_not_saved() {
        TempWorkDir dir;
        std::filesystem::create_directories(records::PROGRESS_FILE);
        NormalWalk s(words(3), dir.records, 0);
        s.next();
        const study::Outcome graded = s.grade(false);
        QVERIFY(graded.logged);
        QVERIFY(graded.failure &&
                graded.failure->kind() == records::RecordError::Kind::ProgressNotSaved);
        QCOMPARE(log_entries().size(), std::size_t(1));
        QVERIFY(s.leave().has_value());
    }

    void review_queue_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<long long>("right");
        QTest::newRow("all right") << 3 << "ooo"
                                   << "w0 w1 w2" << 3LL;
        QTest::newRow("a miss comes back after the rest") << 3 << "xooo"
                                                          << "w0 w1 w2 w0" << 3LL;
        QTest::newRow("all missed, then round again") << 3 << "xxxooo"
                                                      << "w0 w1 w2 w0 w1 w2" << 3LL;
        QTest::newRow("a miss at the end comes again at once") << 2 << "oxo"
                                                               << "w0 w1 w1" << 2LL;
        QTest::newRow("two misses") << 3 << "xoxoo"
                                    << "w0 w1 w2 w0 w2" << 3LL;
        QTest::newRow("missed twice") << 2 << "xoxo"
                                      << "w0 w1 w0 w0" << 2LL;
    }
    void review_queue() {
        QFETCH(int, n);
        QFETCH(QString, presses);
        QFETCH(QString, shown);
        QFETCH(long long, right);
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        ReviewSession s(words(n), dir.records);
        QCOMPARE(review(s, presses), shown);
        QCOMPARE(s.card_number(), static_cast<long long>(presses.size()));
        QCOMPARE(s.correct_count(), right);
        QVERIFY(s.words().empty());
        QCOMPARE(s.next(), Advance::Finished);
        QCOMPARE(s.bar_length(), n);
    }

    // A miss keeps the word and moves on; a right answer takes it out of the queue
    // and the next word takes its place.
    void review_grade_changes_the_queue() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        ReviewSession s(words(3), dir.records);
        s.next();
        s.grade(false);
        QCOMPARE(s.index(), 1LL);
        QCOMPARE(s.words().size(), std::size_t(3));
        s.next();
        s.grade(true);
        QCOMPARE(s.index(), 1LL);
        QCOMPARE(s.words().size(), std::size_t(2));
        QVERIFY(s.words()[1]["word"] == "w2");
        QCOMPARE(s.correct_count(), 1LL);
    }

    void review_stage_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("style");
        QTest::newRow("start") << 5 << "" << 0.0 << RED;
        QTest::newRow("2 of 5: 0.4") << 5 << "oo" << 2.0 << RED;
        QTest::newRow("misses do not count") << 5 << "xxoo" << 2.0 << RED;
        QTest::newRow("1 of 2: 0.5") << 2 << "o" << 1.0 << YELLOW;
        QTest::newRow("3 of 5: 0.6") << 5 << "ooo" << 3.0 << YELLOW;
        QTest::newRow("4 of 5: 0.8") << 5 << "oooo" << 4.0 << GREEN;
    }
    void review_stage() {
        QFETCH(int, n);
        QFETCH(QString, presses);
        QFETCH(double, bar);
        QFETCH(QString, style);
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        ReviewSession s(words(n), dir.records);
        review(s, presses);
        QCOMPARE(s.next(), Advance::Shown);
        QCOMPARE(s.progress(), bar);
        QCOMPARE(style_of(s), style);
    }

    // Each grade is logged; review never saves a position.
    void review_saves_answers_only() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        ReviewSession s(words(2), dir.records);
        QCOMPARE(review(s, QStringLiteral("xoo")), QStringLiteral("w0 w1 w0"));
        const auto log = log_entries();
        QCOMPARE(log.size(), std::size_t(3));
        QVERIFY(log[0]["word_data"]["word"] == "w0");
        QVERIFY(log[0]["correct"] == false);
        QVERIFY(log[1]["word_data"]["word"] == "w1");
        QVERIFY(log[1]["correct"] == true);
        QVERIFY(log[2]["word_data"]["word"] == "w0");
        QVERIFY(log[2]["correct"] == true);
        QVERIFY(!std::filesystem::exists(records::PROGRESS_FILE));
    }

    // Which words are due and in what order, counted by hand: a right answer alone is
    // due after 2 days (stability 2.3), a wrong one after 1 (0.2); the lower the
    // stability and the longer ago, the lower the recall.
    void due_review_queue_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("queue");
        QTest::newRow("no results file") << ""
                                         << "03-10" << 50 << "";
        QTest::newRow("right yesterday: not yet") << "a 03-09 o"
                                                  << "03-10" << 50 << "";
        QTest::newRow("right two days ago: due") << "a 03-08 o"
                                                 << "03-10" << 50 << "a";
        QTest::newRow("wrong yesterday: due") << "a 03-09 x"
                                              << "03-10" << 50 << "a";
        QTest::newRow("wrong today: not yet") << "a 03-10 x"
                                              << "03-10" << 50 << "";
        QTest::newRow("right today after an old miss: not yet") << "a 02-01 x, a 03-10 o"
                                                                << "03-10" << 50 << "";
        QTest::newRow("the older miss first") << "a 03-05 x, b 03-01 x"
                                              << "03-10" << 50 << "b a";
        QTest::newRow("a miss before a right of the same day") << "a 03-05 o, b 03-05 x"
                                                               << "03-10" << 50 << "b a";
        QTest::newRow("a miss before an older right") << "a 03-01 o, b 03-05 x"
                                                      << "03-10" << 50 << "b a";
        QTest::newRow("equal ones in the order of the file") << "b 03-05 x, a 03-05 x, c 03-05 x"
                                                             << "03-10" << 50 << "b a c";
        QTest::newRow("at most the limit, the most overdue") << "a 03-03 x, b 03-01 x, c 03-02 x"
                                                             << "03-10" << 2 << "b c";
    }
    void due_review_queue() {
        QFETCH(QString, history);
        QFETCH(QString, today);
        QFETCH(int, limit);
        QFETCH(QString, queue);
        TempWorkDir dir;
        DatedRecords r(today);
        write_history(r.records, history);
        const std::string before = read_file(records::RESULTS_FILE);
        DueReview s = DueReview::for_today(r.records, {}, static_cast<std::size_t>(limit));
        QCOMPARE(queue_of(s), queue);
        QCOMPARE(s.bar_length(), static_cast<int>(queue.isEmpty() ? 0 : queue.count(' ') + 1));
        QCOMPARE(s.next(), queue.isEmpty() ? Advance::Finished : Advance::Shown);
        QCOMPARE(read_file(records::RESULTS_FILE), before); // reading writes nothing
    }

    // A due word answered wrong comes back after the others until it is answered
    // right; every grade is logged with the word's newest record and today's stamp.
    void due_review_walk() {
        TempWorkDir dir;
        DatedRecords r(QStringLiteral("03-10"));
        write_history(r.records, QStringLiteral("a 03-01 x, b 03-03 x, c 03-05 x"));
        DueReview s = DueReview::for_today(r.records);
        QCOMPARE(review(s, QStringLiteral("xoxoo")), QStringLiteral("a b c a c"));
        QCOMPARE(s.correct_count(), 3LL);
        QCOMPARE(s.next(), Advance::Finished);
        const auto log = log_entries();
        QCOMPARE(log.size(), std::size_t(8));
        const char* words[] = {"a", "b", "c", "a", "c"};
        const bool right[] = {false, true, false, true, true};
        for (std::size_t i = 0; i < 5; ++i) {
            QCOMPARE(log[3 + i]["word_data"].dump(),
                     "{\"word\":\"" + std::string(words[i]) + "\",\"rank\":1}");
            QCOMPARE(log[3 + i]["correct"].get<bool>(), right[i]);
            QCOMPARE(log[3 + i]["timestamp"].get<std::string>(),
                     std::string("2025-03-10T20:00:00.000000"));
        }
        QVERIFY(!std::filesystem::exists(records::PROGRESS_FILE));
    }

    void due_review_of_a_damaged_file_throws() {
        TempWorkDir dir;
        dir.records.ensure_data_folder();
        const std::string text = R"([{"word_data": {"word": "a"}, "correct": true}])";
        write_file(records::RESULTS_FILE, text);
        QVERIFY_THROWS_EXCEPTION(records::RecordError, DueReview::for_today(dir.records));
        QVERIFY_THROWS_EXCEPTION(records::RecordError, DueCount::from_results(dir.records));
        QCOMPARE(read_file(records::RESULTS_FILE), text);
    }

    // The count of due words, and how one answer moves it without reading the file:
    // today (the 10th) and tomorrow. By hand from the published formulas: a first
    // right answer is due in 2 days, a first wrong one in 1, as is any lapse; right a
    // day after a first miss gives stability 1.89, due on the 12th; right two days
    // after a first right, 10.96.
    void due_count_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("tomorrow");
        QTest::newRow("a new word missed") << ""
                                           << "n x" << 0 << 0 << 1;
        QTest::newRow("a new word answered right") << ""
                                                   << "n o" << 0 << 0 << 0;
        QTest::newRow("a due word answered right") << "a 03-09 x"
                                                   << "a o" << 1 << 0 << 0;
        QTest::newRow("a due word answered wrong") << "a 03-09 x"
                                                   << "a x" << 1 << 0 << 1;
        QTest::newRow("a word not due answered wrong") << "a 03-08 o, b 03-09 o"
                                                       << "b x" << 1 << 1 << 2;
        QTest::newRow("every due word, right or wrong")
            << "a 03-01 x, b 03-02 x, c 03-03 o, d 03-04 o"
            << "" << 4 << 4 << 4;
        QTest::newRow("two answers") << "a 03-08 o, b 03-09 x, c 03-09 o"
                                     << "a o, b o" << 2 << 0 << 1;
        QTest::newRow("a word that is no text is not counted") << ""
                                                               << "7 x" << 0 << 0 << 0;
    }
    void due_count() {
        QFETCH(QString, history);
        QFETCH(QString, answers);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, tomorrow);
        TempWorkDir dir;
        DatedRecords r(QStringLiteral("03-10"));
        write_history(r.records, history);
        DueCount count = DueCount::from_results(r.records);
        QCOMPARE(count.count(), long(before));
        for (const QString& answer : answers.split(',', Qt::SkipEmptyParts)) {
            const QStringList part = answer.trimmed().split(' ');
            bool number = false;
            const int n = part[0].toInt(&number);
            const auto record =
                number ? records::WordRecord{{"word", n}, {"rank", 1}}
                       : records::WordRecord{{"word", part[0].toStdString()}, {"rank", 1}};
            count.answered(records::word_from(record), part[1] == "o",
                           *records::day_of("2025-03-10"));
        }
        QCOMPARE(count.count(), long(after));
        r.move_to(QStringLiteral("03-11"));
        QCOMPARE(count.count(), long(tomorrow));
    }

    // A grade moves the session's count on the day its answer was logged, even when
    // the clock has passed midnight by the time the count is read: missed at
    // 23:59:59.9 on the 10th, the word is due on the 11th, not the 12th.
    void due_count_takes_the_logged_day() {
        TempWorkDir dir;
        int calls = 0;
        records::Records r({}, {.clock = [&calls] {
                               return std::string(calls++ == 0 ? "2025-03-10T23:59:59.900000"
                                                               : "2025-03-11T00:00:00.100000");
                           }});
        NormalWalk s(words(1), r);
        s.count_due(DueCount::from_results(r));
        s.next();
        QVERIFY(graded_cleanly(s.grade(false)));
        QCOMPARE(s.due_count()->count(), 1L);
    }

    // Not logged: the word stays where it was, to be graded again.
    void review_grade_not_logged_keeps_the_queue() {
        TempWorkDir dir;
        std::filesystem::create_directories(records::RESULTS_FILE);
        ReviewSession s(words(2), dir.records);
        s.next();
        QVERIFY(!s.grade(true).logged);
        QCOMPARE(s.words().size(), std::size_t(2));
        QCOMPARE(s.index(), 0LL);
        QCOMPARE(s.correct_count(), 0LL);
    }
};

QTEST_GUILESS_MAIN(TestStudySessions)
#include "test_study_sessions.moc"
