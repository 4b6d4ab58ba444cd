// The program itself, started with its standard error on a pipe: whether or not
// anyone still reads the pipe, the line it logs for a missing word list neither ends
// nor stops it, and it goes on to its error box. A launcher whose log reader has
// gone is where a user meets this.

#include <csignal>
#include <filesystem>
#include <string>

#include <QElapsedTimer>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data_manager.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::records;

extern char** environ;

namespace fs = std::filesystem;
using namespace test_support;

namespace {

// Where the program waits in its event loop (here: the error box's), the kernel
// names a poll call as its wait channel.
bool idle(pid_t pid) {
    return read_file("/proc/" + std::to_string(pid) + "/wchan").find("poll") != std::string::npos;
}

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

class TestUnreadErrorLog : public QObject {
    Q_OBJECT

private slots:
    void missing_word_list_reaches_its_box_data() {
        QTest::addColumn<bool>("reader_gone");
        QTest::newRow("log read") << false;
        QTest::newRow("log reader gone") << true;
    }

    void missing_word_list_reaches_its_box() {
        QFETCH(bool, reader_gone);
        TempWorkDir dir;
        // A copy of the program with no word list beside it nor in the working
        // directory.
        fs::create_directories("bin");
        fs::copy_file(PELMORA_PROGRAM, "bin/pelmora");

        int log[2];
        QCOMPARE(::pipe2(log, O_CLOEXEC), 0);
        if (reader_gone) {
            ::close(log[0]);
            log[0] = -1;
        } else {
            QCOMPARE(::fcntl(log[0], F_SETFL, O_NONBLOCK), 0);
        }

        // The test's own way with SIGPIPE (Qt may ignore it) must not be inherited.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, pipe_signal;
        sigemptyset(&none);
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &pipe_signal);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, log[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        char program[] = "bin/pelmora";
        char* argv[] = {program, nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program, &files, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
        ::close(log[1]);
        QCOMPARE(spawned, 0);

        // Up to the box: the data folder made, the line logged, then waiting for the
        // user. Twice idle in a row, so that no passing wait is taken for the box.
        int status = 0;
        pid_t ended = 0;
        int idle_in_a_row = 0;
        QElapsedTimer waited;
        waited.start();
        while (idle_in_a_row < 2 && waited.elapsed() < 10000) {
            QTest::qSleep(50);
            ended = ::waitpid(pid, &status, WNOHANG);
            if (ended != 0)
                break;
            idle_in_a_row = fs::is_directory(messages::data_manager::DATA_FOLDER) && idle(pid)
                                ? idle_in_a_row + 1
                                : 0;
        }
        if (ended == 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
        }
        std::string logged;
        if (log[0] >= 0) {
            char buf[4096];
            for (ssize_t n; (n = ::read(log[0], buf, sizeof buf)) > 0;)
                logged.append(buf, static_cast<std::size_t>(n));
            ::close(log[0]);
        }

        QVERIFY2(ended == 0, ("before its box the program " + how_it_ended(status)).c_str());
        QVERIFY2(idle_in_a_row == 2, "the program did not come to rest in its box");
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        if (!reader_gone) {
            // What the other case could not write.
            const std::string line =
                "ERROR:root:" + (fs::current_path() / messages::data_manager::WORDS_FILE).string() +
                " が見つかりません。\n";
            QVERIFY2(logged.find(line) != std::string::npos, logged.c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestUnreadErrorLog)
#include "test_unread_error_log.moc"
