// A progress file that cannot be used is not a silent restart: before the first
// card the user is told, once, that the study starts over at the first word.

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app_support.h"
#include "captured_stderr.h"
#include "data_manager.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;

namespace {

const std::string PROGRESS_UNREADABLE =
    "保存された進捗（Pelmora_data/progress.json）を読み込めなかった"
    "ため、最初の問題から始めます。";

// The question line of the window being built, wherever it is.
QString question_line() {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("question_label"))
            return static_cast<QLabel*>(w)->text();
    return QStringLiteral("(no window)");
}

} // namespace

class TestDamagedProgress : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void damaged_progress_told_once_before_first_card_data();
    void damaged_progress_told_once_before_first_card();
    void sound_progress_no_notice();
};

void TestDamagedProgress::damaged_progress_told_once_before_first_card_data() {
    QTest::addColumn<std::string>("text");
    QTest::newRow("cut off") << std::string(R"({"index": )");
    QTest::newRow("empty") << std::string();
    QTest::newRow("byte-order mark") << std::string("\xEF\xBB\xBF{\"index\": 2}");
    QTest::newRow("not an object") << std::string("[2]");
    QTest::newRow("negative position") << std::string(R"({"index": -1})");
    QTest::newRow("position as text") << std::string(R"({"index": "2"})");
    QTest::newRow("not UTF-8") << std::string("{\"index\": 2, \"n\xFF\": 1}");
}

void TestDamagedProgress::damaged_progress_told_once_before_first_card() {
    QFETCH(std::string, text);
    TempWorkDir dir;
    write_words(3);
    write_file(messages::data_manager::PROGRESS_FILE, text);

    NoticeRecorder notices;
    QStringList question_while_told;
    notices.on_notice = [&](const Notice&) {
        question_while_told << question_line();
    };
    CapturedStderr err;
    QuizApp* app = open_normal_window(dir.records);
    const std::string log = err.text();

    QVERIFY(app);
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Information);
    QCOMPARE(notices.shown[0].title, std::string("お知らせ"));
    QCOMPARE(notices.shown[0].text, PROGRESS_UNREADABLE);
    QCOMPARE(question_while_told, QStringList{QString()}); // no card yet
    QVERIFY2(log.starts_with("WARNING:root:"), log.c_str());
    QCOMPARE(app->question_label->text(), QStringLiteral("Q1: w0（登録番号#1）"));
    // Told before anything overwrote it.
    QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), text);

    answer(app, true);
    press(app->next_btn);
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), std::string(R"({"index": 1})"));
}

void TestDamagedProgress::sound_progress_no_notice() {
    TempWorkDir dir;
    write_words(3);
    write_file(messages::data_manager::PROGRESS_FILE, R"({"index": 2})");
    NoticeRecorder notices;
    QuizApp* app = open_normal_window(dir.records);
    QVERIFY(app);
    QCOMPARE(notices.shown.size(), std::size_t{0});
    QCOMPARE(app->question_label->text(), QStringLiteral("Q1: w2（登録番号#3）"));
}

QTEST_MAIN(TestDamagedProgress)
#include "test_damaged_progress.moc"
