// When an answer cannot be logged (the disk is full, a file-size limit, a read-only
// data folder, a results file that cannot be parsed), the normal window says so,
// does not show the grade as logged, and leaves both study record files as they
// were; once the cause is gone the same grade can be logged.

#include <filesystem>
#include <memory>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "app_support.h"
#include "data_manager.h"
#include "journal_check.h"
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

messages::data_manager::WordRecord word(int k) {
    messages::data_manager::WordRecord r = messages::data_manager::WordRecord::object();
    r["word"] = "word" + std::to_string(k);
    r["meaning"] = "意味";
    r["derivatives"] = messages::data_manager::WordRecord::array();
    r["example"] = "An example.";
    r["rank"] = k;
    // The card graded: its answer is longer than the room left in the last page of
    // the results file, so that on a full disk it cannot be appended there.
    if (k == 1)
        r["note"] = std::string(6000, 'n');
    return r;
}

std::string word_list_text() {
    messages::data_manager::WordRecord list = messages::data_manager::WordRecord::array();
    for (int k = 0; k < 3; ++k)
        list.push_back(word(k));
    return list.dump();
}

// No fault of the disk: the results file itself is damaged.
constexpr int DAMAGED = -1;

} // namespace

class TestGradeNotLogged : public QObject {
    Q_OBJECT

private slots:
    void grade_when_log_fails_is_not_shown_as_logged_data();
    void grade_when_log_fails_is_not_shown_as_logged();
};

void TestGradeNotLogged::grade_when_log_fails_is_not_shown_as_logged_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<std::string>("damaged_results");
    QTest::newRow("file-size limit") << int(WriteFault::SizeLimit) << std::string();
    QTest::newRow("full disk") << int(WriteFault::FullDisk) << std::string();
    QTest::newRow("read-only data folder") << int(WriteFault::ReadOnly) << std::string();
    QTest::newRow("results file cut off") << DAMAGED << std::string("[\n  {\n    \"word_data\": {");
    QTest::newRow("results file holds an object") << DAMAGED << std::string("{}");
}

void TestGradeNotLogged::grade_when_log_fails_is_not_shown_as_logged() {
    QFETCH(int, kind);
    QFETCH(std::string, damaged_results);
    TempWorkDir dir;
    write_file(messages::data_manager::WORDS_FILE, word_list_text());
    std::unique_ptr<WriteFault> fault;
    if (kind != DAMAGED) {
        fault = std::make_unique<WriteFault>(static_cast<WriteFault::Kind>(kind));
        if (!fault->prepare(messages::data_manager::DATA_FOLDER))
            QSKIP("this process may not mount a filesystem of its own");
    }
    for (int k = 0; k < 30; ++k)
        dir.records.save_result(word(k % 3), k % 2 == 0);
    dir.records.save_progress(1);
    if (kind == DAMAGED)
        write_file(messages::data_manager::RESULTS_FILE, damaged_results);
    const std::string old_results = read_file(messages::data_manager::RESULTS_FILE);
    const std::string old_progress = read_file(messages::data_manager::PROGRESS_FILE);

    NoticeRecorder notices;
    auto root = std::unique_ptr<QWidget>(make_root());
    auto* app =
        new QuizApp(root.get(), messages::data_manager::load_words(dir.records), dir.records);
    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    QTest::mouseClick(app->show_answer_btn, Qt::LeftButton);
    QVERIFY(app->correct_btn->isEnabled());

    QSignalSpy clicks(app->correct_btn, &QPushButton::clicked);
    if (fault)
        QVERIFY(fault->begin(kind == WriteFault::FullDisk ? 0 : old_results.size() / 2));
    QTest::mouseClick(app->correct_btn, Qt::LeftButton);
    // A grade to a log the window has not checked is made on the history reader:
    // the fault lasts until it has ended.
    wait_for_history();
    if (fault)
        fault->end();

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].title, std::string("エラー"));
    QVERIFY(!notices.shown[0].text.empty());
    // Still waiting for a grade: nothing says this one was logged.
    QVERIFY(app->correct_btn->isEnabled());
    QVERIFY(app->incorrect_btn->isEnabled());
    QVERIFY(!app->next_btn->isEnabled());
    QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), old_results);
    QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), old_progress);
    for (const auto& e : fs::directory_iterator(messages::data_manager::DATA_FOLDER))
        QVERIFY2(!e.path().filename().string().ends_with(".tmp"),
                 "a temporary file was left behind");
    QVERIFY2(!journal_holds_record(), "a journal record was left behind");

    if (kind == DAMAGED)
        return; // only the learner can repair the file; it stays refused
    QTest::mouseClick(app->correct_btn, Qt::LeftButton);
    // The failed grade left the log to be checked again, on the history reader.
    wait_for_history();
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QVERIFY(app->next_btn->isEnabled());
    QVERIFY(!app->correct_btn->isEnabled());
    QCOMPARE(messages::data_manager::load_progress(dir.records), 2LL);
    QVERIFY(read_file(messages::data_manager::RESULTS_FILE).size() > old_results.size());
}

QTEST_MAIN(TestGradeNotLogged)
#include "test_grade_not_logged.moc"
