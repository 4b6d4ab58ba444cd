#include "base_quiz_app.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include "card_text.h"
#include "record_texts.h"
#include "speech_buttons.h"
#include "speech_engine.h"
#include "typed_card.h"
#include "widget_style.h"

namespace {

const QString DARK_BG = QStringLiteral("gray15");

// An empty label keeps the height of one line, so the card does not jump; a label
// with text never gets less than its text needs, so when the answer does not fit
// the window grows rather than cutting lines off.
class LineLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return at_least_a_line(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize at_least_a_line(QSize size) const {
        return {size.width(), std::max(size.height(), fontMetrics().height())};
    }
};

QLabel* make_label(QWidget* parent, const QString& name, int points, bool bold = false) {
    auto* label = new LineLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // word list content is data, never markup
    set_font(label, points, bold);
    return label;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    set_font(button, 12);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A bar 300 px long that the layout narrows to a narrower column.
class LengthBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    QSize sizeHint() const override { return {300, 20}; }
    QSize minimumSizeHint() const override { return {20, 20}; }
};

// A button outside the card takes Space, Return and Enter while it has the focus,
// as buttons do everywhere on the desktop: the card's keys then stand back.
class FocusedButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key != Qt::Key_Space && !enter)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the key goes to the button, not to a shortcut
            return true;
        }
        // A push button presses itself on Space, but on Return and Enter only in a
        // dialog.
        if (enter) {
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                static_cast<QPushButton*>(watched)->click();
            return true;
        }
        return false;
    }
};

// Only Tab brings the focus to such a button: one pressed with the mouse leaves the
// card's keys with the card.
void takes_keys_when_focused(QPushButton* button) {
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(new FocusedButtonKeys(button));
}

// A focused card button that is disabled would hand the focus on to the next button,
// perhaps the exit button, and Space would then leave instead of moving the card on.
// The window takes the focus back instead.
void set_usable(QPushButton* button, bool usable) {
    if (!usable && button->window()->focusWidget() == button)
        button->window()->setFocus(Qt::OtherFocusReason);
    button->setEnabled(usable);
}

void add_centered(QVBoxLayout* layout, QWidget* widget, int above, int below) {
    layout->addSpacing(above);
    layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addSpacing(below);
}

} // namespace

BaseQuizApp::BaseQuizApp(QWidget* root_, std::unique_ptr<study::StudySession> session,
                         const QString& bg_color_, const QString& title, const QString& header_text,
                         const QString& sub_text, SpeechEngine* speech)
    : QObject(root_), session_(std::move(session)), root(root_), words(session_->words()),
      bg_color(bg_color_), given_speech_(speech),
      speech_(speech ? *speech : *new SpeechEngine(SpeechEngine::Output::Silent, this)) {
    root->setWindowTitle(title);
    root->resize(500, 500);
    root->installEventFilter(this);
    set_colors(root, bg_color);

    header_label = make_label(root, QStringLiteral("header_label"), 14, true);
    header_label->setText(header_text);
    set_colors(header_label, bg_color, QStringLiteral("dark green"));
    sub_label = make_label(root, QStringLiteral("sub_label"), 10);
    sub_label->setText(sub_text);
    set_colors(sub_label, bg_color);
    question_label = make_label(root, QStringLiteral("question_label"), 16);
    set_colors(question_label, bg_color);
    answer_frame = new QFrame(root);
    answer_frame->setObjectName(QStringLiteral("answer_frame"));
    set_colors(answer_frame, bg_color);
    answer_label = make_label(answer_frame, QStringLiteral("answer_label"), 12);
    answer_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_colors(answer_label, bg_color);
    answer_layout_ = new QVBoxLayout(answer_frame);
    answer_layout_->setContentsMargins(0, 0, 0, 0);
    answer_layout_->addWidget(answer_label);

    show_answer_btn =
        make_button(root, QStringLiteral("show_answer_btn"), QStringLiteral("答えを見る"));
    set_button_colors(show_answer_btn, QStringLiteral("light blue"));
    correct_btn = make_button(root, QStringLiteral("correct_btn"), QStringLiteral("正解"));
    set_button_colors(correct_btn, QStringLiteral("light green"), QStringLiteral("white"),
                      QStringLiteral("dark green"));
    correct_btn->setEnabled(false);
    incorrect_btn = make_button(root, QStringLiteral("incorrect_btn"), QStringLiteral("不正解"));
    set_button_colors(incorrect_btn, QStringLiteral("tomato"), QStringLiteral("white"),
                      QStringLiteral("firebrick"));
    incorrect_btn->setEnabled(false);
    next_btn = make_button(root, QStringLiteral("next_btn"), QStringLiteral("🌱 次の問題へ"));
    set_button_colors(next_btn, QStringLiteral("light yellow"));
    next_btn->setEnabled(false);
    exit_btn = make_button(root, QStringLiteral("exit_btn"), QStringLiteral("終了"));
    set_button_colors(exit_btn, QStringLiteral("gray90"));
    takes_keys_when_focused(exit_btn);

    // Rows from the top, then the two grading buttons at the sides of the space
    // left below, and everything after them in the column between.
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window keeps its size; what does not fit runs off the bottom.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    add_centered(layout, header_label, 10, 2);
    add_centered(layout, sub_label, 0, 0);
    add_centered(layout, question_label, 20, 20);
    add_centered(layout, answer_frame, 0, 0);
    add_centered(layout, show_answer_btn, 10, 10);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(0);
    sides->addSpacing(50);
    sides->addWidget(correct_btn, 0, Qt::AlignVCenter);
    sides->addSpacing(50);
    column_ = new QVBoxLayout;
    column_->setSpacing(0);
    column_->addStretch(1);
    sides->addLayout(column_, 1);
    sides->addSpacing(50);
    sides->addWidget(incorrect_btn, 0, Qt::AlignVCenter);
    sides->addSpacing(50);
    layout->addLayout(sides, 1);
    add_to_column(next_btn, 10, 10);
    add_to_column(exit_btn, 5, 5);

    connect(show_answer_btn, &QPushButton::clicked, this, &BaseQuizApp::show_answer);
    connect(correct_btn, &QPushButton::clicked, this, [this] { record(true); });
    connect(incorrect_btn, &QPushButton::clicked, this, [this] { record(false); });
    connect(next_btn, &QPushButton::clicked, this, [this] { next_question(); });
    connect(exit_btn, &QPushButton::clicked, this, [this] { exit_quiz(); });
    bind_keys();
    speech_buttons = new SpeechButtons(root, speech_);
}

void BaseQuizApp::show_answer() {
    if (session_->card_direction() == records::Direction::JapaneseToEnglish) {
        check_typed_answer();
        return;
    }
    answer_label->setText(QString::fromStdString(card_text::answer_text(word_data)));
    set_usable(correct_btn, true);
    set_usable(incorrect_btn, true);
    set_usable(show_answer_btn, false);
    speech_buttons->show_card(word_data, speech_text::CardStep::Revealed);
}

void BaseQuizApp::exit_quiz() {
    close_window();
}

void BaseQuizApp::toggle_theme() {
    switch_theme();
}

bool BaseQuizApp::eventFilter(QObject* watched, QEvent* event) {
    // The title bar's close button leaves the way the exit button does; only
    // exit_quiz (or a switch of modes) really closes the window.
    if (watched == root && event->type() == QEvent::Close && !closing_) {
        in_close_request_ = true;
        exit_quiz();
        in_close_request_ = false;
        if (closing_)
            return false; // exit_quiz closed the window: let this request finish it
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BaseQuizApp::bind_keys() {
    // Space and Return move the card on, whichever of its two steps is due; ○ and ×
    // grade it, and so do the arrows, as the grading buttons stand left and right.
    const QList<QPushButton*> advance{show_answer_btn, next_btn};
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        bind_key(key, advance);
    for (const auto key : {Qt::Key_O, Qt::Key_Left})
        bind_key(key, {correct_btn});
    for (const auto key : {Qt::Key_X, Qt::Key_Right})
        bind_key(key, {incorrect_btn});
    show_answer_btn->setToolTip(QStringLiteral("ショートカットキー: Space / Enter"));
    next_btn->setToolTip(QStringLiteral("ショートカットキー: Space / Enter"));
    correct_btn->setToolTip(QStringLiteral("ショートカットキー: O / ←"));
    incorrect_btn->setToolTip(QStringLiteral("ショートカットキー: X / →"));
}

void BaseQuizApp::bind_key(const QKeySequence& key, const QList<QPushButton*>& buttons) {
    // A window shortcut is seen before the focused button: Space and Return act on
    // the card even when a card button has the focus, unless one of the other
    // buttons claims them (FocusedButtonKeys).
    auto* shortcut = new QShortcut(key, root);
    // A held-down key presses once: its repeats would otherwise run through the card.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [buttons] {
        // Only an enabled button is pressed, so the card's order of steps holds.
        for (QPushButton* button : buttons) {
            if (button->isEnabled()) {
                button->click();
                return;
            }
        }
    });
}

void BaseQuizApp::add_to_column(QWidget* widget, int space_above, int space_below) {
    const int at = column_->count() - 1; // before the closing stretch
    column_->insertSpacing(at, space_above);
    column_->insertWidget(at + 1, widget, 0, Qt::AlignHCenter);
    column_->insertSpacing(at + 2, space_below);
}

QPushButton* BaseQuizApp::add_button(const QString& text, const QString& background, int space) {
    auto* button = make_button(root, QString(), text);
    set_button_colors(button, background);
    takes_keys_when_focused(button);
    add_to_column(button, space, space);
    return button;
}

QPushButton* BaseQuizApp::add_corner_button(const QString& text, const QString& background) {
    // The pronunciation buttons' corner distance and font, mirrored on the left.
    constexpr int LEFT = 6;
    constexpr int TOP = 4;
    auto* button = new QPushButton(text, root);
    set_font(button, 10);
    set_button_colors(button, background);
    takes_keys_when_focused(button);
    button->move(LEFT, TOP);
    button->resize(button->sizeHint());
    return button;
}

void BaseQuizApp::create_theme_toggle() {
    toggle_theme_btn =
        add_button(QStringLiteral("🌙 ダークモード"), QStringLiteral("light gray"), 5);
    toggle_theme_btn->setObjectName(QStringLiteral("toggle_theme_btn"));
    connect(toggle_theme_btn, &QPushButton::clicked, this, [this] { toggle_theme(); });
}

void BaseQuizApp::create_progress_bar(int maximum) {
    progress_bar = new LengthBar(root);
    progress_bar->setObjectName(QStringLiteral("progress_bar"));
    progress_bar->setOrientation(Qt::Horizontal);
    progress_bar->setTextVisible(false);
    progress_bar->setRange(0, maximum);
    progress_bar->setValue(0);
    progress_bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    progress_var = 0;
    progress_style = QLatin1String(card_text::style_name(card_text::Stage::Red));
    set_progress_style(progress_bar, progress_style);
    add_to_column(progress_bar, 5, 5);
}

void BaseQuizApp::record(bool correct) {
    // A typed card is graded by what was typed, never by the learner.
    if (session_->card_direction() == records::Direction::JapaneseToEnglish)
        return;
    conclude(session_->grade(correct));
}

void BaseQuizApp::check_typed_answer() {
    study::StudySession::TypedGrade outcome =
        session_->grade_typed(typed_card->typed().toStdString());
    if (outcome.check.verdict == study::Verdict::SameMeaning) {
        typed_card->try_again();
        return;
    }
    if (outcome.graded.logged) {
        answer_label->setText(QString::fromStdString(card_text::typed_result_text(
            session_->card(), outcome.check.verdict != study::Verdict::Wrong)));
        typed_card->show_check(outcome.check);
        set_usable(show_answer_btn, false);
        speech_buttons->show_card(session_->card(), speech_text::CardStep::Revealed);
    }
    conclude(std::move(outcome.graded));
}

void BaseQuizApp::conclude(study::Graded outcome) {
    if (outcome.logged) {
        // Logged now, so the card is graded whatever else failed: grading it again
        // would log the same answer twice.
        mirror_session();
        finish_grading();
        graded();
    }
    // Not logged, the card waits for its grade.
    if (outcome.failure)
        report_failure(*outcome.failure);
}

void BaseQuizApp::mirror_session() {
    index = session_->index();
    counter = session_->counter();
    word_data = session_->card();
    progress_var = session_->progress();
}

void BaseQuizApp::present_word() {
    mirror_session();
    set_usable(show_answer_btn, true);
    set_usable(correct_btn, false);
    set_usable(incorrect_btn, false);
    set_usable(next_btn, false);
    if (session_->card_direction() == records::Direction::JapaneseToEnglish) {
        present_typed_card();
    } else {
        question_label->setText(
            QString::fromStdString(card_text::question_text(word_data, session_->card_number())));
        answer_label->clear();
        if (typed_card) {
            typed_card->hide();
            show_answer_btn->setText(QStringLiteral("答えを見る"));
        }
        speech_buttons->show_card(word_data, speech_text::CardStep::Presented);
    }
    progress_style = QLatin1String(session_->style_name());
    set_progress_style(progress_bar, progress_style);
    show_progress();
}

void BaseQuizApp::present_typed_card() {
    if (!typed_card) {
        typed_card = new TypedCard(answer_frame, answer_layout_);
        typed_card->set_theme(dark_mode ? DARK_BG : bg_color, dark_mode);
        // Enter in the field checks, as it does anywhere on the card.
        connect(typed_card->answer_edit, &QLineEdit::returnPressed, show_answer_btn,
                &QPushButton::click);
    }
    question_label->setText(
        QString::fromStdString(card_text::typed_question_text(word_data, session_->card_number())));
    answer_label->setText(QString::fromStdString(card_text::typed_prompt_text(word_data)));
    show_answer_btn->setText(QStringLiteral("答え合わせ"));
    // Nothing may give the word away before the check.
    speech_buttons->show_card(records::Word{}, speech_text::CardStep::None);
    typed_card->ask();
}

void BaseQuizApp::show_progress() {
    progress_var = session_->progress();
    progress_bar->setValue(static_cast<int>(progress_var));
}

void BaseQuizApp::finish_grading() {
    set_usable(correct_btn, false);
    set_usable(incorrect_btn, false);
    set_usable(next_btn, true);
}

void BaseQuizApp::switch_theme() {
    const bool to_dark = !dark_mode;
    const QString background = to_dark ? DARK_BG : bg_color;
    const QString text = to_dark ? QStringLiteral("white") : QStringLiteral("black");
    set_colors(root, background);
    for (QLabel* label : {header_label, sub_label, question_label, answer_label})
        set_colors(label, background, text);
    if (typed_card)
        typed_card->set_theme(background, to_dark);
    if (to_dark) {
        toggle_theme_btn->setText(QStringLiteral("☀️ ライトモード"));
        set_button_colors(toggle_theme_btn, QStringLiteral("dim gray"), QStringLiteral("white"));
    } else {
        toggle_theme_btn->setText(QStringLiteral("🌙 ダークモード"));
        set_button_colors(toggle_theme_btn, QStringLiteral("light gray"), QStringLiteral("black"));
    }
    dark_mode = to_dark;
}

void BaseQuizApp::close_window() {
    closing_ = true;
    // The window is deleted on close, and this object with it. Inside a close
    // request a nested close() would do nothing; the request itself completes it.
    if (in_close_request_)
        root->hide();
    else
        root->close();
}
