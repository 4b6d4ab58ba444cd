// The program itself, on a screen of its own (Xvfb) and driven from outside as a
// learner's mouse and keyboard drive it (xdotool): on a long history, 🔁 and then
// 終了 at once, while the reads of the start still run. The read of the recent misses
// ends while the 「終了」 box is up; once the box is closed the program ends, and no
// other window ever shows. Skipped where Xvfb or xdotool is missing.

#include <filesystem>
#include <sstream>
#include <string>

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include "app_support.h"

using namespace pelmora;
using namespace pelmora::test_support;

namespace fs = std::filesystem;

namespace {

// A history of `n` answers to the shipped words in the program's own form.
void write_history(const messages::data_manager::WordList& words, std::size_t n) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i) {
        const std::string word = words.at(i % words.size())["word"].get<std::string>();
        text += i == 0 ? "\n" : ",\n";
        text += "  {\n    \"word_data\": {\n      \"word\": \"" + word +
                "\"\n    },\n    \"correct\": " + (i % 3 == 0 ? "false" : "true") +
                ",\n    \"timestamp\": \"2025-03-01T09:00:00\"\n  }";
    }
    text += "\n]";
    fs::create_directories(messages::data_manager::DATA_FOLDER);
    write_file(messages::data_manager::RESULTS_FILE, text);
}

// Runs xdotool on `display`; its standard output.
QString xdotool(const QString& display, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The names of the windows on show.
QStringList shown_windows(const QString& display) {
    const QString out = xdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("."),
                                          QStringLiteral("getwindowname"), QStringLiteral("%@")});
    return out.isEmpty() ? QStringList() : out.split(u'\n');
}

// The first window on show with exactly this name, or an empty id.
QString window_named(const QString& display, const QString& name) {
    return xdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), u'^' + name + u'$'})
        .section(u'\n', 0, 0);
}

// Whether the process has used no processor time for a while: its reads are over.
long long cpu_ticks(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    std::istringstream fields(stat.substr(end + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::stoll(f);
        if (i == 15)
            stime = std::stoll(f);
    }
    return utime + stime;
}

} // namespace

class TestLeavingProgram : public QObject {
    Q_OBJECT

private slots:
    void leaving_while_a_read_runs_ends_the_program() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs Xvfb and xdotool");
        TempWorkDir dir;
        records::Records shipped({.words_file = PELMORA_WORDS});
        const messages::data_manager::WordList words = shipped.load_words();

        // Where the two buttons lie in the window: the same window, built here.
        QPoint review, exit;
        {
            QWidget root;
            auto* app = new quiz::QuizApp(&root, words, shipped);
            root.show();
            QVERIFY(QTest::qWaitForWindowExposed(&root));
            review = app->review_btn->geometry().center();
            exit = app->exit_btn->geometry().center();
            wait_for_history();
        }
        settle();
        write_history(words, 300000);

        // A screen of its own: Xvfb picks a free display and says which.
        QProcess xvfb;
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
        QVERIFY(xvfb.waitForStarted(5000));
        QVERIFY(xvfb.waitForReadyRead(10000));
        const QString display = u':' + QString::fromUtf8(xvfb.readLine()).trimmed();
        // A busy machine can name the display before it takes a client: wait until it
        // does, so that the program's start does not meet a screen not yet there.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         QProcess probe;
                         QProcessEnvironment probe_env = QProcessEnvironment::systemEnvironment();
                         probe_env.insert(QStringLiteral("DISPLAY"), display);
                         probe.setProcessEnvironment(probe_env);
                         probe.start(QStringLiteral("xdotool"),
                                     {QStringLiteral("getdisplaygeometry")});
                         return probe.waitForFinished(5000) &&
                                probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
                     },
                     10000),
                 qPrintable(QStringLiteral("the screen ") + display +
                            QStringLiteral(" takes no client")));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QStringLiteral("stderr.txt"));
        program.start(QStringLiteral(PELMORA_PROGRAM), {});
        QVERIFY(program.waitForStarted(5000));
        QString window;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         window = window_named(display, QStringLiteral("Pelmora"));
                         return !window.isEmpty() || program.state() == QProcess::NotRunning;
                     },
                     15000) &&
                     !window.isEmpty(),
                 read_file("stderr.txt").c_str());
        const auto click = [&](QPoint at) {
            xdotool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                              QString::number(at.x()), QString::number(at.y()),
                              QStringLiteral("click"), QStringLiteral("1")});
        };
        // 🔁 while the count still reads the log, so that its read waits behind it;
        // then 終了.
        click(review);
        click(exit);
        QString box;
        QVERIFY(QTest::qWaitFor(
            [&] {
                box = window_named(display, QStringLiteral("終了"));
                return !box.isEmpty();
            },
            15000));
        // The reads end while the box is up: the program stops using the processor.
        const pid_t pid = static_cast<pid_t>(program.processId());
        long long last = -1;
        int still = 0;
        QStringList seen;
        while (still < 4 && program.state() == QProcess::Running) {
            QTest::qSleep(250);
            const long long now = cpu_ticks(pid);
            still = now == last ? still + 1 : 0;
            last = now;
            seen += shown_windows(display);
        }
        xdotool(display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        xdotool(display, {QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(QTest::qWaitFor(
            [&] {
                seen += shown_windows(display);
                return program.state() == QProcess::NotRunning;
            },
            15000));
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        xvfb.terminate();
        xvfb.waitForFinished(5000);
        for (const QString& name : seen)
            QVERIFY2(name == QStringLiteral("Pelmora") || name == QStringLiteral("終了") ||
                         name == QStringLiteral("pelmora"),
                     qPrintable(QStringLiteral("a window opened after 終了: ") + name));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Its error output says why it did not end well.
        QVERIFY2(program.exitCode() == 0, read_file("stderr.txt").c_str());
    }
};

QTEST_MAIN(TestLeavingProgram)
#include "test_leaving_program.moc"
