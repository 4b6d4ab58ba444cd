// The statistics button of the normal window and the chart windows it opens,
// checked on the chart's objects and on the chart as drawn.

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QValueAxis>

#include "chart_window.h"
#include "colors.h"
#include "data_manager.h"
#include "quiz_app.h"
#include "stats.h"
#include "test_support.h"
#include "write_fault.h"

namespace fs = std::filesystem;
using test_support::NoticeRecorder;
using test_support::read_file;
using test_support::TempWorkDir;
using test_support::write_file;
using test_support::WriteFault;

namespace {

const QColor SKYBLUE = x11_color(QStringLiteral("skyblue"));
const QColor ORANGE = x11_color(QStringLiteral("orange"));
const char* const UNREADABLE = "学習記録を読み込めませんでした（記録ファイルは変更していません）。";

data_manager::WordList some_words() {
    data_manager::WordList words;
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

} // namespace

class TestStats : public QObject {
    Q_OBJECT

private:
    QPointer<QWidget> root_;

    QuizApp* open_quiz() {
        root_ = make_root();
        auto* quiz = new QuizApp(root_, some_words());
        root_->show();
        return quiz;
    }

    // Presses the statistics button and returns the one chart window it opened.
    ChartWindow* open_chart(QuizApp* quiz) {
        const QList<ChartWindow*> before = chart_windows();
        QTest::mouseClick(quiz->stats_btn, Qt::LeftButton);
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

private slots:
    void initTestCase() { set_chart_font_family(); }

    void cleanup() {
        close_chart_windows();
        delete root_;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void statsButton_withoutResultsFile_showsNoticeAndCreatesNothing_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no data folder") << false;
        QTest::newRow("data folder, no results file") << true;
    }
    void statsButton_withoutResultsFile_showsNoticeAndCreatesNothing() {
        QFETCH(bool, folder);
        TempWorkDir dir;
        NoticeRecorder notices;
        QuizApp* quiz = open_quiz();
        fs::remove_all(data_manager::DATA_FOLDER); // the window made it as it opened
        if (folder)
            fs::create_directory(data_manager::DATA_FOLDER);

        QTest::mouseClick(quiz->stats_btn, Qt::LeftButton);

        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].kind, notices::Kind::Information);
        QCOMPARE(notices.shown[0].title, "統計");
        QCOMPARE(notices.shown[0].text, "まだ記録がありません。");
        QVERIFY(chart_windows().isEmpty());
        QCOMPARE(fs::exists(data_manager::DATA_FOLDER), folder);
        QVERIFY(!fs::exists(data_manager::RESULTS_FILE));
    }

    void statsButton_damagedFile_showsErrorAndNoChart_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not JSON") << QByteArray("[{\"correct\": true,");
        QTest::newRow("entry without timestamp") << QByteArray(R"([{"correct": false}])");
    }
    void statsButton_damagedFile_showsErrorAndNoChart() {
        QFETCH(QByteArray, text);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(data_manager::RESULTS_FILE, text.toStdString());
        QuizApp* quiz = open_quiz();

        QTest::mouseClick(quiz->stats_btn, Qt::LeftButton);

        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].kind, notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, "エラー");
        QCOMPARE(notices.shown[0].text, UNREADABLE);
        QVERIFY(chart_windows().isEmpty());
        QCOMPARE(QByteArray::fromStdString(read_file(data_manager::RESULTS_FILE)), text);
    }

    void statsButton_drawsABarAndAPointPerDay_data() {
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QList<qreal>>("totals");
        QTest::addColumn<QList<qreal>>("rates");
        QTest::addColumn<QStringList>("labelled"); // at the first width; all days when wider

        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << QList<qreal>{}
                                     << QList<qreal>{} << QStringList{};
        QTest::newRow("one day") << QByteArray(
                                        ("[" + day_entries("2024-05-01", 1, 3) + "]").c_str())
                                 << QStringList{"2024-05-01"} << QList<qreal>{4}
                                 << QList<qreal>{25.0} << QStringList{"2024-05-01"};
        QTest::newRow("unsorted days, a week apart")
            << QByteArray(("[" + day_entries("2024-05-08", 3, 0) + ",\n" +
                           day_entries("2024-05-01", 1, 15) + ",\n" +
                           day_entries("2024-05-02", 0, 3) + "]")
                              .c_str())
            << QStringList{"2024-05-01", "2024-05-02", "2024-05-08"} << QList<qreal>{16, 3, 3}
            << QList<qreal>{6.2, 0.0, 100.0}
            << QStringList{"2024-05-01", "2024-05-02", "2024-05-08"};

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
        QTest::newRow("forty days")
            << QByteArray(("[" + many + "]").c_str()) << days << totals << rates << every_other;
    }
    void statsButton_drawsABarAndAPointPerDay() {
        QFETCH(QByteArray, results);
        QFETCH(QStringList, days);
        QFETCH(QList<qreal>, totals);
        QFETCH(QList<qreal>, rates);
        QFETCH(QStringList, labelled);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(data_manager::RESULTS_FILE, results.toStdString());
        QuizApp* quiz = open_quiz();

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

    // Day keys are data: markup in a timestamp is shown as the characters it is.
    void dayLabels_markupInTimestamp_drawnAsPlainText_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("as_markup"); // what the key would read as if it were markup
        QTest::newRow("image") << "<img src=a" << QString(QChar::ObjectReplacementCharacter);
        QTest::newRow("bold") << "<b>bold</b"
                              << "bold";
        QTest::newRow("entity") << "&lt;b&gt;x"
                                << "<b>x";
    }
    void dayLabels_markupInTimestamp_drawnAsPlainText() {
        QFETCH(QString, day);
        QFETCH(QString, as_markup);
        TempWorkDir dir;
        NoticeRecorder notices;
        // An image that markup in a day label would load from the working folder.
        const QColor magenta(255, 0, 255);
        QImage picture(60, 60, QImage::Format_RGB32);
        picture.fill(magenta);
        QVERIFY(picture.save("a", "PNG"));
        const QString json_day = QString(day).replace(u'"', QStringLiteral("\\\""));
        write_file(data_manager::RESULTS_FILE, "[" + day_entries("2024-05-01", 1, 0) + ",\n" +
                                                   day_entries(json_day + ".png>", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz());
        QVERIFY(window);
        QVERIFY(notices.shown.empty());

        QStringList labels;
        for (QGraphicsItem* item : window->chart_view->scene()->items()) {
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                text && text->isVisible())
                labels << text->text();
            // No text item anywhere on the chart reads the key as markup.
            if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
                QVERIFY2(rich->toPlainText() != as_markup, qPrintable(rich->toPlainText()));
        }
        QStringList expected{"2024-05-01", day};
        labels.sort();
        expected.sort();
        QCOMPARE(labels, expected);
        const QImage image = window->chart_view->grab().toImage();
        QCOMPARE(spread(image, image.rect(), magenta, {}).count, 0);
    }

    void chartText_prefersMeiryoThenNotoCjk() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(data_manager::RESULTS_FILE, "[" + day_entries("2024-05-01", 1, 1) + "]");
        ChartWindow* window = open_chart(open_quiz());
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

    void chartWindows_neitherBlockNorOutliveNormalMode() {
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(data_manager::RESULTS_FILE, "[" + day_entries("2024-05-01", 2, 1) + "]");
        QuizApp* quiz = open_quiz();
        QPointer<ChartWindow> first = open_chart(quiz);
        QPointer<ChartWindow> second = open_chart(quiz);
        QVERIFY(first && second && first != second);
        for (ChartWindow* w : {first.data(), second.data()}) {
            QVERIFY(w->isWindow());
            QCOMPARE(w->windowModality(), Qt::NonModal);
            QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
            QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose)); // never keeps the program alive
        }
        QVERIFY(!QApplication::activeModalWidget());

        // The quiz window goes on as before.
        QTest::mouseClick(quiz->show_answer_btn, Qt::LeftButton);
        QVERIFY(quiz->correct_btn->isEnabled());

        // Leaving normal mode ends the program, and the charts go with it.
        QTest::mouseClick(quiz->exit_btn, Qt::LeftButton);
        QTRY_VERIFY(!first && !second);
        QVERIFY(chart_windows().isEmpty());
    }

    void saveButton_writesTheChartAsPng_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("into the working directory") << "chart.png" << true;
        QTest::newRow("into a missing folder") << "missing/chart.png" << false;
    }
    void saveButton_writesTheChartAsPng() {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        TempWorkDir dir;
        NoticeRecorder notices;
        write_file(data_manager::RESULTS_FILE, "[" + day_entries("2024-05-01", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz());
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
            QCOMPARE(notices.shown[0].kind, notices::Kind::Error);
            QCOMPARE(notices.shown[0].title, "エラー");
            QVERIFY(!QFile::exists(path));
        }
    }

    // A save that fails part-way leaves neither a broken image nor a temporary file,
    // keeps an image saved before, and tells the user.
    void savePng_writeFails_leavesNothingBehind_data() {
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
    void savePng_writeFails_leavesNothingBehind() {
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
        write_file(data_manager::RESULTS_FILE, "[" + day_entries("2024-05-01", 2, 1) + "]");
        ChartWindow* window = open_chart(open_quiz());
        QVERIFY(window);

        QVERIFY(fault.begin(static_cast<std::size_t>(bytes)));
        const bool saved = window->save_png(QStringLiteral("images/chart.png"));
        fault.end();

        QVERIFY(!saved);
        QCOMPARE(notices.shown.size(), 1u);
        QCOMPARE(notices.shown[0].kind, notices::Kind::Error);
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
