// A message box must not be owned by a window that can go away while the box is
// up. With the chart's save dialog open, 終了 pressed through the accessibility
// interface shows the leave notice; the dialog (which deletes itself when it is
// dismissed) or the whole chart window then goes while the notice is still up.

#include <filesystem>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app_support.h"
#include "chart_window.h"
#include "data_manager.h"
#include "mode_switch.h"
#include "qt_notices.h"
#include "quiz_app.h"
#include "stats.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::chart;
using namespace pelmora::quiz;
using namespace pelmora::records;

using namespace test_support;

namespace {

enum Gone { SaveDialog, ChartWindowItself };

ChartWindow* only_chart_window() {
    ChartWindow* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* chart = qobject_cast<ChartWindow*>(w); chart && chart->isVisible())
            found = chart;
    return found;
}

} // namespace

class TestNoticeParent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        install_message_boxes(); // the real boxes, not a recorder
        set_chart_font_family();
    }
    void cleanup() { close_all_windows(); }

    void leave_notice_while_its_window_goes_no_crash_data();
    void leave_notice_while_its_window_goes_no_crash();
};

void TestNoticeParent::leave_notice_while_its_window_goes_no_crash_data() {
    QTest::addColumn<int>("gone");
    QTest::newRow("save dialog dismissed") << int(SaveDialog);
    QTest::newRow("chart window closed") << int(ChartWindowItself);
}

void TestNoticeParent::leave_notice_while_its_window_goes_no_crash() {
    QFETCH(int, gone);
    TempWorkDir dir;
    write_words(3);
    dir.records.save_result(messages::data_manager::load_words(dir.records)[0], true);

    QuizApp* app = open_normal_window(dir.records);
    QVERIFY(app);
    QPointer<QWidget> root = app->root;
    QVERIFY(QTest::qWaitForWindowExposed(root));
    press(app->stats_btn);
    QPointer<ChartWindow> chart = only_chart_window();
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    auto* save = chart->findChild<QAction*>("save_png_action");
    QVERIFY(save);
    save->trigger();
    QPointer<QFileDialog> dialog = chart->findChild<QFileDialog*>("save_png_dialog");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);

    // While the notice is up: the window goes, then the notice is dismissed.
    QString title, text;
    bool was_up = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        was_up = true;
        title = box->windowTitle();
        text = box->text();
        QPointer<QMessageBox> guard = box;
        if (gone == SaveDialog)
            dialog->reject();
        else
            chart->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (guard)
            guard->button(QMessageBox::Ok)->click();
    });
    watch.start();
    QAccessibleInterface* exit = QAccessible::queryAccessibleInterface(app->exit_btn);
    QVERIFY(exit && exit->actionInterface());
    exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(root.isNull());

    QVERIFY(was_up);
    QCOMPARE(title, QStringLiteral("終了"));
    QCOMPARE(text, QStringLiteral("進捗を保存しました。またいつでも再開できます！"));
    QVERIFY(dialog.isNull());
    settle();
    if (gone == ChartWindowItself) {
        QVERIFY(chart.isNull());
        QCOMPARE(visible_windows(), 0);
    } else {
        // Leaving normal mode leaves the chart window open.
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(visible_windows(), 1);
    }
    QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), std::string(R"({"index": 0})"));
}

QTEST_MAIN(TestNoticeParent)
#include "test_notice_parent.moc"
