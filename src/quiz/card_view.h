#pragma once
// The flashcard's widgets, their pixel layout and their theme: header, sub-line,
// question, answer and the five card buttons, the pronunciation buttons, and what a
// mode adds to the middle column. It draws what the study session says of the card
// and never decides anything about it: which buttons are usable follows from the
// card's state, in one place (enable_for).

#include <functional>

#include <QString>

#include "card_state.h"
#include "word.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pelmora::speech {
class SpeechButtons;
}

namespace pelmora::speech {
class SpeechEngine;
}

namespace pelmora::quiz {

class TypedCard;
class ListeningCard;

class CardView {
public:
    // Fills `root` with the card in the light theme of `bg_color`.
    CardView(QWidget* root, const QString& bg_color, const QString& title,
             const QString& header_text, const QString& sub_text, speech::SpeechEngine& speech);
    CardView(const CardView&) = delete;
    CardView& operator=(const CardView&) = delete;

    // A new card, numbered `number`, of its kind.
    void present(const records::Word& card, long long number, study::CardKind kind);
    // What a press on `card` changed.
    void draw(const records::Word& card, const study::Outcome& outcome);
    // The card buttons usable in `state`; the only place that enables them.
    void enable_for(study::CardState state);
    void show_progress(double value, const char* style_name);
    // What the learner typed on a checked card.
    QString typed() const;
    // What 「わからない」 does, once a typed card has made it.
    void on_give_up(std::function<void()> press) { give_up_ = std::move(press); }

    // Places a mode's widget in the middle column, below what is there already.
    void add_to_column(QWidget* widget, int space_above, int space_below);
    QPushButton* add_button(const QString& text, const QString& background, int space);
    // A small button in the window's top-left corner, outside the packed layout so
    // that nothing of the card moves; Tab reaches it like the column's buttons.
    QPushButton* add_corner_button(const QString& text, const QString& background);
    QPushButton* create_theme_toggle();
    void create_progress_bar(int maximum);
    // Light ↔ dark, restoring the window's own light background.
    void switch_theme();

    QWidget* root;
    QLabel* header_label;
    QLabel* sub_label;
    QLabel* question_label;
    QFrame* answer_frame;
    QLabel* answer_label;
    QPushButton* show_answer_btn;
    QPushButton* correct_btn;
    QPushButton* incorrect_btn;
    QPushButton* next_btn;
    QPushButton* exit_btn;
    // 「保存中…」 while a grade is being logged off the window's thread.
    QLabel* saving_label;
    speech::SpeechButtons* speech_buttons;
    // The field and notes of a typed card (日→英), made when the first one shows.
    TypedCard* typed_card = nullptr;
    ListeningCard* listening_card = nullptr;
    // 「わからない」 beside 「答え合わせ」, made with the first typed card.
    QPushButton* give_up_btn = nullptr;
    QPushButton* toggle_theme_btn = nullptr;
    QProgressBar* progress_bar = nullptr;
    // Whether the dark theme is on; only switch_theme changes it.
    const bool& dark_mode() const { return dark_; }

private:
    void present_typed(const records::Word& card, long long number);
    void present_listening(const records::Word& card, long long number);

    QString bg_color_;
    speech::SpeechEngine& speech_;
    bool dark_ = false;
    study::CardKind kind_ = study::CardKind::Recognition;
    std::function<void()> give_up_;
    QHBoxLayout* button_row_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* answer_layout_ = nullptr;
};

} // namespace pelmora::quiz
