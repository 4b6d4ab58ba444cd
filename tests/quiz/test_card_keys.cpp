// The card's keys in both modes, delivered to the real window the way the window
// system delivers them: shortcuts first, unless the focused button claims the key.

#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "app_support.h"
#include "data_manager.h"
#include "quiz_app.h"
#include "review_app.h"
#include "speech_buttons.h"
#include "stats.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::chart;
using namespace pelmora::quiz;
using namespace pelmora::records;
using namespace pelmora::speech;

namespace {

messages::data_manager::WordList three_words() {
    messages::data_manager::WordList words;
    for (const char* w : {"alpha", "beta", "gamma"})
        words.push_back({{"word", w}, {"meaning", "意味"}, {"derivatives", {}}, {"example", "."}});
    return words;
}

void send_key(QWidget* root, Qt::Key key, bool press, bool autorepeat) {
    QTest::simulateEvent(root->windowHandle(), press, key, Qt::NoModifier, QString(), autorepeat);
}

// Which step the card is at, read from the buttons the user can press.
QString card_state(const BaseQuizApp& app) {
    if (app.show_answer_btn->isEnabled())
        return QStringLiteral("presented");
    if (app.correct_btn->isEnabled())
        return QStringLiteral("revealed");
    if (app.next_btn->isEnabled())
        return QStringLiteral("graded");
    return QStringLiteral("none");
}

struct Key {
    Qt::Key key;
    const char* name;
};
const Key ADVANCE_KEYS[] = {
    {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}};
const Key RIGHT_KEYS[] = {{Qt::Key_O, "O"}, {Qt::Key_Left, "Left"}};
const Key WRONG_KEYS[] = {{Qt::Key_X, "X"}, {Qt::Key_Right, "Right"}};

// Per step: the button each group of keys presses there ("" for none), and the
// step that press leads to.
struct Step {
    const char* state;
    const char* advance;
    const char* right;
    const char* wrong;
};
const Step STEPS[] = {{"presented", "show_answer_btn", "", ""},
                      {"revealed", "", "correct_btn", "incorrect_btn"},
                      {"graded", "next_btn", "", ""}};

QString after_press(const QString& state, const QString& pressed) {
    if (pressed == QLatin1String("show_answer_btn"))
        return QStringLiteral("revealed");
    if (pressed == QLatin1String("correct_btn") || pressed == QLatin1String("incorrect_btn"))
        return QStringLiteral("graded");
    if (pressed == QLatin1String("next_btn"))
        return QStringLiteral("presented");
    return state;
}

const char* const MODES[] = {"normal", "review"};
// Every button of either window; a mode lacks some.
const char* const ALL_BUTTONS[] = {"show_answer_btn", "correct_btn",      "incorrect_btn",
                                   "next_btn",        "exit_btn",         "stats_btn",
                                   "review_btn",      "due_btn",          "toggle_theme_btn",
                                   "speak_word_btn",  "speak_example_btn"};

} // namespace

class CardKeys : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void key_presses_the_enabled_button_data();
    void key_presses_the_enabled_button();
    void held_key_presses_once_data();
    void held_key_presses_once();
    void keys_with_a_focused_button_data();
    void keys_with_a_focused_button();
    void tab_then_space_leaves();
    void mouse_leaves_the_keys_with_the_card_data();
    void mouse_leaves_the_keys_with_the_card();
    void keys_in_a_chart_window_leave_the_card_data();
    void keys_in_a_chart_window_leave_the_card();
    void tooltips_name_the_keys_data();
    void tooltips_name_the_keys();

private:
    // Opens a window of the mode, active, with its card brought to `state`.
    BaseQuizApp* open(const QString& mode, const QString& state);
    // Spies on every button's presses, by object name.
    void watch_buttons();
    // The names of the buttons pressed since watch_buttons, with repeats.
    QStringList pressed() const;

    std::optional<test_support::TempWorkDir> dir_;
    std::optional<test_support::NoticeRecorder> notices_;
    std::unique_ptr<QWidget> root_;
    BaseQuizApp* app_ = nullptr;
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
};

void CardKeys::init() {
    dir_.emplace();
    notices_.emplace();
}

void CardKeys::cleanup() {
    spies_.clear();
    close_chart_windows();
    root_.reset();
    notices_.reset();
    dir_.reset();
}

BaseQuizApp* CardKeys::open(const QString& mode, const QString& state) {
    root_ = std::make_unique<QWidget>();
    if (mode == QLatin1String("normal"))
        app_ = new QuizApp(root_.get(), three_words(), dir_->records);
    else
        app_ = new ReviewApp(root_.get(), three_words(), dir_->records);
    root_->show();
    root_->activateWindow();
    if (!QTest::qWaitForWindowActive(root_.get()))
        return nullptr;
    if (state != QLatin1String("presented"))
        QTest::mouseClick(app_->show_answer_btn, Qt::LeftButton);
    if (state == QLatin1String("graded")) {
        QTest::mouseClick(app_->correct_btn, Qt::LeftButton);
        // A log the window has not checked yet is appended to on the history reader.
        test_support::wait_for_history();
    }
    return card_state(*app_) == state ? app_ : nullptr;
}

void CardKeys::watch_buttons() {
    spies_.clear();
    for (const char* name : ALL_BUTTONS) {
        auto* button = root_->findChild<QPushButton*>(QLatin1String(name));
        if (!button)
            continue;
        spies_.emplace_back(QLatin1String(name),
                            std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
}

QStringList CardKeys::pressed() const {
    QStringList names;
    for (const auto& [name, spy] : spies_)
        for (qsizetype i = 0; i < spy->count(); ++i)
            names << name;
    return names;
}

void CardKeys::key_presses_the_enabled_button_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autorepeat");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    for (const char* mode : MODES) {
        for (const Step& step : STEPS) {
            const std::pair<const char*, const Key*> groups[] = {
                {step.advance, ADVANCE_KEYS}, {step.right, RIGHT_KEYS}, {step.wrong, WRONG_KEYS}};
            for (const auto& [button, keys] : groups) {
                const int count = keys == ADVANCE_KEYS ? 3 : 2;
                for (int i = 0; i < count; ++i) {
                    const QString pressed = QLatin1String(button);
                    QTest::addRow("%s %s %s", mode, step.state, keys[i].name)
                        << mode << step.state << int(keys[i].key) << false << pressed
                        << after_press(QLatin1String(step.state), pressed);
                }
                // A repeat with no first press before it (the key was held down
                // while another window had the focus) presses nothing.
                QTest::addRow("%s %s %s repeat", mode, step.state, keys[0].name)
                    << mode << step.state << int(keys[0].key) << true << QString()
                    << QString::fromLatin1(step.state);
            }
        }
    }
}

void CardKeys::key_presses_the_enabled_button() {
    QFETCH(QString, mode);
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(bool, autorepeat);
    QFETCH(QString, button);
    QFETCH(QString, after);
    BaseQuizApp* app = open(mode, state);
    QVERIFY(app);
    watch_buttons();
    send_key(root_.get(), Qt::Key(key), true, autorepeat);
    send_key(root_.get(), Qt::Key(key), false, autorepeat);
    QCOMPARE(pressed(), button.isEmpty() ? QStringList() : QStringList{button});
    QCOMPARE(card_state(*app), after);
}

void CardKeys::held_key_presses_once_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    for (const char* mode : MODES) {
        // Held through the next button, Space must not go on to show the answer.
        QTest::addRow("%s graded Space", mode)
            << mode << "graded" << int(Qt::Key_Space) << "next_btn"
            << "presented";
        QTest::addRow("%s presented Return", mode)
            << mode << "presented" << int(Qt::Key_Return) << "show_answer_btn"
            << "revealed";
        QTest::addRow("%s revealed O", mode)
            << mode << "revealed" << int(Qt::Key_O) << "correct_btn"
            << "graded";
        QTest::addRow("%s revealed Right", mode)
            << mode << "revealed" << int(Qt::Key_Right) << "incorrect_btn"
            << "graded";
    }
}

void CardKeys::held_key_presses_once() {
    QFETCH(QString, mode);
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, after);
    BaseQuizApp* app = open(mode, state);
    QVERIFY(app);
    watch_buttons();
    send_key(root_.get(), Qt::Key(key), true, false);
    for (int i = 0; i < 3; ++i)
        send_key(root_.get(), Qt::Key(key), true, true);
    send_key(root_.get(), Qt::Key(key), false, false);
    QCOMPARE(pressed(), QStringList{button});
    QCOMPARE(card_state(*app), after);
}

void CardKeys::keys_with_a_focused_button_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    // Moved there with Tab, a button outside the card takes Space, Return and Enter
    // for itself, and the card stays as it was.
    const std::pair<const char*, std::vector<const char*>> others[] = {
        {"normal", {"exit_btn", "stats_btn", "review_btn", "due_btn", "toggle_theme_btn"}},
        {"review", {"exit_btn", "toggle_theme_btn"}}};
    for (const auto& [mode, buttons] : others)
        for (const char* focus : buttons)
            for (const Key& key : ADVANCE_KEYS)
                QTest::addRow("%s %s %s", mode, focus, key.name)
                    << mode << "presented" << focus << int(key.key) << focus << "presented";
    for (const char* mode : MODES) {
        // The grading keys are no button's own: they still grade the card.
        QTest::addRow("%s exit_btn O", mode) << mode << "revealed"
                                             << "exit_btn" << int(Qt::Key_O) << "correct_btn"
                                             << "graded";
        QTest::addRow("%s toggle_theme_btn Right", mode)
            << mode << "revealed"
            << "toggle_theme_btn" << int(Qt::Key_Right) << "incorrect_btn"
            << "graded";
        // With a card button focused, Space and Return act on the card, once.
        QTest::addRow("%s show_answer_btn Space", mode)
            << mode << "presented"
            << "show_answer_btn" << int(Qt::Key_Space) << "show_answer_btn"
            << "revealed";
        QTest::addRow("%s correct_btn Space", mode) << mode << "revealed"
                                                    << "correct_btn" << int(Qt::Key_Space) << ""
                                                    << "revealed";
        QTest::addRow("%s incorrect_btn Enter", mode) << mode << "revealed"
                                                      << "incorrect_btn" << int(Qt::Key_Enter) << ""
                                                      << "revealed";
        QTest::addRow("%s next_btn Return", mode) << mode << "graded"
                                                  << "next_btn" << int(Qt::Key_Return) << "next_btn"
                                                  << "presented";
    }
}

void CardKeys::keys_with_a_focused_button() {
    QFETCH(QString, mode);
    QFETCH(QString, state);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, after);
    BaseQuizApp* app = open(mode, state);
    QVERIFY(app);
    auto* focused = root_->findChild<QPushButton*>(focus);
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);
    QVERIFY(focused->hasFocus());
    watch_buttons();
    send_key(root_.get(), Qt::Key(key), true, false);
    send_key(root_.get(), Qt::Key(key), false, false);
    QCOMPARE(pressed(), button.isEmpty() ? QStringList() : QStringList{button});
    QCOMPARE(card_state(*app), after);
}

void CardKeys::tab_then_space_leaves() {
    QVERIFY(open(QStringLiteral("normal"), QStringLiteral("presented")));
    // Tab walks the buttons from the first; the exit button is among them.
    for (int i = 0; i < 10 && !app_->exit_btn->hasFocus(); ++i) {
        send_key(root_.get(), Qt::Key_Tab, true, false);
        send_key(root_.get(), Qt::Key_Tab, false, false);
    }
    QVERIFY(app_->exit_btn->hasFocus());
    watch_buttons();
    send_key(root_.get(), Qt::Key_Space, true, false);
    send_key(root_.get(), Qt::Key_Space, false, false);
    QCOMPARE(pressed(), QStringList{QStringLiteral("exit_btn")});
    QCOMPARE(card_state(*app_), QStringLiteral("presented"));
    QVERIFY(!root_->isVisible());
    QCOMPARE(notices_->shown.size(), std::size_t(1));
    QCOMPARE(notices_->shown[0].title, std::string("終了"));
}

void CardKeys::mouse_leaves_the_keys_with_the_card_data() {
    QTest::addColumn<QString>("mode");
    for (const char* mode : MODES)
        QTest::addRow("%s", mode) << mode;
}

void CardKeys::mouse_leaves_the_keys_with_the_card() {
    QFETCH(QString, mode);
    BaseQuizApp* app = open(mode, QStringLiteral("presented"));
    QVERIFY(app);
    // The theme button pressed with the mouse, then the whole card by keys: each
    // key moves the card on, and none reaches a button outside it.
    QTest::mouseClick(app->toggle_theme_btn, Qt::LeftButton);
    QVERIFY(app->dark_mode);
    watch_buttons();
    for (const Qt::Key key :
         {Qt::Key_Space, Qt::Key_O, Qt::Key_Space, Qt::Key_Return, Qt::Key_Right, Qt::Key_Enter}) {
        send_key(root_.get(), key, true, false);
        send_key(root_.get(), key, false, false);
    }
    QCOMPARE(pressed(), (QStringList{"show_answer_btn", "show_answer_btn", "correct_btn",
                                     "incorrect_btn", "next_btn", "next_btn"}));
    QCOMPARE(card_state(*app), QStringLiteral("presented"));
    QVERIFY(app->dark_mode);
}

void CardKeys::keys_in_a_chart_window_leave_the_card_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    // Each key where its button in the quiz window is enabled.
    for (const Key& key : ADVANCE_KEYS) {
        QTest::addRow("presented %s", key.name) << "presented" << int(key.key);
        QTest::addRow("graded %s", key.name) << "graded" << int(key.key);
    }
    for (const Key& key : RIGHT_KEYS)
        QTest::addRow("revealed %s", key.name) << "revealed" << int(key.key);
    for (const Key& key : WRONG_KEYS)
        QTest::addRow("revealed %s", key.name) << "revealed" << int(key.key);
    // The pronunciation keys, with their buttons on.
    for (const char* state : {"presented", "revealed", "graded"}) {
        QTest::addRow("%s P", state) << state << int(Qt::Key_P);
        QTest::addRow("%s E", state) << state << int(Qt::Key_E);
    }
}

void CardKeys::keys_in_a_chart_window_leave_the_card() {
    QFETCH(QString, state);
    QFETCH(int, key);
    test_support::write_file(messages::data_manager::RESULTS_FILE,
                             R"([{"word_data": {"word": "alpha"}, "correct": true, )"
                             R"("timestamp": "2025-04-01T09:30:15"}])");
    BaseQuizApp* app = open(QStringLiteral("normal"), state);
    QVERIFY(app);
    watch_buttons();
    QTest::mouseClick(static_cast<QuizApp*>(app)->stats_btn, Qt::LeftButton);
    test_support::wait_for_history();
    QWidget* chart = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("chart_window") && w->isVisible())
            chart = w;
    QVERIFY(chart);
    chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chart));
    watch_buttons(); // the statistics button's own press is not counted
    // As where audio output is to be had (the window's engine is silent and stays
    // so): a key that reached these buttons would press them.
    app->speech_buttons->word_btn->setEnabled(true);
    app->speech_buttons->example_btn->setEnabled(true);
    send_key(chart, Qt::Key(key), true, false);
    send_key(chart, Qt::Key(key), false, false);
    QCOMPARE(pressed(), QStringList());
    QCOMPARE(card_state(*app), state);
    QVERIFY(notices_->shown.empty());
}

void CardKeys::tooltips_name_the_keys_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tooltip");
    for (const char* mode : MODES) {
        QTest::addRow("%s show answer", mode) << mode << "show_answer_btn"
                                              << "ショートカットキー: Space / Enter";
        QTest::addRow("%s next", mode) << mode << "next_btn"
                                       << "ショートカットキー: Space / Enter";
        QTest::addRow("%s right", mode) << mode << "correct_btn"
                                        << "ショートカットキー: O / ←";
        QTest::addRow("%s wrong", mode) << mode << "incorrect_btn"
                                        << "ショートカットキー: X / →";
    }
}

void CardKeys::tooltips_name_the_keys() {
    QFETCH(QString, mode);
    QFETCH(QString, button);
    QFETCH(QString, tooltip);
    QVERIFY(open(mode, QStringLiteral("presented")));
    QCOMPARE(root_->findChild<QPushButton*>(button)->toolTip(), tooltip);
}

QTEST_MAIN(CardKeys)
#include "test_card_keys.moc"
