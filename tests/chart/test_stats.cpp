// The statistics button of the normal window and the chart windows it opens,
// checked on the chart's objects and on the chart as drawn.

#include <map>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QValueAxis>

#include "app_support.h"
#include "chart_window.h"
#include "daily_chart.h"
#include "data_manager.h"
#include "day_columns.h"
#include "known_words.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "stats.h"
#include "test_support.h"
#include "write_fault.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::chart;
using namespace pelmora::quiz;
using namespace pelmora::records;

namespace fs = std::filesystem;
using test_support::NoticeRecorder;
using test_support::read_file;
using test_support::TempWorkDir;
using test_support::write_file;
using test_support::WriteFault;

namespace {

// "skyblue" and "orange" by their values in X11's colour table.
const QColor SKYBLUE(135, 206, 235);
const QColor ORANGE(255, 165, 0);
const char* const UNREADABLE = "学習記録を読み込めませんでした（記録ファイルは変更していません）。";

messages::data_manager::WordList some_words() {
    messages::data_manager::WordList words;
    for (const char* w : {"apple", "borrow", "candle"})
        words.push_back({{"word", w}, {"meaning", "意味"}, {"derivatives", {}}, {"example", "-"}});
    return words;
}

// `right` right answers and `wrong` wrong ones on `day`.
std::string day_entries(const QString& day, int right, int wrong) {
    std::string out;
    for (int i = 0; i < right + wrong; ++i)
        out += std::string(out.empty() ? "" : ",\n") +
               R"({"word_data": {"word": "apple"}, "correct": )" + (i < right ? "true" : "false") +
               R"(, "timestamp": ")" + day.toStdString() + "T12:00:00.000001\"}";
    return out;
}

// Every entry of the data folder: name, time of last change and content.
std::map<std::string, std::string> data_folder_state() {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(messages::data_manager::DATA_FOLDER))
        state[entry.path().filename().string()] =
            std::to_string(entry.last_write_time().time_since_epoch().count()) + "\n" +
            read_file(entry.path());
    return state;
}

QList<ChartWindow*> chart_windows() {
    QList<ChartWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* chart = qobject_cast<ChartWindow*>(w); chart && chart->isVisible())
            found << chart;
    return found;
}

bool close_to(QRgb pixel, const QColor& colour, int tolerance = 24) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Whether `colour` is drawn at `at` or a pixel next to it.
bool drawn_near(const QImage& image, QPointF at, const QColor& colour) {
    const QPoint p = at.toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) &&
                close_to(image.pixel(p.x() + dx, p.y() + dy), colour))
                return true;
    return false;
}

// The pixels of `colour` in `area`, and the largest distance of one from `from`.
struct ColourSpread {
    int count = 0;
    double farthest = 0;
};
ColourSpread spread(const QImage& image, const QRect& area, const QColor& colour, QPointF from) {
    ColourSpread s;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (close_to(image.pixel(x, y), colour)) {
                ++s.count;
                s.farthest = std::max(s.farthest, QLineF(from, QPointF(x, y)).length());
            }
    return s;
}

// The tool bar's choice of zoom: a span of days (0 for all) and its action.
struct Zoom {
    int span;
    const char* name;

    static const char* name_of(int span) {
        return span == 30 ? "zoom_30_action" : span == 90 ? "zoom_90_action" : "zoom_all_action";
    }
};

// A made-up history of `count` study days from Monday 2020-01-06 with a day off every
// seventh day; the answers and the share right vary from day to day. Its columns at
// each span (day, week from Monday, month, year) are counted here from the dates.
struct Columns {
    QStringList labels;
    QList<qreal> totals;
    QList<qreal> rates; // percent right, not rounded
};
struct History {
    std::string json;
    QStringList days;
    QList<qreal> totals;
    QList<QPointF> rates; // at the day's place on the chart
    std::array<Columns, 4> spans;

    const Columns& at(ColumnSpan span) const { return spans[static_cast<std::size_t>(span)]; }
};
History history(int count) {
    History h;
    std::string entries;
    std::array<QList<qreal>, 4> rights;
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2020, 1, 6).addDays(i + i / 6);
        const QString day = date.toString(Qt::ISODate);
        const int total = 2 + i * 7 % 9;
        const int right = i * 5 % (total + 1);
        entries += (entries.empty() ? "" : ",\n") + day_entries(day, right, total - right);
        h.days << day;
        h.totals << total;
        h.rates << QPointF(i, std::round(1000.0 * right / total) / 10);
        const QString keys[] = {day, date.addDays(1 - date.dayOfWeek()).toString(Qt::ISODate),
                                date.toString("yyyy-MM"), date.toString("yyyy")};
        for (std::size_t s = 0; s < 4; ++s) {
            Columns& c = h.spans[s];
            if (c.labels.isEmpty() || c.labels.back() != keys[s]) {
                c.labels << keys[s];
                c.totals << 0;
                rights[s] << 0;
            }
            c.totals.back() += total;
            rights[s].back() += right;
        }
    }
    for (std::size_t s = 0; s < 4; ++s)
        for (qsizetype k = 0; k < h.spans[s].totals.size(); ++k)
            h.spans[s].rates << 100.0 * rights[s][k] / h.spans[s].totals[k];
    h.json = "[" + entries + "]";
    return h;
}

// The span whose columns each get at least 4 pixels of `width`, finest first.
ColumnSpan span_fitting(const History& h, qreal width) {
    for (const ColumnSpan span : {ColumnSpan::Day, ColumnSpan::Week, ColumnSpan::Month})
        if (h.at(span).labels.size() * 4 <= width)
            return span;
    return ColumnSpan::Year;
}

// What the axis under the columns says a column is.
QString axis_title_of(ColumnSpan span) {
    switch (span) {
    case ColumnSpan::Week:
        return QStringLiteral("週（月曜始まり）");
    case ColumnSpan::Month:
        return QStringLiteral("月");
    case ColumnSpan::Year:
        return QStringLiteral("年");
    default:
        return QStringLiteral("日付");
    }
}

// The area two shapes share.
double shared_area(const QPolygonF& a, const QPolygonF& b) {
    const QPolygonF common = a.intersected(b);
    double twice = 0;
    for (qsizetype i = 0; i < common.size(); ++i) {
        const QPointF p = common[i];
        const QPointF q = common[(i + 1) % common.size()];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(twice) / 2;
}

// A day label as drawn: its day's place and the turned rectangle of its text.
struct DrawnLabel {
    int day;
    QPolygonF shape;
};
QList<DrawnLabel> drawn_labels(QGraphicsScene* scene, const QStringList& days) {
    QList<DrawnLabel> labels;
    for (QGraphicsItem* item : scene->items()) {
        auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
        if (text && text->isVisible())
            labels.push_back({static_cast<int>(days.indexOf(text->text())),
                              text->mapToScene(text->boundingRect())});
    }
    std::sort(labels.begin(), labels.end(),
              [](const DrawnLabel& a, const DrawnLabel& b) { return a.day < b.day; });
    return labels;
}

// Lets the chart fit a new size or a new stretch of days before it is looked at.
bool settle(ChartWindow* window) {
    QCoreApplication::processEvents();
    if (!QTest::qWaitFor(
            [&] { return window->chart()->size().toSize() == window->chart_view->size(); }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class TestStats : public QObject {
    Q_OBJECT

private:
    QPointer<QWidget> root_;

    QuizApp* open_quiz(records::Records& records,
                       messages::data_manager::WordList words = some_words()) {
        root_ = make_root();
        auto* quiz = new QuizApp(root_, std::move(words), records);
        root_->show();
        return quiz;
    }

    // Presses the statistics button and returns the one chart window it opened.
    ChartWindow* open_chart(QuizApp* quiz) {
        const QList<ChartWindow*> before = chart_windows();
        QTest::mouseClick(quiz->stats_btn, Qt::LeftButton);
        test_support::wait_for_history();
        QList<ChartWindow*> added = chart_windows();
        added.removeIf([&](ChartWindow* w) { return before.contains(w); });
        if (added.size() != 1)
            return nullptr;
        ChartWindow* window = added[0];
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        QCoreApplication::processEvents(); // lays the chart out
        return window;
    }

    // The labels of the days shown: the first and the last among them, the others
    // at even steps from the first; none overlaps another or leaves the window, each
    // under its bar; and one more label would overlap.
    void check_labels(ChartWindow* window, const QStringList& days) {
        DailyChart* chart = window->chart();
        QAbstractSeries* bars = chart->series()[0];
        // The series hold the columns shown only, from place 0 on.
        const int first = static_cast<int>(chart->first_shown());
        const auto place = [first](int column) {
            return qreal(column - first);
        };
        const int last = first + static_cast<int>(chart->shown_count()) - 1;
        const QList<DrawnLabel> labels = drawn_labels(window->chart_view->scene(), days);
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.front().day, first);
        QCOMPARE(labels.back().day, last);
        const int step = labels.size() > 1 ? labels[1].day - labels[0].day : 1;
        for (qsizetype k = 1; k < labels.size(); ++k) {
            const int gap = labels[k].day - labels[k - 1].day;
            if (k + 1 < labels.size())
                QCOMPARE(gap, step);
            else
                QVERIFY2(gap >= step && gap < 2 * step, qPrintable(QString::number(gap)));
        }
        const QRectF view(window->chart_view->rect());
        for (qsizetype k = 0; k < labels.size(); ++k) {
            const DrawnLabel& label = labels[k];
            const QRectF box = label.shape.boundingRect();
            QVERIFY2(view.contains(box), qPrintable(days[label.day]));
            QVERIFY(box.top() > chart->plotArea().bottom());
            const qreal bar_x = chart->mapToPosition(QPointF(place(label.day), 0), bars).x();
            QVERIFY2(qAbs(box.center().x() - bar_x) < 1, qPrintable(days[label.day]));
            for (qsizetype j = k + 1; j < labels.size(); ++j)
                QVERIFY2(shared_area(label.shape, labels[j].shape) < 0.01,
                         qPrintable(days[label.day] + " / " + days[labels[j].day]));
        }
        if (step > 1) {
            const qreal pitch = chart->mapToPosition(QPointF(1, 0), bars).x() -
                                chart->mapToPosition(QPointF(0, 0), bars).x();
            const QPolygonF closer = labels[0].shape.translated((step - 1) * pitch, 0);
            QVERIFY2(shared_area(labels[0].shape, closer) > 0.01, "room for more labels");
        }
    }

    // The axis title of the columns, as drawn: once, below the plot area and every date,
    // around the plot's middle, inside the window.
    void check_axis_title(ChartWindow* window) {
        DailyChart* chart = window->chart();
        QList<QRectF> titles;
        for (QGraphicsItem* item : window->chart_view->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && text->toPlainText() == axis_title_of(chart->span()) &&
                text->defaultTextColor().alpha() > 0)
                titles << text->sceneBoundingRect();
        }
        QCOMPARE(titles.size(), 1);
        const QRectF title = titles[0];
        const QRectF plot = chart->plotArea();
        const QString where = QStringLiteral("title at (%1, %2), plot (%3, %4)–(%5, %6)")
                                  .arg(title.left())
                                  .arg(title.top())
                                  .arg(plot.left())
                                  .arg(plot.top())
                                  .arg(plot.right())
                                  .arg(plot.bottom());
        QVERIFY2(QRectF(window->chart_view->rect()).contains(title), qPrintable(where));
        QVERIFY2(qAbs(title.center().x() - plot.center().x()) < 0.1 * plot.width(),
                 qPrintable(where));
        for (QGraphicsSimpleTextItem* label : chart->day_labels)
            if (label->isVisible())
                QVERIFY2(title.top() >= label->sceneBoundingRect().bottom() - 0.01,
                         qPrintable(where));
        QVERIFY2(title.top() > plot.bottom(), qPrintable(where));
    }

    // Every column of the stretch shown has its bar and its point on the screen.
    void check_days_drawn(ChartWindow* window, const History& h) {
        DailyChart* chart = window->chart();
        QAbstractSeries* bars = chart->series()[0];
        QAbstractSeries* line = chart->series()[1];
        const Columns& c = h.at(chart->span());
        const QImage image = window->chart_view->grab().toImage();
        const qsizetype first = chart->first_shown();
        for (qsizetype i = first; i < first + chart->shown_count(); ++i) {
            const qreal x = qreal(i - first);
            bool bar = false;
            for (const qreal dx : {-0.15, 0.15})
                for (const qreal height : {0.3, 0.6})
                    bar = bar || drawn_near(image,
                                            chart->mapToPosition(
                                                QPointF(x + dx, c.totals[i] * height), bars),
                                            SKYBLUE);
            QVERIFY2(bar, qPrintable(c.labels[i]));
            QVERIFY2(drawn_near(image, chart->mapToPosition(QPointF(x, c.rates[i]), line), ORANGE),
                     qPrintable(c.labels[i]));
        }
    }

    // The series hold exactly the columns shown: their sums and shares, as counted
    // from the history's dates.
    void check_columns_held(DailyChart* chart, const History& h) {
        auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
        auto* line = qobject_cast<QLineSeries*>(chart->series()[1]);
        QVERIFY(bars && line);
        const Columns& c = h.at(chart->span());
        const qsizetype first = chart->first_shown();
        QBarSet* set = bars->barSets()[0];
        QCOMPARE(set->count(), chart->shown_count());
        QCOMPARE(line->count(), chart->shown_count());
        for (qsizetype i = 0; i < chart->shown_count(); ++i) {
            QCOMPARE(set->at(i), c.totals[first + i]);
            QCOMPARE(line->at(i).x(), qreal(i));
            QVERIFY2(qAbs(line->at(i).y() - c.rates[first + i]) <= 0.05 + 1e-9,
                     qPrintable(c.labels[first + i]));
        }
    }

private slots:
    void initTestCase() { set_chart_font_family(); }

    void cleanup() {
        close_chart_windows();
        delete root_;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stats_button_without_results_file_shows_notice_and_creates_nothing_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no data folder") << false;
        QTest::newRow("data folder, no results file") << true;
    }
    void stats_button_without_results_file_shows_notice_and_creates_nothing() {
        QFETCH(bool, folder);
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* quiz = open_quiz(dir.records);
        fs::remove_all(messages::data_manager::DATA_FOLDER); // the window made it as it opened
        if (folder)
            fs::create_directory(messages::data_manager::DATA_FOLDER);

        QTest::mouseClick(quiz->stats_btn, Qt::LeftButton);
        test_support::wait_for_history();

        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Information);
        QCOMPARE(notices.shown[0].title, "統計");
        QCOMPARE(notices.shown[0].text, "まだ記録がありません。");
        QVERIFY(chart_windows().isEmpty());
        QCOMPARE(fs::exists(messages::data_manager::DATA_FOLDER), folder);
        if (folder) // not even a lock file
            QVERIFY(fs::is_empty(messages::data_manager::DATA_FOLDER));
    }

    void stats_button_damaged_file_shows_error_and_no_chart_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // Cut short after its 18 characters: reading stopped at the end, column 19.
        QTest::newRow("not JSON")
            << QByteArray("[{\"correct\": true,")
            << QString(
                   "学習記録を読み込めませんでした。学習記録 Pelmora_data/quiz_results.json は 1 "
                   "行 19 文字目で読み込みが止まりました（JSON "
                   "として正しくありません）。ファイルは変更せず、そのまま残しています。");
        QTest::newRow("entry without timestamp")
            << QByteArray(R"([{"correct": false}])") << QString(UNREADABLE);
    }
    void stats_button_damaged_file_shows_error_and_no_chart() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE, text.toStdString());
        QuizApp* quiz = open_quiz(dir.records);

        QTest::mouseClick(quiz->stats_btn, Qt::LeftButton);
        test_support::wait_for_history();

        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, "エラー");
        QCOMPARE(QString::fromStdString(notices.shown[0].text), message);
        QVERIFY(chart_windows().isEmpty());
        QCOMPARE(QByteArray::fromStdString(read_file(messages::data_manager::RESULTS_FILE)), text);
    }

    void known_word_counts_under_the_chart_data() {
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QStringList>("legends"); // empty: the counts cannot be made

        // Stabilities from the committed ts-fsrs table: after a long gap then right,
        // 211.3 days (known); five rights on five days, 20.65 (being learned, just
        // under 21); one wrong, 0.212. "zebra" is not in the list and counts nowhere.
        const auto entry = [](const char* word, bool correct, const char* when) {
            return test_support::log_entry_line(word, correct, when);
        };
        std::string log = "[" + entry("apple", true, "2024-01-10T09:00:00") + ",\n" +
                          entry("zebra", true, "2024-01-10T09:00:00") + ",\n" +
                          entry("apple", true, "2024-01-13T09:00:00") + ",\n" +
                          entry("zebra", true, "2024-01-13T09:00:00") + ",\n" +
                          entry("dove", false, "2025-01-01T09:00:00");
        for (const char* day :
             {"2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04", "2025-01-05"})
            log += ",\n" + entry("borrow", true, (std::string(day) + "T09:00:00").c_str());
        log += ",\n" + entry("apple", true, "2025-02-20T09:00:00") + ",\n" +
               entry("zebra", true, "2025-02-20T09:00:00");
        QTest::newRow("known, learning, never")
            << QByteArray((log + "]").c_str())
            << QStringList{"覚えた 1 語", "学習中 2 語", "未回答 1 語"};
        QTest::newRow("nothing answered yet")
            << QByteArray("[]") << QStringList{"覚えた 0 語", "学習中 0 語", "未回答 4 語"};
        // The daily tally needs no word; the counts do.
        QTest::newRow("an answer without its word")
            << QByteArray(
                   (log + R"(, {"correct": true, "timestamp": "2025-02-21T09:00:00"}])").c_str())
            << QStringList{};
    }
    void known_word_counts_under_the_chart() {
        QFETCH(QByteArray, results);
        QFETCH(QStringList, legends);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE, results.toStdString());
        messages::data_manager::WordList words = some_words();
        words.push_back(
            {{"word", "dove"}, {"meaning", "鳩"}, {"derivatives", {}}, {"example", "-"}});
        QuizApp* quiz = open_quiz(dir.records, words);

        ChartWindow* window = open_chart(quiz);
        QVERIFY(window);
        QVERIFY(notices.shown.empty());
        QTRY_COMPARE(window->chart_view->size(), QSize(1000, 500)); // the chart keeps its size
        QCOMPARE(QByteArray::fromStdString(read_file(messages::data_manager::RESULTS_FILE)),
                 results);

        auto* panel = window->findChild<KnownWordsPanel*>();
        if (legends.isEmpty()) {
            QVERIFY(!panel);
            auto* missing = window->findChild<QLabel*>("known_words_missing");
            QVERIFY(missing && missing->isVisible());
            QCOMPARE(missing->text(), "学習記録に単語の分からない解答があるため、覚えた単語の数は"
                                      "表示できません。");
            return;
        }
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->findChild<QLabel*>("known_words_heading")->text(), "単語の定着（全 4 語）");
        const QList<QLabel*> labels{panel->known_label, panel->learning_label, panel->never_label};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(labels[i]->accessibleName(), legends[i]);
            QVERIFY(labels[i]->text().endsWith(legends[i]));
            QVERIFY(labels[i]->width() >= labels[i]->sizeHint().width()); // not clipped
        }
        QCOMPARE(panel->bar->accessibleDescription(), legends.join("、"));

        // The bar as drawn: each part's share of the width in its colour.
        const QImage bar = panel->bar->grab().toImage();
        const int y = bar.height() / 2;
        const auto count = [](const QString& legend) {
            return legend.section(' ', 1, 1).toInt();
        };
        const int known = count(legends[0]), learning = count(legends[1]);
        const double w = bar.width() / 4.0;
        const QList<std::pair<double, QColor>> parts{
            {known * w, QColor(46, 139, 87)},              // sea green
            {(known + learning) * w, QColor(255, 215, 0)}, // gold
            {4 * w, QColor(211, 211, 211)}};               // light gray
        double from = 0;
        for (const auto& [to, colour] : parts) {
            if (to - from >= 4) // a part several pixels wide, checked inside its edges
                for (int x = int(from) + 1; x < int(to) - 1; ++x)
                    QVERIFY2(close_to(bar.pixel(x, y), colour, 2), qPrintable(QString::number(x)));
            from = to;
        }
    }

    void stats_button_draws_a_bar_and_a_point_per_day_data() {
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QList<qreal>>("totals");
        QTest::addColumn<QList<qreal>>("rates");
        QTest::addColumn<QStringList>("labelled"); // at the first width; all days when wider
        QTest::addColumn<qreal>("count_step");     // between the answer-count axis's ticks

        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << QList<qreal>{}
                                     << QList<qreal>{} << QStringList{} << 1.0;
        QTest::newRow("one day") << QByteArray(
                                        ("[" + day_entries("2024-05-01", 1, 3) + "]").c_str())
                                 << QStringList{"2024-05-01"} << QList<qreal>{4}
                                 << QList<qreal>{25.0} << QStringList{"2024-05-01"} << 1.0;
        QTest::newRow("unsorted days, a week apart")
            << QByteArray(("[" + day_entries("2024-05-08", 3, 0) + ",\n" +
                           day_entries("2024-05-01", 1, 15) + ",\n" +
                           day_entries("2024-05-02", 0, 3) + "]")
                              .c_str())
            << QStringList{"2024-05-01", "2024-05-02", "2024-05-08"} << QList<qreal>{16, 3, 3}
            << QList<qreal>{6.2, 0.0, 100.0}
            << QStringList{"2024-05-01", "2024-05-02", "2024-05-08"}
            << 5.0; // not 2.5: counts are whole

        // More days than can all be labelled at the window's first width: every other
        // day from the first, and the last; all days once the window is wider.
        std::string many;
        QStringList days;
        QList<qreal> totals, rates;
        for (int i = 0; i < 40; ++i) {
            const QString day = QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate);
            many += (many.empty() ? "" : ",\n") + day_entries(day, 1, 1);
            days << day;
            totals << 2;
            rates << 50.0;
        }
        QStringList every_other;
        for (int i = 0; i < 38; i += 2)
            every_other << days[i];
        every_other << days.back();
        QTest::newRow("forty days") << QByteArray(("[" + many + "]").c_str()) << days << totals
                                    << rates << every_other << 1.0;
    }
    void stats_button_draws_a_bar_and_a_point_per_day() {
        QFETCH(QByteArray, results);
        QFETCH(QStringList, days);
        QFETCH(QList<qreal>, totals);
        QFETCH(QList<qreal>, rates);
        QFETCH(QStringList, labelled);
        QFETCH(qreal, count_step);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE, results.toStdString());
        QuizApp* quiz = open_quiz(dir.records);

        ChartWindow* window = open_chart(quiz);
        QVERIFY(window);
        QVERIFY(notices.shown.empty());
        QCOMPARE(window->chart_view->size(), QSize(1000, 500));
        QChart* chart = window->chart_view->chart();
        QCOMPARE(chart->title(), "日別の解答数と正解率");
        QVERIFY(!chart->legend()->isVisible());

        // The series.
        QCOMPARE(chart->series().size(), 2);
        auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
        auto* line = qobject_cast<QLineSeries*>(chart->series()[1]); // drawn over the bars
        QVERIFY(bars && line);
        QCOMPARE(bars->barSets().size(), 1);
        QBarSet* set = bars->barSets()[0];
        QList<qreal> heights;
        for (int i = 0; i < set->count(); ++i)
            heights << set->at(i);
        QCOMPARE(heights, totals);
        QCOMPARE(set->color(), SKYBLUE);
        QList<QPointF> points;
        for (int i = 0; i < rates.size(); ++i)
            points << QPointF(i, rates[i]);
        QCOMPARE(line->points(), points);
        QCOMPARE(line->color(), ORANGE);
        QVERIFY(line->pointsVisible());

        // The axes: days at the bottom, totals at the left, rates at the right.
        auto* day_axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(day_axis);
        QCOMPARE(day_axis->alignment(), Qt::AlignBottom);
        QCOMPARE(day_axis->titleText(), "日付");
        QCOMPARE(day_axis->labelsAngle(), -45);
        QCOMPARE(chart->axes(Qt::Horizontal, line), QList<QAbstractAxis*>{day_axis});
        const auto total_axes = chart->axes(Qt::Vertical, bars);
        const auto rate_axes = chart->axes(Qt::Vertical, line);
        QCOMPARE(total_axes.size(), 1);
        QCOMPARE(rate_axes.size(), 1);
        const struct {
            QAbstractAxis* axis;
            Qt::Alignment side;
            QString title;
            QColor colour;
        } vertical[] = {{total_axes[0], Qt::AlignLeft, "解答数", SKYBLUE},
                        {rate_axes[0], Qt::AlignRight, "正解率（％）", ORANGE}};
        for (const auto& v : vertical) {
            QCOMPARE(v.axis->alignment(), v.side);
            QCOMPARE(v.axis->titleText(), v.title);
            QCOMPARE(v.axis->titleBrush().color(), v.colour);
            QCOMPARE(v.axis->labelsColor(), v.colour);
            QCOMPARE(v.axis->linePenColor(), day_axis->linePenColor()); // ticks keep theirs
        }
        // Whole numbers on the answer-count axis, labelled without a fraction.
        auto* count_axis = qobject_cast<QValueAxis*>(total_axes[0]);
        QVERIFY(count_axis);
        QCOMPARE(count_axis->tickInterval(), count_step);
        QCOMPARE(count_axis->labelFormat(), QStringLiteral("%.0f"));

        // As drawn: the days' labels, turned, under their bars and inside the window,
        // also after the window is resized.
        const auto check_day_labels = [&](const QStringList& expected) {
            QStringList labels;
            for (QGraphicsItem* item : window->chart_view->scene()->items()) {
                auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                if (!text || !text->isVisible())
                    continue;
                labels << text->text();
                QCOMPARE(text->rotation(), -45.0);
                const QRectF box = text->sceneBoundingRect();
                QVERIFY2(QRectF(window->chart_view->rect()).contains(box),
                         qPrintable(text->text()));
                QVERIFY(box.top() > chart->plotArea().bottom());
                const int day = static_cast<int>(days.indexOf(text->text()));
                const qreal bar_x = chart->mapToPosition(QPointF(day, 0), bars).x();
                QVERIFY2(qAbs(box.center().x() - bar_x) < 1, qPrintable(text->text()));
            }
            labels.sort();
            QCOMPARE(labels, expected);
        };
        check_day_labels(labelled);
        if (QTest::currentTestFailed())
            return;
        const QSize original = window->size();
        window->resize(1300, 700);
        QTRY_COMPARE(window->chart_view->chart()->size().toSize(), window->chart_view->size());
        QCoreApplication::processEvents();
        check_day_labels(days);
        if (QTest::currentTestFailed())
            return;
        window->resize(original);
        QTRY_COMPARE(window->chart_view->size(), QSize(1000, 500));
        QCoreApplication::processEvents();

        // As drawn: the bars, the points and the line between them.
        const QImage image = window->chart_view->grab().toImage();
        const QRect plot = chart->plotArea().toRect();
        for (int i = 0; i < days.size(); ++i) {
            const QPointF in_bar = chart->mapToPosition(QPointF(i - 0.15, totals[i] * 0.75), bars);
            QVERIFY2(drawn_near(image, in_bar, SKYBLUE), qPrintable(days[i]));
            const QPointF point = chart->mapToPosition(points[i], line);
            QVERIFY2(drawn_near(image, point, ORANGE), qPrintable(days[i]));
            if (i + 1 < days.size()) {
                const QPointF next = chart->mapToPosition(points[i + 1], line);
                QVERIFY2(drawn_near(image, (point + next) / 2, ORANGE), qPrintable(days[i]));
            }
        }
        if (days.isEmpty()) {
            QCOMPARE(spread(image, plot, SKYBLUE, {}).count, 0);
            QCOMPARE(spread(image, plot, ORANGE, {}).count, 0);
        }
        if (days.size() == 1) {
            // A single circle and no line.
            const ColourSpread circle =
                spread(image, plot, ORANGE, chart->mapToPosition(points[0], line));
            QVERIFY(circle.count > 0);
            QVERIFY2(circle.farthest <= 6, qPrintable(QString::number(circle.farthest)));
        }
    }

    // However many days, the dates drawn never overlap, the first and the last column
    // are labelled, and every column keeps its bar and point: at every zoom and at a
    // narrow and a wide window. All of a long history is shown by week or month, each
    // column a few pixels wide; a closer look shows days.
    void day_labels_fit_without_overlap_every_day_drawn_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("zooms"); // the spans offered; 0 for all days
        QTest::addColumn<int>("grouped");      // what a column of すべて stands for
        for (const int width : {1000, 640}) {
            const QString w = QStringLiteral(", %1 px").arg(width);
            QTest::newRow(qPrintable("14 days" + w))
                << 14 << width << QList<int>{} << int(ColumnSpan::Day);
            QTest::newRow(qPrintable("60 days" + w))
                << 60 << width << QList<int>{30, 0} << int(ColumnSpan::Day);
            QTest::newRow(qPrintable("400 days" + w))
                << 400 << width << QList<int>{30, 90, 0} << int(ColumnSpan::Week);
            QTest::newRow(qPrintable("450 days" + w))
                << 450 << width << QList<int>{30, 90, 0} << int(ColumnSpan::Week);
            // 250 weeks need 1,000 pixels; 58 months fit either width.
            QTest::newRow(qPrintable("1500 days" + w))
                << 1500 << width << QList<int>{30, 90, 0} << int(ColumnSpan::Month);
        }
    }
    void day_labels_fit_without_overlap_every_day_drawn() {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QList<int>, zooms);
        QFETCH(int, grouped);
        TempWorkDir dir;
        NoticeRecorder notices;
        const History h = history(count);
        write_file(messages::data_manager::RESULTS_FILE, h.json);
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);
        window->resize(width, window->height());
        QVERIFY(settle(window));
        DailyChart* chart = window->chart();

        // All columns at first, of the finest span that gives each a few pixels.
        QCOMPARE(int(chart->span()), grouped);
        QCOMPARE(chart->span(), span_fitting(h, chart->plotArea().width()));
        const Columns& all = h.at(chart->span());
        QCOMPARE(chart->first_shown(), 0);
        QCOMPARE(chart->shown_count(), all.labels.size());
        QCOMPARE(chart->last_day_shown(), count - 1);
        QVERIFY(!window->day_scroll->isVisible());
        check_columns_held(chart, h);
        check_labels(window, all.labels);
        check_axis_title(window);
        if (QTest::currentTestFailed())
            return;
        if (all.labels.size() <= 30)
            QCOMPARE(drawn_labels(window->chart_view->scene(), all.labels).size(),
                     all.labels.size());
        check_days_drawn(window, h);
        if (QTest::currentTestFailed())
            return;

        QList<int> offered;
        for (const Zoom& zoom :
             {Zoom{30, "zoom_30_action"}, Zoom{90, "zoom_90_action"}, Zoom{0, "zoom_all_action"}})
            if (window->findChild<QAction*>(zoom.name))
                offered << zoom.span;
        QCOMPARE(offered, zooms);
        for (const int span : zooms) {
            window->findChild<QAction*>(Zoom::name_of(span))->trigger();
            QVERIFY(settle(window));
            QCOMPARE(int(chart->span()), span ? int(ColumnSpan::Day) : grouped);
            const Columns& shown = h.at(chart->span());
            QCOMPARE(chart->shown_count(), span ? span : shown.labels.size());
            QCOMPARE(window->day_scroll->isVisible(), span != 0);
            // From the first stretch to the last, a stretch at a time.
            for (int first = 0;; first += span) {
                window->day_scroll->setValue(first);
                QVERIFY(settle(window));
                QCOMPARE(chart->first_shown(), span ? std::min(first, count - span) : 0);
                check_columns_held(chart, h);
                check_labels(window, shown.labels);
                check_axis_title(window);
                if (span == 30)
                    check_days_drawn(window, h);
                if (QTest::currentTestFailed())
                    return;
                if (span == 0 || first + span >= count)
                    break;
                if (span == 90) // a few stretches are enough for the labels
                    first += 3 * span;
            }
        }
    }

    // The zoom is reached from the keyboard: its shortcuts, Tab, and the scroll bar's
    // keys; the last day shown stays in place from one zoom to the next.
    void zoom_by_keyboard_shows_a_stretch_and_back() {
        TempWorkDir dir;
        NoticeRecorder notices;
        const History h = history(400);
        write_file(messages::data_manager::RESULTS_FILE, h.json);
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        DailyChart* chart = window->chart();
        auto* day_axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(day_axis);
        const auto shown = [&] {
            return std::pair(chart->first_shown(), chart->shown_count());
        };
        using Shown = std::pair<qsizetype, qsizetype>;

        QCOMPARE(chart->span(), ColumnSpan::Week); // all days at first, by week
        QTest::keyClick(window, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(chart->span(), ColumnSpan::Day);
        QCOMPARE(shown(), Shown(370, 30));
        QCOMPARE(day_axis->min(), h.days[370]);
        QCOMPARE(day_axis->max(), h.days[399]);
        QVERIFY(window->day_scroll->isVisible());
        QCOMPARE(window->day_scroll->maximum(), 370);
        QCOMPARE(window->day_scroll->value(), 370);
        QCOMPARE(window->day_scroll->pageStep(), 30);

        // Tab reaches the choice of zoom and the scroll bar.
        QSet<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                            Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        auto* tools = window->findChild<QToolBar*>("chart_tools");
        for (const char* name : {"zoom_30_action", "zoom_90_action", "zoom_all_action"})
            QVERIFY2(reached.contains(tools->widgetForAction(window->findChild<QAction*>(name))),
                     name);
        QVERIFY(reached.contains(window->day_scroll));

        window->day_scroll->setFocus();
        QTest::keyClick(window->day_scroll, Qt::Key_Home);
        QCOMPARE(shown(), Shown(0, 30));
        QCOMPARE(day_axis->min(), h.days[0]);
        QTest::keyClick(window->day_scroll, Qt::Key_Right); // towards later days
        QTest::keyClick(window->day_scroll, Qt::Key_Right);
        QTest::keyClick(window->day_scroll, Qt::Key_Left);
        QCOMPARE(shown(), Shown(1, 30));
        QTest::keyClick(window->day_scroll, Qt::Key_PageDown);
        QCOMPARE(shown(), Shown(31, 30));
        QCOMPARE(day_axis->max(), h.days[60]);

        QTest::keyClick(window, Qt::Key_9, Qt::AltModifier);
        QCOMPARE(shown(), Shown(0, 90)); // day 60 stays last, which is too near the start
        QTest::keyClick(window->day_scroll, Qt::Key_End);
        QCOMPARE(shown(), Shown(310, 90));

        // A button of the choice, pressed with the space bar.
        QWidget* thirty = tools->widgetForAction(window->findChild<QAction*>("zoom_30_action"));
        thirty->setFocus();
        QTest::keyClick(thirty, Qt::Key_Space);
        QCOMPARE(shown(), Shown(370, 30));

        // All 400 days again, by week: 2020-01-06 to 2021-04-12 is 67 weeks.
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(chart->span(), ColumnSpan::Week);
        QCOMPARE(shown(), Shown(0, 67));
        QCOMPARE(h.at(ColumnSpan::Week).labels.size(), 67);
        QCOMPARE(day_axis->min(), "2020-01-06");
        QCOMPARE(day_axis->max(), "2021-04-12");
        QCOMPARE(chart->last_day_shown(), 399);
        QVERIFY(!window->day_scroll->isVisible());
        QVERIFY(window->findChild<QAction*>("zoom_all_action")->isChecked());
    }

    // 「画像として保存…」 writes the chart as it is on the screen, zoomed or not.
    void save_png_zoomed_saves_what_is_shown() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE, history(400).json);
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);
        window->findChild<QAction*>("zoom_30_action")->trigger();
        window->day_scroll->setValue(123);
        QVERIFY(settle(window));
        const QImage shown = window->chart_view->grab().toImage();

        QVERIFY(window->save_png(QStringLiteral("shown.png")));

        QVERIFY(notices.shown.empty());
        QImage saved;
        QVERIFY(saved.load(QStringLiteral("shown.png"), "PNG"));
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 shown.convertToFormat(QImage::Format_RGB32));
    }

    // Day keys are data: markup in a timestamp is shown as the characters it is, and
    // a mark that steers text direction is kept to its own label (U+2068 … U+2069).
    void day_labels_markup_in_timestamp_drawn_as_plain_text_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("as_markup"); // what the key would read as if it were markup
        QTest::addColumn<QString>("shown");
        QTest::newRow("image") << "<img src=a" << QString(QChar::ObjectReplacementCharacter)
                               << "<img src=a";
        QTest::newRow("bold") << "<b>bold</b"
                              << "bold"
                              << "<b>bold</b";
        QTest::newRow("entity") << "&lt;b&gt;x"
                                << "<b>x"
                                << "&lt;b&gt;x";
        QTest::newRow("override") << QStringLiteral("\u202E2024-05-0") << QString()
                                  << QStringLiteral("\u2068\u202E2024-05-0\u2069");
        QTest::newRow("isolate left open") << QStringLiteral("2024-05\u2067-0") << QString()
                                           << QStringLiteral("\u20682024-05\u2067-0\u2069\u2069");
    }
    void day_labels_markup_in_timestamp_drawn_as_plain_text() {
        QFETCH(QString, day);
        QFETCH(QString, as_markup);
        QFETCH(QString, shown);
        TempWorkDir dir;
        NoticeRecorder notices;
        // An image that markup in a day label would load from the working folder.
        const QColor magenta(255, 0, 255);
        QImage picture(60, 60, QImage::Format_RGB32);
        picture.fill(magenta);
        QVERIFY(picture.save("a", "PNG"));
        const QString json_day = QString(day).replace(u'"', QStringLiteral("\\\""));
        write_file(messages::data_manager::RESULTS_FILE,
                   "[" + day_entries("2024-05-01", 1, 0) + ",\n" +
                       day_entries(json_day + ".png>", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);
        QVERIFY(notices.shown.empty());

        QStringList labels;
        for (QGraphicsItem* item : window->chart_view->scene()->items()) {
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                text && text->isVisible())
                labels << text->text();
            // No text item anywhere on the chart reads the key as markup.
            if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item); rich && !as_markup.isNull())
                QVERIFY2(rich->toPlainText() != as_markup, qPrintable(rich->toPlainText()));
        }
        QStringList expected{"2024-05-01", shown};
        labels.sort();
        expected.sort();
        QCOMPARE(labels, expected);
        const QImage image = window->chart_view->grab().toImage();
        QCOMPARE(spread(image, image.rect(), magenta, {}).count, 0);
    }

    void chart_text_prefers_meiryo_then_noto_cjk() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE,
                   "[" + day_entries("2024-05-01", 1, 1) + "]");
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);
        QChart* chart = window->chart_view->chart();
        const QStringList families{"Meiryo", "Noto Sans CJK JP"};
        QList<QFont> fonts{chart->titleFont()};
        for (QAbstractAxis* axis : chart->axes())
            fonts << axis->titleFont() << axis->labelsFont();
        for (const QFont& font : fonts)
            QCOMPARE(font.families(), families);
        // Whichever of the two is installed draws the Japanese texts.
        const QString used = QFontInfo(chart->titleFont()).family();
        QVERIFY2(families.contains(used), qPrintable(used));
    }

    // Charts do not block the quiz window, and leaving normal mode leaves them open:
    // the program runs on until the last of them is closed, writing nothing more.
    void chart_windows_neither_block_nor_close_with_normal_mode() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE,
                   "[" + day_entries("2024-05-01", 2, 1) + "]");
        QuizApp* quiz = open_quiz(dir.records);
        QPointer<ChartWindow> first = open_chart(quiz);
        QPointer<ChartWindow> second = open_chart(quiz);
        QVERIFY(first && second && first != second);
        for (ChartWindow* w : {first.data(), second.data()}) {
            QVERIFY(w->isWindow());
            QCOMPARE(w->windowModality(), Qt::NonModal);
            QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        }
        QVERIFY(!QApplication::activeModalWidget());

        // The quiz window goes on as before.
        QTest::mouseClick(quiz->show_answer_btn, Qt::LeftButton);
        QVERIFY(quiz->correct_btn->isEnabled());

        // Driven from inside the running event loop, which ends, as the program does,
        // when no window is left.
        const QPointer<QWidget> quiz_root = quiz->root;
        bool charts_stayed = false;
        bool ran_on = false;
        std::map<std::string, std::string> after_exit;
        QObject steps;
        QTimer::singleShot(0, &steps, [&] { QTest::mouseClick(quiz->exit_btn, Qt::LeftButton); });
        QTimer::singleShot(50, &steps, [&] {
            charts_stayed =
                !quiz_root && first && second && first->isVisible() && second->isVisible();
            after_exit = data_folder_state();
            if (first)
                first->close();
        });
        QTimer::singleShot(100, &steps, [&] {
            ran_on = !first && second && second->isVisible();
            if (second) {
                QTest::keyClick(second, Qt::Key_O); // a card key, with no card left
                second->close();
            }
        });
        QTimer::singleShot(5000, &steps, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY2(charts_stayed, "leaving normal mode closed a chart window");
        QVERIFY2(ran_on, "the program ended while a chart window was open");
        QVERIFY(!second);
        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].title, "終了");
        QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), std::string(R"({"index": 0})"));
        QVERIFY2(data_folder_state() == after_exit, "a record file changed after leaving");
    }

    void save_button_writes_the_chart_as_png_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("into the working directory") << "chart.png" << true;
        QTest::newRow("into a missing folder") << "missing/chart.png" << false;
    }
    void save_button_writes_the_chart_as_png() {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE,
                   "[" + day_entries("2024-05-01", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);

        auto* tools = window->findChild<QToolBar*>("chart_tools");
        auto* save = window->findChild<QAction*>("save_png_action");
        QVERIFY(tools && save);
        QTest::mouseClick(tools->widgetForAction(save), Qt::LeftButton);
        auto* dialog = window->findChild<QFileDialog*>("save_png_dialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal); // the quiz window stays usable
        const QString path = QDir::current().absoluteFilePath(name);
        dialog->selectFile(path);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);

        if (saved) {
            QVERIFY(notices.shown.empty());
            QImage image;
            QVERIFY(image.load(path, "PNG"));
            QCOMPARE(image.size(), QSize(1000, 500));
        } else {
            QCOMPARE(notices.shown.size(), 1u);
            QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
            QCOMPARE(notices.shown[0].title, "エラー");
            QVERIFY(!QFile::exists(path));
        }
    }

    // The save dialog, opened and cancelled or used to save, writes nothing into the
    // configuration folder (Qt's own settings file among others); the folder is this
    // test's own, so a file there is one the program wrote.
    void save_dialog_writes_no_settings_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }
    void save_dialog_writes_no_settings() {
        QFETCH(bool, save);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty());
        QDir(config).removeRecursively();
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(messages::data_manager::RESULTS_FILE,
                   "[" + day_entries("2024-05-01", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);
        for (int round = 0; round < 2; ++round) {
            window->findChild<QAction*>("save_png_action")->trigger();
            QPointer<QFileDialog> dialog = window->findChild<QFileDialog*>("save_png_dialog");
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            if (save) {
                dialog->selectFile(
                    QDir::current().absoluteFilePath(QStringLiteral("chart-%1.png").arg(round)));
                QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
            } else {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            }
            QTRY_VERIFY(!dialog); // destroyed, the moment its settings would be written
        }
        QStringList written;
        QDirIterator it(config, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next();
        QCOMPARE(written, QStringList());
        QCOMPARE(QFile::exists("chart-1.png"), save);
    }

    // A save that fails part-way leaves neither a broken image nor a temporary file,
    // keeps an image saved before, and tells the user.
    void save_png_write_fails_leaves_nothing_behind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bytes"); // how far the write gets
        QTest::addColumn<bool>("earlier");
        QTest::newRow("file-size limit, nothing written")
            << int(WriteFault::SizeLimit) << 0 << false;
        QTest::newRow("file-size limit, part written")
            << int(WriteFault::SizeLimit) << 3000 << false;
        QTest::newRow("file-size limit, over an earlier image")
            << int(WriteFault::SizeLimit) << 3000 << true;
        QTest::newRow("full disk") << int(WriteFault::FullDisk) << 4096 << false;
        QTest::newRow("full disk, over an earlier image")
            << int(WriteFault::FullDisk) << 4096 << true;
        QTest::newRow("read-only folder") << int(WriteFault::ReadOnly) << 0 << false;
    }
    void save_png_write_fails_leaves_nothing_behind() {
        QFETCH(int, kind);
        QFETCH(int, bytes);
        QFETCH(bool, earlier);
        TempWorkDir dir;
        NoticeRecorder notices;
        WriteFault fault(static_cast<WriteFault::Kind>(kind));
        if (!fault.prepare("images"))
            QSKIP("this process may not mount a filesystem of its own");
        fs::create_directories("images");
        const std::string earlier_image = "\x89PNG an earlier image";
        if (earlier)
            write_file("images/chart.png", earlier_image);
        write_file(messages::data_manager::RESULTS_FILE,
                   "[" + day_entries("2024-05-01", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz(dir.records));
        QVERIFY(window);

        QVERIFY(fault.begin(static_cast<std::size_t>(bytes)));
        const bool saved = window->save_png(QStringLiteral("images/chart.png"));
        fault.end();

        QVERIFY(!saved);
        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, "エラー");
        QCOMPARE(notices.shown[0].text, "グラフの画像を保存できませんでした。");
        QStringList left = QDir("images").entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler")); // what fills the disk
        QCOMPARE(left, earlier ? QStringList{"chart.png"} : QStringList{});
        if (earlier)
            QCOMPARE(read_file("images/chart.png"), earlier_image);
    }
};

QTEST_MAIN(TestStats)
#include "test_stats.moc"
