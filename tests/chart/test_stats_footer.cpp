// What the statistics window shows beyond the daily chart: the cards due in the next
// 30 days, the table of what was kept, the days in a row; and a history of years
// drawn by month or year, zoomed, scrolled and saved.

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QDate>
#include <QLabel>
#include <QLineSeries>
#include <QScrollBar>
#include <QTest>

#include "app_support.h"
#include "chart_window.h"
#include "daily_chart.h"
#include "data_manager.h"
#include "due_forecast_panel.h"
#include "kept_panel.h"
#include "quiz_app.h"
#include "stats.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::chart;
using namespace pelmora::quiz;
using namespace pelmora::records;

using test_support::NoticeRecorder;
using test_support::TempDir;
using test_support::write_file;

namespace {

// Builds one log record as JSON by plain concatenation. Nothing is escaped, so word and time must
// hold no quotes or backslashes. A typed answer also carries a direction and the typed text, which
// is the word itself even when the answer is marked wrong.
std::string entry(const std::string& word, const std::string& time, bool correct,
                  bool typed = false) {
    std::string e = R"({"word_data": {"word": ")" + word + R"(", "meaning": "意味"}, "correct": )" +
                    (correct ? "true" : "false") + R"(, "timestamp": ")" + time + "\"";
    if (typed)
        e += R"(, "direction": "ja-en", "typed": ")" + word + "\"";
    return e + "}";
}

// The history that tests/records/test_kept_cards.cpp counts by hand, as the log.
std::string kept_history() {
    // k1 and k2 get a long run of correct answers, 20 each and 30 days apart, from 2020-01-01 to
    // 2021-07-24. All of k1's run is written before k2's, so the log is not in time order across
    // words.
    std::vector<std::string> e;
    for (const char* word : {"k1", "k2"})
        for (int i = 0; i < 20; ++i)
            e.push_back(entry(
                word,
                QDate(2020, 1, 1).addDays(30 * i).toString(Qt::ISODate).toStdString() + "T09:00:00",
                true));
    // Each row is word, time, "1" for correct, and "t" for a typed answer. The rows from
    // 2025-03-01 to 2025-03-06 leave no day without an answer, which gives the streak of 6 that
    // the test expects.
    const char* rows[][4] = {
        {"f", "2024-02-01T09:00:00", "1", ""},  {"f", "2024-02-05T09:00:00", "1", ""},
        {"e", "2024-06-01T09:00:00", "1", ""},  {"e", "2024-06-10T09:00:00", "1", ""},
        {"a", "2025-03-01T09:00:00", "1", ""},  {"k1", "2025-03-02T09:00:00", "1", ""},
        {"a", "2025-03-02T20:00:00", "0", "t"}, {"a", "2025-03-03T09:00:00", "1", ""},
        {"c", "2025-03-04T09:00:00", "1", ""},  {"b", "2025-03-05T09:00:00", "0", ""},
        {"b", "2025-03-05T09:10:00", "1", ""},  {"c", "2025-03-05T09:20:00", "1", ""},
        {"k2", "2025-03-05T10:00:00", "0", ""}, {"k2", "2025-03-05T10:05:00", "1", ""},
        {"b", "2025-03-06T09:00:00", "1", ""},  {"a", "2025-03-06T09:05:00", "0", "t"},
    };
    for (const auto& r : rows)
        e.push_back(entry(r[0], r[1], r[2][0] == '1', r[3][0] == 't'));
    std::string out = "[";
    // The text starts as "[", one character long, so a size above 1 means an entry is already
    // there and a comma is due.
    for (const std::string& x : e)
        out += (out.size() > 1 ? ",\n" : "") + x;
    return out + "]";
}

// Gives every word the same meaning that entry() writes, so the list and the log agree about each
// card.
messages::data_manager::WordList words_of(std::initializer_list<const char*> words) {
    messages::data_manager::WordList list;
    for (const char* w : words)
        list.push_back({{"word", w}, {"meaning", "意味"}, {"derivatives", {}}, {"example", "-"}});
    return list;
}

// A label shows its whole text: as wide as it asks and inside its window.
void check_fits(QLabel* label) {
    // A failed QVERIFY2 returns from this helper only. The test is marked as failed, but the
    // caller's loop goes on to its next label.
    QVERIFY2(label->isVisible(), qPrintable(label->text()));
    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
    // The label's rectangle is moved into window coordinates, because a label can have its full
    // size and still stick out past the window's edge.
    const QRect in_window(label->mapTo(label->window(), QPoint(0, 0)), label->size());
    QVERIFY2(label->window()->rect().contains(in_window), qPrintable(label->text()));
}

// Returns null when no chart window is visible; hidden ones are passed over. With several visible,
// the last in Qt's list is returned.
ChartWindow* only_chart_window() {
    ChartWindow* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<ChartWindow*>(w); c && c->isVisible())
            found = c;
    return found;
}

// One answer a day on each of `days` days up to 2025-03-06, every third wrong.
std::string daily_history(int days) {
    std::string out = "[";
    const QDate last(2025, 3, 6);
    for (int i = 0; i < days; ++i) {
        // With days = 3650, i = 0 gives 2015-03-10 and i = 3649 gives 2025-03-06. The wrong
        // answers are those at i = 0, 3, 6 and so on, so the oldest day is a wrong one.
        const QDate d = last.addDays(i - days + 1);
        out += (i ? ",\n" : "") +
               entry("apple", d.toString(Qt::ISODate).toStdString() + "T09:00:00", i % 3 != 0);
    }
    return out + "]";
}

} // namespace

// Each test writes its history into a fresh Dir, then has open_chart click through the real quiz
// window to the statistics, and checks the widgets found there. cleanup() takes the windows down
// after each test and each data row.
class TestStatsFooter : public QObject {
    Q_OBJECT

    // The records of a test, their clock at noon on 2025-03-06.
    struct Dir : TempDir {
        // The fixed clock falls on the last day of both histories, so the expected numbers do not
        // depend on the day the tests run. As a member, records is built after the TempDir base
        // and destroyed before it.
        records::Records records{{}, {.clock = [] {
                                     return std::string("2025-03-06T12:00:00.000001");
                                 }}};
    };

    // The results file must be written before this call, since the history is read on the way.
    // Returns null if no chart window appears or is exposed in time, so callers check the result
    // first.
    ChartWindow* open_chart(records::Records& records, messages::data_manager::WordList words) {
        root_ = make_root();
        quiz_ = new QuizApp(root_, std::move(words), records);
        root_->show();
        test_support::wait_for_history(); // the due count
        QTest::mouseClick(quiz_->stats_btn, Qt::LeftButton);
        // The click starts another read of the history, and the chart window is looked for only
        // once that is over.
        test_support::wait_for_history();
        ChartWindow* window = only_chart_window();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        QCoreApplication::processEvents();
        return window;
    }

    // A QPointer turns null if the widget is destroyed elsewhere, and the delete in cleanup() then
    // does nothing.
    QPointer<QWidget> root_;
    QuizApp* quiz_ = nullptr;

private slots:
    void initTestCase() { set_chart_font_family(); }
    void cleanup() {
        close_chart_windows();
        delete root_;
        // Objects given to deleteLater() wait for an event loop, which a test function does not
        // run. Sending the event here destroys them before the next test opens its own windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The counts of tests/records/test_kept_cards.cpp, and the first bar of the
    // forecast as the 📅 button counts today.
    void forecast_kept_and_streak_under_the_chart() {
        Dir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE, kept_history());
        // The word z has no answer in the history, so the list also covers a card never studied.
        ChartWindow* window =
            open_chart(dir.records, words_of({"a", "b", "c", "e", "f", "k1", "k2", "z"}));
        QVERIFY(window);
        QVERIFY(notices.shown.empty());
        QCOMPARE(window->chart_view->size(), QSize(1000, 500)); // the chart keeps its size

        auto* kept = window->findChild<KeptPanel*>();
        QVERIFY(kept);
        QCOMPARE(kept->streak_label->text(), "連続学習日数 6 日（最長 6 日）");
        // In each row the third cell adds up the first two: 2/3 and 1/2 make 3/5, which is 60.0%.
        // A dash stands where there were no answers, as opposed to 0.0% for answers that were all
        // wrong.
        const char* cells[5][3] = {
            {"50.0%（1/2）", "—", "50.0%（1/2）"},
            {"—", "0.0%（0/1）", "0.0%（0/1）"},
            {"66.7%（2/3）", "50.0%（1/2）", "60.0%（3/5）"},
            {"66.7%（2/3）", "50.0%（1/2）", "60.0%（3/5）"},
            {"75.0%（3/4）", "50.0%（1/2）", "66.7%（4/6）"},
        };
        for (std::size_t r = 0; r < 5; ++r)
            for (std::size_t c = 0; c < 3; ++c) {
                QLabel* cell = kept->cells[r][c];
                QVERIFY(cell);
                QCOMPARE(cell->text(), QString::fromUtf8(cells[r][c]));
                check_fits(cell);
            }
        check_fits(kept->streak_label);
        for (QLabel* label : kept->findChildren<QLabel*>())
            check_fits(label);

        auto* forecast = window->findChild<DueForecastPanel*>();
        QVERIFY(forecast);
        const QString due = quiz_->due_btn->text(); // "📅 今日の復習 (N)"
        // Takes the text between the brackets, so "(12)" gives 12. toLong() gives 0 for anything
        // that is not a number, so the next check also catches a button without its count.
        const long today = due.section(u'(', 1).section(u')', 0, 0).toLong();
        QVERIFY2(today > 0, qPrintable(due));
        QCOMPARE(forecast->forecast().total(0), today);
        QCOMPARE(forecast->forecast().recognised.size(), 30u);
        long week = 0;
        // The seven days include today: indexes 0 to 6.
        for (std::size_t i = 0; i < 7; ++i)
            week += forecast->forecast().total(i);
        QCOMPARE(forecast->summary_label->text(),
                 QStringLiteral("今日 %1 枚　明日 %2 枚　7日間で %3 枚")
                     .arg(today)
                     .arg(forecast->forecast().total(1))
                     .arg(week));
        for (QLabel* label : forecast->findChildren<QLabel*>())
            check_fits(label);
        // Today's bar, the tallest, in the colours of its kinds.
        const QImage bars = forecast->bars->grab().toImage();
        // Only the left fifteenth of the picture is searched, the width of two out of 30 equal
        // slots. The colours must match exactly, so blended edge pixels do not count, and either
        // of the two kinds is enough.
        int coloured = 0;
        for (int y = 0; y < bars.height(); ++y)
            for (int x = 0; x < bars.width() / 15; ++x) {
                const QColor c = bars.pixelColor(x, y);
                coloured += c == QColor(70, 130, 180) ||
                            c == QColor(147, 112, 219); // steel blue, medium purple
            }
        QVERIFY2(coloured > 50, qPrintable(QString::number(coloured)));

        // Made as narrow as the window lets itself be, every text still shows whole.
        window->resize(window->minimumSizeHint().width(), window->height());
        // The window system may apply a resize later, so the width is polled; the events processed
        // next let the layout settle before labels are measured.
        QTRY_COMPARE(window->width(), window->minimumSizeHint().width());
        QCoreApplication::processEvents();
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible())
                check_fits(label);
    }

    // Qt Test runs the test once for each row here. The column names and types must match its
    // QFETCH lines, and the span travels as an int.
    void long_history_by_month_or_year_zoomed_and_saved_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("columns");
        // Up to 2025-03-06: from 2015-03-10, 121 months; from 1997-10-20, 29 years.
        QTest::newRow("ten years") << 3650 << int(ColumnSpan::Month) << 121;
        QTest::newRow("10,000 days") << 10000 << int(ColumnSpan::Year) << 29;
    }
    void long_history_by_month_or_year_zoomed_and_saved() {
        QFETCH(int, days);
        QFETCH(int, span);
        QFETCH(int, columns);
        Dir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE, daily_history(days));
        ChartWindow* window = open_chart(dir.records, words_of({"apple"}));
        QVERIFY(window);
        DailyChart* chart = window->chart();
        QTRY_COMPARE(window->chart_view->size(), QSize(1000, 500));
        QCOMPARE(int(chart->span()), span);
        QCOMPARE(chart->shown_count(), columns);
        QCOMPARE(chart->day_count(), days);
        // Qt Charts holds the columns shown, no more.
        auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
        // Relies on the chart adding its bars first and its line second. Both pointers are used
        // again after zooming, so the chart has to refill these series and not replace them.
        auto* line = qobject_cast<QLineSeries*>(chart->series()[1]);
        QCOMPARE(bars->barSets()[0]->count(), columns);
        QCOMPARE(line->count(), columns);
        QCOMPARE(chart->day_labels.size(), columns);
        // The history has one answer a day, so the columns must add up to the number of days; a
        // day lost or counted twice in the grouping would show here.
        long long answers = 0;
        for (int i = 0; i < columns; ++i)
            answers += static_cast<long long>(bars->barSets()[0]->at(i));
        QCOMPARE(answers, days);
        QCOMPARE(chart->title(),
                 span == int(ColumnSpan::Month) ? "月別の解答数と正解率" : "年別の解答数と正解率");

        // Saved as shown, grouped.
        const QImage grouped = window->chart_view->grab().toImage();
        QVERIFY(window->save_png(QStringLiteral("grouped.png")));
        QImage saved;
        QVERIFY(saved.load(QStringLiteral("grouped.png"), "PNG"));
        // Both pictures are brought to one pixel format, so that only their visible colours are
        // compared and not how the PNG was stored.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 grouped.convertToFormat(QImage::Format_RGB32));

        // A closer look: the last 30 days, a column each, then along them.
        QTest::keyClick(window, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(chart->span(), ColumnSpan::Day);
        // Days are counted from 0, so for 3650 days the view starts at 3620. That is also the
        // scroll bar's maximum, the last place where 30 days still fit.
        QCOMPARE(chart->first_shown(), days - 30);
        QCOMPARE(bars->barSets()[0]->count(), 30);
        QCOMPARE(window->day_scroll->maximum(), days - 30);
        window->day_scroll->setFocus();
        QTest::keyClick(window->day_scroll, Qt::Key_Home);
        QCOMPARE(chart->first_shown(), 0);
        // One page is the 30 days in view, so the next page begins where the first ended.
        QTest::keyClick(window->day_scroll, Qt::Key_PageDown);
        QCOMPARE(chart->first_shown(), 30);
        QCOMPARE(chart->day_labels.size(), 30);
        // Day 30 counted from the oldest is 30 - days + 1 from the last. For 3650 days that is
        // 3619 days before 2025-03-06, or 2015-04-09.
        QCOMPARE(chart->day_labels[0]->text(),
                 QDate(2025, 3, 6).addDays(31 - days).toString(Qt::ISODate));
        QCOMPARE(line->count(), 30);
        // Alt+A shows the whole history again, in the same grouping as at the start, and with
        // nothing left to scroll the bar is hidden.
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(int(chart->span()), span);
        QCOMPARE(chart->shown_count(), columns);
        QVERIFY(!window->day_scroll->isVisible());
    }
};

// Supplies main() with a QApplication. The test class is declared in this source file, so its moc
// output has to be included here, after the class.
QTEST_MAIN(TestStatsFooter)
#include "test_stats_footer.moc"
