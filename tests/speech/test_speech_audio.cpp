// Pronunciation for real: the buttons of a real window are pressed while the
// default output's monitor is recorded with parec, and what came out must be
// speech of a plausible length, not silence. Skipped where no PulseAudio server
// runs (tools/test.sh starts one with a null sink).

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "app_support.h"
#include "speech_buttons.h"
#include "speech_engine.h"

namespace {

constexpr int RATE = 16000;
constexpr int WINDOW = RATE / 100; // 10 ms
// A 10 ms window louder than this counts as sound; the null sink's silence is 0.
constexpr double LOUD_RMS = 300;

const char* const WORD = "consider";
const char* const EXAMPLE = "We are considering moving to a bigger apartment next year.";
const char* const LONG_EXAMPLE = "She worked hard every day for many years to achieve her goal of "
                                 "studying abroad in a country far away from home.";

data_manager::WordList words_with(const char* example) {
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
    bool start() {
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
    QTRY_COMPARE_WITH_TIMEOUT(SpeechEngine::instance().status(), SpeechEngine::Status::Ready,
                              10000);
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
    BaseQuizApp* app = test_support::build_mode(mode, root_.get(), words_with(example));
    root_->show();
    root_->activateWindow();
    return QTest::qWaitForWindowActive(root_.get()) ? app : nullptr;
}

std::optional<Heard> SpeechAudio::play(QPushButton* button, Qt::Key key) {
    Recording recording;
    if (!recording.start())
        return std::nullopt;
    QSignalSpy finished(&SpeechEngine::instance(), &SpeechEngine::finished);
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

void SpeechAudio::pressing_again_restarts() {
    BaseQuizApp* app = open(QStringLiteral("normal"), LONG_EXAMPLE);
    QVERIFY(app);
    app->show_answer_btn->click();
    Recording recording;
    QVERIFY(recording.start());
    QSignalSpy finished(&SpeechEngine::instance(), &SpeechEngine::finished);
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

QTEST_MAIN(SpeechAudio)
#include "test_speech_audio.moc"
