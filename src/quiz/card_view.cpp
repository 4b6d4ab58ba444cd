#include "card_view.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "card_keys.h"
#include "card_text.h"
#include "fitted_label.h"
#include "listening_card.h"
#include "speech_buttons.h"
#include "typed_card.h"
#include "widget_style.h"

namespace pelmora::quiz {

namespace {

const QString DARK_BG = QStringLiteral("gray15");

// An empty label keeps the height of one line, so the card does not jump; a label
// with text never gets less than its text needs, so when the answer does not fit
// the window grows rather than cutting lines off. Set to wrap (a typed card's, whose
// blank may be wider than the word), it wraps only a line that would run off.
class LineLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        return wordWrap() ? fitted_size(*this) : at_least_a_line(QLabel::sizeHint());
    }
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
    theme::set_font(label, points, bold);
    return label;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    theme::set_font(button, 12);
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

// A focused card button that is disabled would hand the focus on to the next button,
// perhaps the exit button, and Space would then leave instead of moving the card on.
// The window takes the focus back instead.
void set_usable(QPushButton* button, bool usable) {
    if (!usable && button->window()->focusWidget() == button)
        button->window()->setFocus(Qt::OtherFocusReason);
    button->setEnabled(usable);
}

// The same for a button that is hidden: the focus would pass on to the next one.
void set_shown(QPushButton* button, bool shown) {
    if (!shown && button->window()->focusWidget() == button)
        button->window()->setFocus(Qt::OtherFocusReason);
    button->setVisible(shown);
}

void add_centered(QVBoxLayout* layout, QWidget* widget, int above, int below) {
    layout->addSpacing(above);
    layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addSpacing(below);
}

} // namespace

CardView::CardView(QWidget* root_, const QString& bg_color, const QString& title,
                   const QString& header_text, const QString& sub_text,
                   speech::SpeechEngine& speech)
    : root(root_), bg_color_(bg_color), speech_(speech) {
    root->setWindowTitle(title);
    root->resize(500, 500);
    theme::set_colors(root, bg_color_);

    header_label = make_label(root, QStringLiteral("header_label"), 14, true);
    header_label->setText(header_text);
    theme::set_colors(header_label, bg_color_, QStringLiteral("dark green"));
    sub_label = make_label(root, QStringLiteral("sub_label"), 10);
    sub_label->setText(sub_text);
    theme::set_colors(sub_label, bg_color_);
    question_label = make_label(root, QStringLiteral("question_label"), 16);
    theme::set_colors(question_label, bg_color_);
    answer_frame = new QFrame(root);
    answer_frame->setObjectName(QStringLiteral("answer_frame"));
    theme::set_colors(answer_frame, bg_color_);
    answer_label = make_label(answer_frame, QStringLiteral("answer_label"), 12);
    answer_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    theme::set_colors(answer_label, bg_color_);
    answer_layout_ = new QVBoxLayout(answer_frame);
    answer_layout_->setContentsMargins(0, 0, 0, 0);
    answer_layout_->addWidget(answer_label);

    show_answer_btn =
        make_button(root, QStringLiteral("show_answer_btn"), QStringLiteral("答えを見る"));
    theme::set_button_colors(show_answer_btn, QStringLiteral("light blue"));
    correct_btn = make_button(root, QStringLiteral("correct_btn"), QStringLiteral("正解"));
    theme::set_button_colors(correct_btn, QStringLiteral("light green"), QStringLiteral("white"),
                             QStringLiteral("dark green"));
    correct_btn->setEnabled(false);
    incorrect_btn = make_button(root, QStringLiteral("incorrect_btn"), QStringLiteral("不正解"));
    theme::set_button_colors(incorrect_btn, QStringLiteral("tomato"), QStringLiteral("white"),
                             QStringLiteral("firebrick"));
    incorrect_btn->setEnabled(false);
    next_btn = make_button(root, QStringLiteral("next_btn"), QStringLiteral("🌱 次の問題へ"));
    theme::set_button_colors(next_btn, QStringLiteral("light yellow"));
    next_btn->setEnabled(false);
    exit_btn = make_button(root, QStringLiteral("exit_btn"), QStringLiteral("終了"));
    theme::set_button_colors(exit_btn, QStringLiteral("gray90"));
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
    // Within the card's side margins, so that the lines of a typed card wrap where
    // the frame's width really ends.
    auto* answer_row = new QHBoxLayout;
    answer_row->setContentsMargins(CARD_SIDE_MARGIN, 0, CARD_SIDE_MARGIN, 0);
    answer_row->addWidget(answer_frame, 0, Qt::AlignHCenter);
    layout->addLayout(answer_row);
    // A row, so that a typed card can set 「わからない」 beside the button.
    button_row_ = new QHBoxLayout;
    button_row_->setSpacing(10);
    button_row_->addStretch(1);
    button_row_->addWidget(show_answer_btn);
    // Beside the buttons it stands for, its room kept while hidden (enable_for) and as
    // wide a gap on their other side, so that nothing of the card moves when it shows.
    saving_label = make_label(root, QStringLiteral("saving_label"), 12);
    saving_label->setText(QStringLiteral("保存中…"));
    theme::set_colors(saving_label, bg_color_);
    saving_label->hide();
    // A spacing takes none of the row's spacing beside it, the label does.
    button_row_->insertSpacing(1, saving_label->sizeHint().width() + button_row_->spacing());
    button_row_->addWidget(saving_label);
    button_row_->addStretch(1);
    layout->addSpacing(10);
    layout->addLayout(button_row_);
    layout->addSpacing(10);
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

    bind_card_keys(root, {show_answer_btn, correct_btn, incorrect_btn, next_btn});
    speech_buttons = new speech::SpeechButtons(root, speech);
}

void CardView::enable_for(study::CardState state) {
    using study::CardState;
    set_usable(show_answer_btn, state == CardState::Question || state == CardState::Retry);
    set_usable(correct_btn, state == CardState::Answer);
    set_usable(incorrect_btn, state == CardState::Answer);
    set_usable(next_btn, state == CardState::Graded);
    // Its room is kept only beside a button on show: a checked card's row gives all
    // of its room to the result.
    QSizePolicy room = saving_label->sizePolicy();
    room.setRetainSizeWhenHidden(!show_answer_btn->isHidden());
    saving_label->setSizePolicy(room);
    saving_label->setVisible(state == CardState::Saving);
    if (give_up_btn)
        set_usable(give_up_btn, kind_ == study::CardKind::Typed &&
                                    (state == CardState::Question || state == CardState::Retry));
}

void CardView::present(const records::Word& card, long long number, study::CardKind kind) {
    kind_ = kind;
    if (kind == study::CardKind::Typed) {
        present_typed(card, number);
        return;
    }
    if (kind == study::CardKind::Listening) {
        present_listening(card, number);
        return;
    }
    if (listening_card)
        listening_card->hide();
    question_label->setText(QString::fromStdString(study::card_text::question_text(card, number)));
    answer_label->setWordWrap(false);
    answer_label->clear();
    if (typed_card) {
        typed_card->hide();
        set_shown(give_up_btn, false);
        show_answer_btn->setText(QStringLiteral("答えを見る"));
        show_answer_btn->show();
    }
    speech_buttons->show_card(card, speech::speech_text::CardStep::Presented);
}

void CardView::present_typed(const records::Word& card, long long number) {
    if (!typed_card) {
        typed_card = new TypedCard(answer_frame, answer_layout_);
        typed_card->set_theme(dark_ ? DARK_BG : bg_color_, dark_);
        // Enter in the field checks, as it does anywhere on the card.
        QObject::connect(typed_card->answer_edit, &QLineEdit::returnPressed, show_answer_btn,
                         &QPushButton::click);
        give_up_btn =
            make_button(root, QStringLiteral("give_up_btn"), QStringLiteral("わからない"));
        theme::set_button_colors(give_up_btn, QStringLiteral("gray90"));
        takes_keys_when_focused(give_up_btn);
        bind_give_up_key(root, give_up_btn);
        button_row_->insertWidget(button_row_->indexOf(show_answer_btn) + 1, give_up_btn);
        // Tab goes from the field to it, before the window's other buttons.
        QWidget::setTabOrder(typed_card->answer_edit, give_up_btn);
        QObject::connect(give_up_btn, &QPushButton::clicked, give_up_btn, [this] {
            if (give_up_)
                give_up_();
        });
    }
    question_label->setText(
        QString::fromStdString(study::card_text::typed_question_text(card, number)));
    answer_label->setWordWrap(true);
    answer_label->setText(QString::fromStdString(study::card_text::typed_prompt_text(card)));
    show_answer_btn->setText(QStringLiteral("答え合わせ"));
    // Nothing may give the word away before the check.
    speech_buttons->show_card(records::Word{}, speech::speech_text::CardStep::None);
    show_answer_btn->show();
    give_up_btn->show();
    typed_card->ask();
    if (listening_card)
        listening_card->hide();
}

void CardView::present_listening(const records::Word& card, long long number) {
    present_typed(card, number);
    if (!listening_card)
        listening_card = new ListeningCard(answer_frame, answer_layout_, speech_);
    question_label->setText(
        QString::fromStdString(study::card_text::listening_question_text(card, number)));
    answer_label->setText(QString::fromStdString(study::card_text::listening_prompt_text()));
    // The word is what is heard: 🔊 and P speak it; the example waits for the check.
    speech_buttons->show_card(card, speech::speech_text::CardStep::Presented);
    listening_card->ask(card);
}

void CardView::draw(const records::Word& card, const study::Outcome& outcome) {
    using study::CardState;
    switch (outcome.state) {
    case CardState::Retry:
        // An empty field asks nothing new: the note of the last try stays.
        if (outcome.check && study::retried(outcome.check->verdict))
            typed_card->try_again(QString::fromStdString(outcome.note));
        else if (typed_card)
            typed_card->keep_asking();
        break;
    case CardState::Answer:
        // A grade that was not logged leaves the answer as it stands.
        if (!outcome.failure) {
            answer_label->setText(QString::fromStdString(study::card_text::answer_text(card)));
            speech_buttons->show_card(card, speech::speech_text::CardStep::Revealed);
        }
        break;
    case CardState::Graded:
        if (outcome.check && outcome.logged) {
            const bool right = study::graded_right(outcome.check->verdict);
            answer_label->setText(
                QString::fromStdString(listening_card && listening_card->shown()
                                           ? study::card_text::listening_result_text(card, right)
                                           : study::card_text::typed_result_text(card, right)));
            typed_card->show_check(*outcome.check, QString::fromStdString(outcome.note),
                                   QString::fromStdString(outcome.typed_meaning));
            if (listening_card && listening_card->shown())
                listening_card->checked();
            // Done with, the check's buttons give their room to the result.
            set_shown(show_answer_btn, false);
            set_shown(give_up_btn, false);
            speech_buttons->show_card(card, speech::speech_text::CardStep::Revealed);
        }
        break;
    case CardState::Question:
        // Nothing typed, nothing checked: the field keeps the focus.
        if (outcome.check && typed_card)
            typed_card->keep_asking();
        break;
    case CardState::Saving:
    case CardState::None:
        break;
    }
    enable_for(outcome.state);
}

void CardView::show_progress(double value, const char* style_name) {
    theme::set_progress_style(progress_bar, QLatin1String(style_name));
    progress_bar->setValue(static_cast<int>(value));
}

QString CardView::typed() const {
    return typed_card ? typed_card->typed() : QString();
}

void CardView::add_to_column(QWidget* widget, int space_above, int space_below) {
    const int at = column_->count() - 1; // before the closing stretch
    column_->insertSpacing(at, space_above);
    column_->insertWidget(at + 1, widget, 0, Qt::AlignHCenter);
    column_->insertSpacing(at + 2, space_below);
}

QPushButton* CardView::add_button(const QString& text, const QString& background, int space) {
    auto* button = make_button(root, QString(), text);
    theme::set_button_colors(button, background);
    takes_keys_when_focused(button);
    add_to_column(button, space, space);
    return button;
}

QPushButton* CardView::add_corner_button(const QString& text, const QString& background) {
    // The pronunciation buttons' corner distance and font, mirrored on the left.
    constexpr int LEFT = 6;
    constexpr int TOP = 4;
    auto* button = new QPushButton(text, root);
    theme::set_font(button, 10);
    theme::set_button_colors(button, background);
    takes_keys_when_focused(button);
    button->move(LEFT, TOP);
    button->resize(button->sizeHint());
    return button;
}

QPushButton* CardView::create_theme_toggle() {
    toggle_theme_btn =
        add_button(QStringLiteral("🌙 ダークモード"), QStringLiteral("light gray"), 5);
    toggle_theme_btn->setObjectName(QStringLiteral("toggle_theme_btn"));
    return toggle_theme_btn;
}

void CardView::create_progress_bar(int maximum) {
    progress_bar = new LengthBar(root);
    progress_bar->setObjectName(QStringLiteral("progress_bar"));
    progress_bar->setOrientation(Qt::Horizontal);
    progress_bar->setTextVisible(false);
    progress_bar->setRange(0, maximum);
    progress_bar->setValue(0);
    progress_bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    theme::set_progress_style(
        progress_bar, QLatin1String(study::card_text::style_name(study::card_text::Stage::Red)));
    add_to_column(progress_bar, 5, 5);
}

void CardView::switch_theme() {
    const bool to_dark = !dark_;
    const QString background = to_dark ? DARK_BG : bg_color_;
    const QString text = to_dark ? QStringLiteral("white") : QStringLiteral("black");
    theme::set_colors(root, background);
    for (QLabel* label : {header_label, sub_label, question_label, answer_label, saving_label})
        theme::set_colors(label, background, text);
    if (typed_card)
        typed_card->set_theme(background, to_dark);
    if (to_dark) {
        toggle_theme_btn->setText(QStringLiteral("☀️ ライトモード"));
        theme::set_button_colors(toggle_theme_btn, QStringLiteral("dim gray"),
                                 QStringLiteral("white"));
    } else {
        toggle_theme_btn->setText(QStringLiteral("🌙 ダークモード"));
        theme::set_button_colors(toggle_theme_btn, QStringLiteral("light gray"),
                                 QStringLiteral("black"));
    }
    dark_ = to_dark;
}

} // namespace pelmora::quiz
