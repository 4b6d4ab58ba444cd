// Once an answer is in the history, a position that cannot be saved neither keeps
// the card gradable (a second press would log the same answer again) nor keeps the
// user from leaving: the user is told that only the position was not saved.

#include <filesystem>
#include <memory>
#include <tuple>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "app_support.h"
#include "data_manager.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "test_support.h"
#include "write_fault.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;

namespace {

const std::string POSITION_NOT_SAVED =
    "進捗（学習の位置）を保存できませんでした。解答の記録はそのまま残っています。";
// Where no folder stands, no answer can ever have been kept: nothing is said to remain.
const std::string NO_DATA_FOLDER =
    "Pelmora_data がフォルダではないため、進捗（学習の位置）を保存できませんでした。";

// How the data folder is made unusable for the position.
enum Fault { ProgressIsFolder, DataFolderIsFile, DataFolderDanglingLink, ReadOnlyFolder };

// Number of result entries: one "timestamp" key each.
int entries(const std::string& results) {
    int n = 0;
    for (std::size_t at = results.find("\"timestamp\""); at != std::string::npos;
         at = results.find("\"timestamp\"", at + 1))
        ++n;
    return n;
}

} // namespace

class TestPositionNotSaved : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void grade_position_not_saved_card_is_graded_once();
    void leave_position_not_saved_window_closes_anyway_data();
    void leave_position_not_saved_window_closes_anyway();
};

void TestPositionNotSaved::grade_position_not_saved_card_is_graded_once() {
    TempWorkDir dir;
    write_words(3);
    for (int k = 0; k < 30; ++k)
        dir.records.save_result(messages::data_manager::load_words(dir.records)[0], k % 2 == 0);
    // A folder where the progress file belongs: it can never be replaced.
    fs::create_directories(messages::data_manager::PROGRESS_FILE);
    const std::string old_results = read_file(messages::data_manager::RESULTS_FILE);
    QCOMPARE(entries(old_results), 30);

    auto* app =
        new QuizApp(make_root(), messages::data_manager::load_words(dir.records), dir.records);
    app->root->show();
    NoticeRecorder notices;
    press(app->show_answer_btn);
    press(app->correct_btn);

    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].title, std::string("エラー"));
    QCOMPARE(notices.shown[0].text, POSITION_NOT_SAVED);
    // Graded: the answer cannot be given a second time.
    QVERIFY(!app->correct_btn->isEnabled());
    QVERIFY(!app->incorrect_btn->isEnabled());
    QVERIFY(!app->show_answer_btn->isEnabled());
    QVERIFY(app->next_btn->isEnabled());
    const std::string results = read_file(messages::data_manager::RESULTS_FILE);
    QCOMPARE(entries(results), 31);
    QCOMPARE(results.substr(0, old_results.size() - 2),
             old_results.substr(0, old_results.size() - 2));
    QVERIFY(fs::is_directory(messages::data_manager::PROGRESS_FILE));

    // The window goes on: the next card can be answered and logged.
    press(app->next_btn);
    QCOMPARE(app->question_label->text(), QStringLiteral("Q2: w1（登録番号#2）"));
    answer(app, false);
    QCOMPARE(entries(read_file(messages::data_manager::RESULTS_FILE)), 32);
    QCOMPARE(notices.shown.size(), std::size_t{2});
}

void TestPositionNotSaved::leave_position_not_saved_window_closes_anyway_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("title_bar");
    QTest::addColumn<std::string>("told");
    const std::tuple<const char*, Fault, std::string> faults[] = {
        {"progress file a folder", ProgressIsFolder, POSITION_NOT_SAVED},
        {"data folder a file", DataFolderIsFile, NO_DATA_FOLDER},
        {"data folder a dangling link", DataFolderDanglingLink, NO_DATA_FOLDER},
        {"read-only data folder", ReadOnlyFolder, POSITION_NOT_SAVED},
    };
    for (const auto& [what, fault, told] : faults) {
        QTest::addRow("%s, exit button", what) << int(fault) << false << told;
        QTest::addRow("%s, title-bar close", what) << int(fault) << true << told;
    }
}

void TestPositionNotSaved::leave_position_not_saved_window_closes_anyway() {
    QFETCH(int, fault);
    QFETCH(bool, title_bar);
    QFETCH(std::string, told);
    TempWorkDir dir;
    write_words(3);
    std::unique_ptr<WriteFault> read_only;
    switch (fault) {
    case ProgressIsFolder:
        fs::create_directories(messages::data_manager::PROGRESS_FILE);
        break;
    case DataFolderIsFile:
        write_file(messages::data_manager::DATA_FOLDER, "not a folder");
        break;
    case DataFolderDanglingLink:
        fs::create_directory_symlink("nowhere", messages::data_manager::DATA_FOLDER);
        break;
    case ReadOnlyFolder:
        read_only = std::make_unique<WriteFault>(WriteFault::ReadOnly);
        if (!read_only->prepare(messages::data_manager::DATA_FOLDER))
            QSKIP("this process may not mount a filesystem of its own");
        dir.records.save_progress(2);
        QVERIFY(read_only->begin(0));
        break;
    }

    auto* app =
        new QuizApp(make_root(), messages::data_manager::load_words(dir.records), dir.records);
    QPointer<QWidget> root = app->root;
    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root));
    NoticeRecorder notices; // from here on: what leaving tells
    if (title_bar)
        root->close(); // the window manager's close request
    else
        press(app->exit_btn);
    settle();

    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].text, told);
    QVERIFY(root.isNull());
    QCOMPARE(visible_windows(), 0);
    if (fault == DataFolderIsFile)
        QCOMPARE(read_file(messages::data_manager::DATA_FOLDER), std::string("not a folder"));
    if (fault == DataFolderDanglingLink)
        QVERIFY(fs::is_symlink(messages::data_manager::DATA_FOLDER) && !fs::exists("nowhere"));
    if (read_only) {
        read_only->end();
        QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), std::string(R"({"index": 2})"));
    }
}

QTEST_MAIN(TestPositionNotSaved)
#include "test_position_not_saved.moc"
