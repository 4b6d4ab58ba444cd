// The pronunciation buttons as the window shows them, with no audio output to be
// had: where they sit, what they are called, and that a silent engine costs the
// card nothing.

#include <map>
#include <memory>

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "app_support.h"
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

messages::data_manager::WordList three_words() {
    messages::data_manager::WordList words;
    for (const char* w : {"consider", "provide", "available"})
        words.push_back({{"word", w},
                         {"meaning", "〔動〕～をよく考える、検討する；～を…とみなす"},
                         {"derivatives", {"consideration", "considerable"}},
                         {"example", "We are considering moving to a bigger apartment next year."},
                         {"rank", 1}});
    return words;
}

void send_key(QWidget* root, Qt::Key key) {
    QTest::simulateEvent(root->windowHandle(), true, key, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(root->windowHandle(), false, key, Qt::NoModifier, QString(), false);
}

QRect on_root(const QWidget* root, const QWidget* w) {
    return {w->mapTo(root, QPoint(0, 0)), w->size()};
}

bool is_speech_button(const QWidget* w) {
    return w->objectName() == QLatin1String("speak_word_btn") ||
           w->objectName() == QLatin1String("speak_example_btn");
}

// Every other widget of the window where the user sees it, by object (the column's
// spacers have no names).
std::map<const QWidget*, QRect> card_geometry(const QWidget* root) {
    std::map<const QWidget*, QRect> geometry;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (!is_speech_button(w))
            geometry[w] = on_root(root, w);
    return geometry;
}

const QString NO_OUTPUT =
    QStringLiteral("音声出力（PulseAudio）に接続できないため、発音を再生できません。");

} // namespace

class SpeechButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void corner_outside_the_card_data();
    void corner_outside_the_card();
    void follow_the_corner_when_resized();
    void named_and_keys_told_data();
    void named_and_keys_told();
    void silent_without_audio_output_data();
    void silent_without_audio_output();

private:
    BaseQuizApp* open(const QString& mode, const QString& step);

    std::optional<test_support::TempWorkDir> dir_;
    std::optional<test_support::NoticeRecorder> notices_;
    std::unique_ptr<QWidget> root_;
};

void SpeechButtonsTest::initTestCase() {
    // A server that is not there: the engine finds no audio output.
    qputenv("PULSE_SERVER", "unix:/nonexistent/pelmora-test/native");
}

void SpeechButtonsTest::init() {
    dir_.emplace();
    notices_.emplace();
}

void SpeechButtonsTest::cleanup() {
    root_.reset();
    notices_.reset();
    dir_.reset();
}

BaseQuizApp* SpeechButtonsTest::open(const QString& mode, const QString& step) {
    root_ = std::make_unique<QWidget>();
    BaseQuizApp* app =
        test_support::build_mode(mode, root_.get(), three_words(), dir_->records, &speech_engine());
    root_->show();
    root_->activateWindow();
    if (!QTest::qWaitForWindowActive(root_.get()))
        return nullptr;
    test_support::wait_for_history(); // the normal window's count comes in
    if (step != QLatin1String("presented"))
        app->show_answer_btn->click();
    if (step == QLatin1String("graded"))
        app->correct_btn->click();
    return app;
}

void SpeechButtonsTest::corner_outside_the_card_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("step");
    for (const char* mode : {"normal", "review"})
        for (const char* step : {"presented", "revealed", "graded"})
            QTest::addRow("%s %s", mode, step) << mode << step;
}

void SpeechButtonsTest::corner_outside_the_card() {
    QFETCH(QString, mode);
    QFETCH(QString, step);
    BaseQuizApp* app = open(mode, step);
    QVERIFY(app);
    QCOMPARE(root_->size(), QSize(500, 500));
    QPushButton* word = app->speech_buttons->word_btn;
    QPushButton* example = app->speech_buttons->example_btn;
    QVERIFY(word->isVisible() && example->isVisible());
    // Top-right, 4 px down and 6 px in, the word's button outermost, one row.
    QCOMPARE(word->geometry().right() + 1, 500 - 6);
    QCOMPARE(word->y(), 4);
    QCOMPARE(example->geometry().right() + 1, word->x() - 4);
    QCOMPARE(example->y(), 4);
    QCOMPARE(example->height(), word->height());
    for (QPushButton* b : {word, example}) {
        QVERIFY(b->width() >= b->sizeHint().width());
        QVERIFY(root_->rect().contains(b->geometry()));
        QCOMPARE(root_->layout()->indexOf(b), -1);
    }
    // They cover nothing of the card: no other visible widget with contents
    // (labels, buttons, the bar) meets them.
    for (const QWidget* w : root_->findChildren<QWidget*>()) {
        if (is_speech_button(w) || !w->isVisibleTo(root_.get()) ||
            w == static_cast<const QWidget*>(app->answer_frame))
            continue;
        const QRect r = on_root(root_.get(), w);
        QVERIFY2(!r.intersects(word->geometry()), qPrintable(w->objectName()));
        QVERIFY2(!r.intersects(example->geometry()), qPrintable(w->objectName()));
    }
    // Without them every other widget stays exactly where it is.
    const auto with = card_geometry(root_.get());
    delete word;
    delete example;
    root_->layout()->activate();
    QCoreApplication::processEvents();
    QCOMPARE(card_geometry(root_.get()), with);
}

void SpeechButtonsTest::follow_the_corner_when_resized() {
    BaseQuizApp* app = open(QStringLiteral("normal"), QStringLiteral("presented"));
    QVERIFY(app);
    root_->resize(800, 600);
    QTRY_COMPARE(app->speech_buttons->word_btn->geometry().right() + 1, 800 - 6);
    QCOMPARE(app->speech_buttons->word_btn->y(), 4);
    QCOMPARE(app->speech_buttons->example_btn->geometry().right() + 1,
             app->speech_buttons->word_btn->x() - 4);
}

void SpeechButtonsTest::named_and_keys_told_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    for (const char* mode : {"normal", "review"}) {
        QTest::addRow("%s word", mode) << mode << "speak_word_btn"
                                       << "🔊"
                                       << "単語の発音を聞く"
                                       << "単語の発音を聞く（ショートカットキー: P）";
        QTest::addRow("%s example", mode) << mode << "speak_example_btn"
                                          << "🔊 例文"
                                          << "例文の発音を聞く"
                                          << "例文の発音を聞く（ショートカットキー: E）";
    }
}

void SpeechButtonsTest::named_and_keys_told() {
    QFETCH(QString, mode);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QVERIFY(open(mode, QStringLiteral("presented")));
    auto* b = root_->findChild<QPushButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), text);
    QCOMPARE(b->accessibleName(), name);
    QVERIFY2(b->toolTip().startsWith(tip), qPrintable(b->toolTip()));
    // Never takes the focus, so Space and Return stay the card's keys.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

void SpeechButtonsTest::silent_without_audio_output_data() {
    QTest::addColumn<QString>("mode");
    for (const char* mode : {"normal", "review"})
        QTest::addRow("%s", mode) << mode;
}

void SpeechButtonsTest::silent_without_audio_output() {
    QFETCH(QString, mode);
    BaseQuizApp* app = open(mode, QStringLiteral("presented"));
    QVERIFY(app);
    QTRY_COMPARE(speech_engine().status(), SpeechEngine::Status::NoOutput);
    QPushButton* word = app->speech_buttons->word_btn;
    QPushButton* example = app->speech_buttons->example_btn;
    QSignalSpy word_presses(word, &QPushButton::clicked);
    QSignalSpy example_presses(example, &QPushButton::clicked);
    // Through two whole cards: the buttons stay off and say why, P and E press
    // nothing, and the card goes on without a message.
    for (int card = 0; card < 2; ++card) {
        for (int step = 0; step < 3; ++step) {
            QVERIFY(!word->isEnabled());
            QVERIFY(!example->isEnabled());
            QCOMPARE(word->toolTip(),
                     QStringLiteral("単語の発音を聞く（ショートカットキー: P）\n") + NO_OUTPUT);
            QCOMPARE(example->toolTip(),
                     QStringLiteral("例文の発音を聞く（ショートカットキー: E）\n") + NO_OUTPUT);
            send_key(root_.get(), Qt::Key_P);
            send_key(root_.get(), Qt::Key_E);
            QPushButton* step_btn = step == 0   ? app->show_answer_btn
                                    : step == 1 ? app->incorrect_btn
                                                : app->next_btn;
            QVERIFY(step_btn->isEnabled());
            step_btn->click();
        }
    }
    QCOMPARE(word_presses.count(), 0);
    QCOMPARE(example_presses.count(), 0);
    QVERIFY(notices_->shown.empty());
    QVERIFY(root_->isVisible());
    QCOMPARE(app->question_label->text().left(3), QStringLiteral("Q3:"));
}

QTEST_MAIN(SpeechButtonsTest)
#include "test_speech_buttons.moc"
