// Nothing at the place of a study file can make the program wait for ever: a pipe
// (or anything else that is not a regular file) is refused with the usual box, and
// a results file that another program keeps locked is given up after a while. A
// link or anything else at the place of the program's own journal or lock file is
// refused by name, and nothing is written through it.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_support.h"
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

const std::string RESULT_NOT_SAVED =
    "解答を記録できませんでした（これまでの記録はそのまま残っています）。";
const std::string RESULTS_UNREADABLE =
    "学習記録を読み込めませんでした（記録ファイルは変更していません）。";
const std::string RESULTS_BUSY =
    "ほかのプログラムが学習記録を書き込み中のため、解答を記録できませんでした。";
const std::string POSITION_NOT_SAVED =
    "進捗（学習の位置）を保存できませんでした。解答の記録はそのまま残っています。";
const std::string PROGRESS_UNREADABLE =
    "保存された進捗（Pelmora_data/progress.json）を読み込めなかった"
    "ため、最初の問題から始めます。";

void make_fifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    QCOMPARE(::mkfifo(path.c_str(), 0644), 0);
}

bool is_named_pipe(const fs::path& path) {
    return fs::is_fifo(fs::symlink_status(path));
}

enum OwnFile { Journal, LockFile };
enum Standing { LinkToFile, LinkToEmptyFile, LinkToNothing, Folder, Pipe };

const fs::path JOURNAL = "Pelmora_data/.quiz_results.json.pelmora-journal";
const fs::path LOCK = "Pelmora_data/.quiz_results.lock";

// Some text of the user's own, longer than anything the program reads of a journal.
std::string users_notes() {
    std::string text;
    for (int i = 0; text.size() < 12800; ++i)
        text += "note " + std::to_string(i) + ": my own words, not Pelmora's\n";
    return text;
}

} // namespace

class TestSpecialFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { close_all_windows(); }

    void word_list_not_regular_no_window_data();
    void word_list_not_regular_no_window();
    void results_not_regular_refused_everywhere();
    void progress_not_regular_starts_over_and_keeps_it();
    void results_locked_by_another_grade_not_logged();
    void own_file_not_plain_refused_by_name_data();
    void own_file_not_plain_refused_by_name();
};

void TestSpecialFiles::word_list_not_regular_no_window_data() {
    QTest::addColumn<bool>("linked");
    QTest::newRow("a pipe") << false;
    QTest::newRow("a link to a pipe") << true;
}

void TestSpecialFiles::word_list_not_regular_no_window() {
    QFETCH(bool, linked);
    TempWorkDir dir;
    if (linked) {
        make_fifo(dir.path() / "pipe");
        fs::create_symlink("pipe", dir.path() / messages::data_manager::WORDS_FILE);
    } else {
        make_fifo(dir.path() / messages::data_manager::WORDS_FILE);
    }

    NoticeRecorder notices;
    QCOMPARE(open_normal_window(dir.records), nullptr);

    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].title, std::string("エラー"));
    QCOMPARE(notices.shown[0].text, (dir.path() / messages::data_manager::WORDS_FILE).string() +
                                        " を読み込めませんでした。");
    QCOMPARE(visible_windows(), 0);
}

void TestSpecialFiles::results_not_regular_refused_everywhere() {
    TempWorkDir dir;
    write_words(3);
    make_fifo(messages::data_manager::RESULTS_FILE);

    NoticeRecorder notices;
    auto* app =
        new QuizApp(make_root(), messages::data_manager::load_words(dir.records), dir.records);
    link_modes(app);
    app->root->show();
    press(app->show_answer_btn);
    press(app->correct_btn);
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].text, RESULT_NOT_SAVED);
    QVERIFY(app->correct_btn->isEnabled()); // not logged: still to be graded
    QVERIFY(!app->next_btn->isEnabled());
    QVERIFY(!fs::exists(messages::data_manager::PROGRESS_FILE));

    press(app->stats_btn);
    press(app->review_btn);
    QCOMPARE(notices.shown.size(), std::size_t{3});
    for (std::size_t i : {1, 2}) {
        QCOMPARE(notices.shown[i].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[i].text, RESULTS_UNREADABLE);
    }
    QCOMPARE(live_window<QuizApp>(), app);
    QVERIFY(is_named_pipe(messages::data_manager::RESULTS_FILE));
}

void TestSpecialFiles::progress_not_regular_starts_over_and_keeps_it() {
    TempWorkDir dir;
    write_words(3);
    make_fifo(messages::data_manager::PROGRESS_FILE);

    NoticeRecorder notices;
    auto* app =
        new QuizApp(make_root(), messages::data_manager::load_words(dir.records), dir.records);
    link_modes(app);
    app->root->show();
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Information);
    QCOMPARE(notices.shown[0].title, std::string("お知らせ"));
    QCOMPARE(notices.shown[0].text, PROGRESS_UNREADABLE);
    QCOMPARE(app->question_label->text(), QStringLiteral("Q1: w0（登録番号#1）"));

    // The answer is logged; the pipe is the user's and is not replaced.
    answer(app, true);
    QCOMPARE(notices.shown.size(), std::size_t{2});
    QCOMPARE(notices.shown[1].text, POSITION_NOT_SAVED);
    QVERIFY(app->next_btn->isEnabled());
    QVERIFY(read_file(messages::data_manager::RESULTS_FILE).find("\"word\": \"w0\"") !=
            std::string::npos);
    QVERIFY(is_named_pipe(messages::data_manager::PROGRESS_FILE));
}

void TestSpecialFiles::results_locked_by_another_grade_not_logged() {
    TempWorkDir dir;
    write_words(3);
    dir.records.save_result(messages::data_manager::load_words(dir.records)[2], false);
    const std::string old_results = read_file(messages::data_manager::RESULTS_FILE);

    NoticeRecorder notices;
    auto* app =
        new QuizApp(make_root(), messages::data_manager::load_words(dir.records), dir.records);
    link_modes(app);
    app->root->show();
    press(app->show_answer_btn);
    {
        // Another program's hold on the lock: a lock of an open file of its own. It
        // lets go after 15 s at the latest, so that a grade that waits for it longer
        // than a few seconds ends all the same, logged, and is seen to have waited.
        const int other =
            ::open((messages::data_manager::DATA_FOLDER + "/.quiz_results.lock").c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        std::mutex mutex;
        std::condition_variable graded;
        bool done = false;
        bool held_to_the_end = false;
        std::thread holder([&] {
            std::unique_lock lock(mutex);
            held_to_the_end =
                !graded.wait_for(lock, std::chrono::seconds(15), [&] { return done; });
            ::close(other);
        });
        press(app->correct_btn);
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        graded.notify_one();
        holder.join();
        QVERIFY2(!held_to_the_end, "the grade waited for the lock until it was let go");
    }
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].title, std::string("エラー"));
    QCOMPARE(notices.shown[0].text, RESULTS_BUSY);
    QVERIFY(app->correct_btn->isEnabled());
    QVERIFY(!app->next_btn->isEnabled());
    QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), old_results);
    QVERIFY(!fs::exists(messages::data_manager::PROGRESS_FILE));

    // Once the other program lets go, the same grade is logged.
    press(app->correct_btn);
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QVERIFY(app->next_btn->isEnabled());
    QCOMPARE(read_file(messages::data_manager::PROGRESS_FILE), std::string(R"({"index": 1})"));
}

void TestSpecialFiles::own_file_not_plain_refused_by_name_data() {
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("standing");
    QTest::addColumn<std::string>("name"); // as the user is told it
    const std::pair<OwnFile, std::string> files[] = {
        {Journal, "Pelmora_data/.quiz_results.json.pelmora-journal"},
        {LockFile, "Pelmora_data/.quiz_results.lock"}};
    const std::pair<Standing, const char*> standings[] = {
        {LinkToFile, "a link to the user's file"},
        {LinkToEmptyFile, "a link to an empty file"},
        {LinkToNothing, "a link to no file"},
        {Folder, "a folder"},
        {Pipe, "a pipe"}};
    for (const auto& [file, name] : files)
        for (const auto& [standing, what] : standings)
            QTest::addRow("%s, %s", file == Journal ? "journal" : "lock", what)
                << int(file) << int(standing) << name;
}

void TestSpecialFiles::own_file_not_plain_refused_by_name() {
    QFETCH(int, file);
    QFETCH(int, standing);
    QFETCH(std::string, name);
    TempWorkDir dir;
    write_words(3);
    dir.records.save_result(messages::data_manager::load_words(dir.records)[2], false);
    const std::string old_results = read_file(messages::data_manager::RESULTS_FILE);

    const fs::path path = file == Journal ? JOURNAL : LOCK;
    std::error_code ec;
    fs::remove(path, ec);
    const fs::path target = dir.path() / "elsewhere" / "notes.txt";
    fs::create_directories(target.parent_path());
    const std::string notes = standing == LinkToEmptyFile ? std::string() : users_notes();
    if (standing == LinkToFile || standing == LinkToEmptyFile)
        write_file(target, notes);
    switch (standing) {
    case LinkToFile:
    case LinkToEmptyFile:
    case LinkToNothing:
        fs::create_symlink("../elsewhere/notes.txt", path);
        break;
    case Folder:
        fs::create_directory(path);
        write_file(path / "inside", "kept");
        break;
    case Pipe:
        make_fifo(path);
        break;
    }

    const auto stands_as_it_was = [&] {
        switch (standing) {
        case LinkToFile:
        case LinkToEmptyFile:
            QCOMPARE(fs::file_size(target), notes.size());
            QCOMPARE(read_file(target), notes);
            QCOMPARE(fs::read_symlink(path), fs::path("../elsewhere/notes.txt"));
            break;
        case LinkToNothing:
            QVERIFY(!fs::exists(fs::symlink_status(target)));
            QCOMPARE(fs::read_symlink(path), fs::path("../elsewhere/notes.txt"));
            break;
        case Folder:
            QCOMPARE(read_file(path / "inside"), std::string("kept"));
            break;
        case Pipe:
            QVERIFY(is_named_pipe(path));
            break;
        }
    };

    // As the program does at start: a journal there is left alone, and not told of.
    dir.records.settle_results_file();
    stands_as_it_was();
    if (QTest::currentTestFailed())
        return;

    NoticeRecorder notices;
    auto* app =
        new QuizApp(make_root(), messages::data_manager::load_words(dir.records), dir.records);
    link_modes(app);
    app->root->show();
    press(app->show_answer_btn);
    press(app->correct_btn);
    QCOMPARE(notices.shown.size(), std::size_t{1});
    QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
    QCOMPARE(notices.shown[0].title, std::string("エラー"));
    QCOMPARE(notices.shown[0].text, name + " が通常のファイルではないため、" + RESULT_NOT_SAVED);
    QVERIFY(app->correct_btn->isEnabled());
    QVERIFY(!fs::exists(messages::data_manager::PROGRESS_FILE));

    press(app->stats_btn);
    press(app->review_btn);
    QCOMPARE(notices.shown.size(), std::size_t{3});
    for (std::size_t i : {1, 2}) {
        QCOMPARE(notices.shown[i].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[i].text,
                 name + " が通常のファイルではないため、" + RESULTS_UNREADABLE);
    }
    QCOMPARE(live_window<QuizApp>(), app);

    // Nothing was written through what stands there, and it stands as it was.
    stands_as_it_was();
    QCOMPARE(read_file(messages::data_manager::RESULTS_FILE), old_results);
}

QTEST_MAIN(TestSpecialFiles)
#include "test_special_files.moc"
