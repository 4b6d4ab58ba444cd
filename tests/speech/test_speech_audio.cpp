// Pronunciation for real: the buttons of a real window are pressed while the
// default output's monitor is recorded with parec, and what came out must be
// speech of a plausible length, not silence. Skipped where no PulseAudio server
// runs (tools/test.sh starts one with a null sink). And the program's end, with a
// server of the test's own that it stops: this program runs a speaking window in
// a process of its own for that (--speaking-window).

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "app_support.h"
#include "due_review_app.h"
#include "listening_card.h"
#include "speech_buttons.h"
#include "speech_engine.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;
using namespace pelmora::speech;

// The real voice, made once for the whole test program as the program makes its one.
SpeechEngine& speech_engine() {
    static SpeechEngine* engine = new SpeechEngine(SpeechEngine::Output::Speakers, qApp);
    return *engine;
}

namespace {

constexpr int RATE = 16000;
constexpr int WINDOW = RATE / 100; // 10 ms
// A 10 ms window louder than this counts as sound; the null sink's silence is 0.
constexpr double LOUD_RMS = 300;

const char* const WORD = "consider";
const char* const EXAMPLE = "We are considering moving to a bigger apartment next year.";
const char* const LONG_EXAMPLE = "She worked hard every day for many years to achieve her goal of "
                                 "studying abroad in a country far away from home.";

messages::data_manager::WordList words_with(const char* example) {
    return {{{"word", WORD},
             {"meaning", "考える"},
             {"derivatives", {"consideration"}},
             {"example", example},
             {"rank", 1}}};
}

// How much of the recording is sound, in milliseconds of loud 10 ms windows.
struct Heard {
    int sound_ms = 0;
    double loudest_rms = 0;
};

Heard measure(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype n = raw.size() / 2;
    Heard heard;
    for (qsizetype at = 0; at + WINDOW <= n; at += WINDOW) {
        double sum = 0;
        for (qsizetype i = at; i < at + WINDOW; ++i)
            sum += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sum / WINDOW);
        heard.loudest_rms = std::max(heard.loudest_rms, rms);
        if (rms > LOUD_RMS)
            heard.sound_ms += 10;
    }
    return heard;
}

// parec on the default output's monitor, raw 16-bit mono.
class Recording {
public:
    ~Recording() {
        // parec waits for good on a server that stands still.
        if (parec_.state() != QProcess::NotRunning) {
            parec_.kill();
            parec_.waitForFinished(5000);
        }
    }
    // On the server the environment names, or on `server` when given.
    bool start(const QString& server = {}) {
        if (!server.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PULSE_SERVER"), server);
            parec_.setProcessEnvironment(env);
        }
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"),
                      QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=%1").arg(RATE), QStringLiteral("--channels=1"),
                      QStringLiteral("--latency-msec=20")});
        if (!parec_.waitForStarted(5000))
            return false;
        // Recording has begun once the first samples (silence) arrive.
        return parec_.waitForReadyRead(5000);
    }
    // What has come so far, for watching while it plays.
    Heard so_far() {
        raw_ += parec_.readAllStandardOutput();
        return measure(raw_.left(raw_.size() - raw_.size() % 2));
    }
    QByteArray stop() {
        // What was played last still has to pass the sink and the monitor.
        QTest::qWait(300);
        parec_.terminate();
        parec_.waitForFinished(5000);
        raw_ += parec_.readAllStandardOutput();
        raw_.truncate(raw_.size() - raw_.size() % 2);
        return raw_;
    }

private:
    QProcess parec_;
    QByteArray raw_;
};

// A PulseAudio server of the test's own, with a null sink, that can be stopped
// (SIGSTOP) as a hung server would stand still: connections stay open, nothing
// answers.
class PrivateServer {
public:
    ~PrivateServer() {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        resume();
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    bool start() {
        if (!dir_.isValid())
            return false;
        QFile config(dir_.filePath(QStringLiteral("null.pa")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("load-module module-native-protocol-unix socket=" +
                     dir_.filePath(QStringLiteral("native")).toUtf8() +
                     " auth-anonymous=1\n"
                     "load-module module-null-sink sink_name=null\n"
                     "set-default-sink null\n");
        config.close();
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("-F"), config.fileName(),
             QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--enable-memfd=no"), QStringLiteral("--disable-shm=yes"),
             QStringLiteral("--log-target=file:") + dir_.filePath(QStringLiteral("daemon.log"))});
        if (!daemon_.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QProcess info;
            info.setProcessEnvironment(environment());
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
                info.exitCode() == 0)
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    QString address() const {
        return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        return env;
    }
    void stop() { ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT); }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
};

// This program as a speaking window (see speaking_window below), talked to line by
// line: it says "shown", "ready" and "finished"; it takes "example", "word" and
// "exit".
class WindowProcess {
public:
    ~WindowProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool start(const QProcessEnvironment& env, const QString& example) {
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(dir_.path());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--speaking-window"), example});
        return process_.waitForStarted(10000);
    }
    // Waits for the line `line`, earlier lines skipped.
    bool wait_for(const QByteArray& line, int ms) {
        QDeadlineTimer deadline(ms);
        for (;;) {
            while (process_.canReadLine())
                if (process_.readLine().trimmed() == line)
                    return true;
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        }
    }
    void tell(const QByteArray& line) {
        process_.write(line + '\n');
        process_.waitForBytesWritten(1000);
    }
    // Whether the process ended, and normally, within `ms` milliseconds.
    bool ended_within(int ms) {
        return process_.waitForFinished(ms) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

// A text of 21,000 characters and more: some seconds of Flite's work as a whole.
QString very_long_example() {
    QString text;
    while (text.size() < 21000)
        text += QString::fromLatin1(LONG_EXAMPLE) + QLatin1Char(' ');
    return text.trimmed();
}

void send_key(QWidget* root, Qt::Key key) {
    QTest::simulateEvent(root->windowHandle(), true, key, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(root->windowHandle(), false, key, Qt::NoModifier, QString(), false);
}

} // namespace

class SpeechAudio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void word_then_example_data();
    void word_then_example();
    void pressing_again_restarts();
    void program_ends_whatever_the_server_does_data();
    void program_ends_whatever_the_server_does();
    void a_newer_press_cuts_a_very_long_text();
    void a_dictation_card_speaks_when_shown();

private:
    BaseQuizApp* open(const QString& mode, const char* example);
    // Presses `button` (or its key) and records until the engine has played it out.
    std::optional<Heard> play(QPushButton* button, Qt::Key key);

    std::optional<test_support::TempWorkDir> dir_;
    std::optional<test_support::NoticeRecorder> notices_;
    std::unique_ptr<QWidget> root_;
};

void SpeechAudio::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        QSKIP("pactl and parec (pulseaudio-utils) are not installed");
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!info.waitForFinished(10000) || info.exitStatus() != QProcess::NormalExit ||
        info.exitCode() != 0)
        QSKIP("no PulseAudio server is running");
    QTRY_COMPARE_WITH_TIMEOUT(speech_engine().status(), SpeechEngine::Status::Ready, 10000);
}

void SpeechAudio::init() {
    dir_.emplace();
    notices_.emplace();
}

void SpeechAudio::cleanup() {
    root_.reset();
    notices_.reset();
    dir_.reset();
}

BaseQuizApp* SpeechAudio::open(const QString& mode, const char* example) {
    root_ = std::make_unique<QWidget>();
    BaseQuizApp* app = test_support::build_mode(mode, root_.get(), words_with(example),
                                                dir_->records, &speech_engine());
    root_->show();
    root_->activateWindow();
    return QTest::qWaitForWindowActive(root_.get()) ? app : nullptr;
}

std::optional<Heard> SpeechAudio::play(QPushButton* button, Qt::Key key) {
    Recording recording;
    if (!recording.start())
        return std::nullopt;
    QSignalSpy finished(&speech_engine(), &SpeechEngine::finished);
    if (key == Qt::Key_unknown)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        send_key(root_.get(), key);
    if (!finished.wait(30000))
        return std::nullopt;
    return measure(recording.stop());
}

void SpeechAudio::word_then_example_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("by_key");
    QTest::addRow("normal, mouse") << "normal" << false;
    QTest::addRow("normal, keys P and E") << "normal" << true;
    QTest::addRow("review, mouse") << "review" << false;
    QTest::addRow("review, keys P and E") << "review" << true;
}

void SpeechAudio::word_then_example() {
    QFETCH(QString, mode);
    QFETCH(bool, by_key);
    BaseQuizApp* app = open(mode, EXAMPLE);
    QVERIFY(app);
    QPushButton* word = app->speech_buttons->word_btn;
    QPushButton* example = app->speech_buttons->example_btn;
    QVERIFY(word->isEnabled());
    QVERIFY(!example->isEnabled()); // not before the answer

    const auto said_word = play(word, by_key ? Qt::Key_P : Qt::Key_unknown);
    QVERIFY(said_word);
    qInfo("word: %d ms of sound, loudest %.0f", said_word->sound_ms, said_word->loudest_rms);
    // "consider" is about half a second.
    QVERIFY(said_word->sound_ms >= 200);
    QVERIFY(said_word->sound_ms <= 2000);
    QVERIFY(said_word->loudest_rms >= 1000);

    app->show_answer_btn->click();
    QVERIFY(word->isEnabled());
    QVERIFY(example->isEnabled());
    const auto said_example = play(example, by_key ? Qt::Key_E : Qt::Key_unknown);
    QVERIFY(said_example);
    qInfo("example: %d ms of sound", said_example->sound_ms);
    // A ten-word sentence: some seconds, well over the word alone.
    QVERIFY(said_example->sound_ms >= 1500);
    QVERIFY(said_example->sound_ms <= 10000);
    QVERIFY(said_example->sound_ms >= 2 * said_word->sound_ms);

    // Still there once graded.
    app->correct_btn->click();
    QVERIFY(word->isEnabled());
    QVERIFY(example->isEnabled());
    QVERIFY(notices_->shown.empty());
}

// A dictation card (🎧) is heard as it shows, with no press; slowly it lasts longer.
void SpeechAudio::a_dictation_card_speaks_when_shown() {
    Recording recording;
    QVERIFY(recording.start());
    QSignalSpy finished(&speech_engine(), &SpeechEngine::finished);
    root_ = std::make_unique<QWidget>();
    const messages::data_manager::WordList words = words_with(EXAMPLE);
    auto* app = new DueReviewApp(
        root_.get(), study::DueReview(words, dir_->records, {records::Direction::Listening}, words),
        &speech_engine());
    root_->show();
    QVERIFY(finished.wait(30000));
    const Heard shown = measure(recording.stop());
    qInfo("dictation card shown: %d ms of sound, loudest %.0f", shown.sound_ms, shown.loudest_rms);
    QVERIFY(shown.sound_ms >= 200);
    QVERIFY(shown.sound_ms <= 2000);
    QVERIFY(shown.loudest_rms >= 1000);
    QVERIFY(!app->listening_card->sound_label->isVisible());

    const auto slow = play(app->listening_card->slow_btn, Qt::Key_unknown);
    QVERIFY(slow);
    qInfo("slowly: %d ms of sound", slow->sound_ms);
    QVERIFY(slow->sound_ms >= shown.sound_ms * 5 / 4);
    QVERIFY(notices_->shown.empty());
}

void SpeechAudio::pressing_again_restarts() {
    BaseQuizApp* app = open(QStringLiteral("normal"), LONG_EXAMPLE);
    QVERIFY(app);
    app->show_answer_btn->click();
    Recording recording;
    QVERIFY(recording.start());
    QSignalSpy finished(&speech_engine(), &SpeechEngine::finished);
    // The long example (some six seconds) is cut off by the word once it is heard:
    // what comes out is its first moments and the word, far less than the whole.
    QTest::mouseClick(app->speech_buttons->example_btn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(recording.so_far().sound_ms >= 300, 20000);
    const int before_cut = recording.so_far().sound_ms;
    QTest::mouseClick(app->speech_buttons->word_btn, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    const Heard heard = measure(recording.stop());
    qInfo("example until cut off: %d ms, with the word: %d ms of sound", before_cut,
          heard.sound_ms);
    QVERIFY(heard.sound_ms >= before_cut + 200); // the word came after it
    QVERIFY(heard.sound_ms <= 3000);
}

void SpeechAudio::program_ends_whatever_the_server_does_data() {
    QTest::addColumn<bool>("stop_first");   // the server stands still before the start
    QTest::addColumn<bool>("stop_playing"); // the server stands still while it plays
    QTest::addColumn<bool>("very_long");    // a text far longer than an example
    QTest::addRow("server stopped while an example plays") << false << true << false;
    QTest::addRow("server stopped before the start") << true << false << false;
    QTest::addRow("leaving while a very long text is made") << false << false << true;
}

void SpeechAudio::program_ends_whatever_the_server_does() {
    QFETCH(bool, stop_first);
    QFETCH(bool, stop_playing);
    QFETCH(bool, very_long);
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        QSKIP("pulseaudio is not installed");
    PrivateServer server;
    QVERIFY(server.start());
    if (stop_first)
        server.stop();
    WindowProcess window;
    QVERIFY(window.start(server.environment(),
                         very_long ? very_long_example() : QString::fromLatin1(LONG_EXAMPLE)));
    QVERIFY(window.wait_for("shown", 30000));
    if (!stop_first) {
        QVERIFY(window.wait_for("ready", 30000));
        Recording recording;
        if (stop_playing)
            QVERIFY(recording.start(server.address()));
        window.tell("example");
        if (stop_playing) {
            // Playing: then the server stands still, and the writes wait on it.
            QTRY_VERIFY_WITH_TIMEOUT(recording.so_far().sound_ms >= 300, 20000);
            server.stop();
            QTest::qWait(500);
        }
    }
    // 終了: the process ends within a second or so, whatever the server does.
    window.tell("exit");
    QVERIFY(window.ended_within(3000));
}

void SpeechAudio::a_newer_press_cuts_a_very_long_text() {
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        QSKIP("pulseaudio is not installed");
    PrivateServer server;
    QVERIFY(server.start());
    WindowProcess window;
    QVERIFY(window.start(server.environment(), very_long_example()));
    QVERIFY(window.wait_for("ready", 30000));
    window.tell("example");
    QTest::qWait(200);
    // The word comes within moments, not once the long text has been made whole.
    window.tell("word");
    QVERIFY(window.wait_for("finished", 5000));
    window.tell("exit");
    QVERIFY(window.ended_within(3000));
}

namespace {

void tell_parent(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A normal-mode window whose answer is shown, as the program has it, with
// `example` for its example; run by the commands on standard input.
int speaking_window(int argc, char** argv) {
    QApplication app(argc, argv);
    test_support::NoticeRecorder notices; // 終了's notice would wait for an OK
    records::Records records;
    auto* root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    BaseQuizApp* quiz = test_support::build_mode(QStringLiteral("normal"), root,
                                                 words_with(argc > 2 ? argv[2] : EXAMPLE), records,
                                                 &speech_engine());
    root->show();
    quiz->show_answer_btn->click();
    tell_parent("shown");
    SpeechEngine& engine = speech_engine();
    const auto ready = [&engine] {
        if (engine.status() == SpeechEngine::Status::Ready)
            tell_parent("ready");
    };
    QObject::connect(&engine, &SpeechEngine::status_changed, root, ready);
    ready();
    QObject::connect(&engine, &SpeechEngine::finished, root, [] { tell_parent("finished"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, root, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "example")
                quiz->speech_buttons->example_btn->click();
            else if (command == "word")
                quiz->speech_buttons->word_btn->click();
            else if (command == "exit")
                quiz->exit_btn->click();
        }
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--speaking-window") == 0)
        return speaking_window(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    SpeechAudio test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_speech_audio.moc"
