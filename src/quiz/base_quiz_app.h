#pragma once
// The flashcard window that both study modes show: header, sub-line, question,
// answer and the five card buttons. A mode derives from it, adds its own widgets
// to the middle column and defines what comes next, what a grade does, what
// leaving does and the theme switch.

#include <memory>

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include "study_session.h"
#include "word.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SpeechButtons;
class SpeechEngine;
class TypedCard;

class BaseQuizApp : public QObject {
    Q_OBJECT

protected:
    // The mode's study session, which the window draws; first, as `words` is its list.
    std::unique_ptr<study::StudySession> session_;

public:
    using WordList = records::WordList;

    // The window speaks through `speech`, which must outlive it; without one it is
    // silent.
    BaseQuizApp(QWidget* root, std::unique_ptr<study::StudySession> session,
                const QString& bg_color, const QString& title, const QString& header_text,
                const QString& sub_text, SpeechEngine* speech = nullptr);

    void show_answer();
    virtual void next_question() = 0;
    // Every mode grades the same way: the session logs the answer and decides what it
    // moves; the window shows the outcome and then calls graded().
    virtual void record(bool correct);
    virtual void exit_quiz();
    // Light ↔ dark; the modes differ only in the light background they gave.
    virtual void toggle_theme();

    // Closes the window for good, without the mode's leave steps; the window and
    // this object are then deleted.
    void close_window();

    // The engine the window was given, for the window that comes after it; nullptr
    // for a silent window, whose own engine goes with it.
    SpeechEngine* given_speech() const { return given_speech_; }

    QWidget* root;
    // The list the session walks, as it stands.
    const WordList& words;
    long long index = 0;
    records::Word word_data; // the empty word until the first card is presented
    QString bg_color;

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
    // The word and example pronunciation buttons, outside the packed layout.
    SpeechButtons* speech_buttons;
    // The field and notes of a typed card (日→英), made when the first one shows.
    TypedCard* typed_card = nullptr;

    // Set up by each mode, used by the shared steps below.
    long long counter = 1;
    bool dark_mode = false;
    QPushButton* toggle_theme_btn = nullptr;
    QProgressBar* progress_bar = nullptr;
    double progress_var = 0;
    QString progress_style; // the name of the bar's current style

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Places a mode's widget in the middle column, below what is there already.
    void add_to_column(QWidget* widget, int space_above, int space_below);
    QPushButton* add_button(const QString& text, const QString& background, int space);
    // A small button in the window's top-left corner, outside the packed layout so
    // that nothing of the card moves; Tab reaches it like the column's buttons.
    QPushButton* add_corner_button(const QString& text, const QString& background);
    void create_theme_toggle();
    void create_progress_bar(int maximum);

    // The shared steps of each mode's next_question: the session's card and stage
    // drawn, and the window's fields mirrored.
    void present_word();
    // A typed card: the meaning, the example with the word blanked, and the field.
    void present_typed_card();
    // The session's position, question number, card and bar in this window's fields.
    void mirror_session();
    // The bar's value from the session.
    void show_progress();
    // Right and wrong off, next on: how every grade ends.
    void finish_grading();
    // After a grade that was logged, for what a mode shows besides the card.
    virtual void graded() {}
    // How every grade ends: a logged answer greys out the grading, and a failure is
    // reported; an answer not logged leaves the card waiting for its grade.
    void conclude(study::Graded outcome);
    // A typed card: the session checks what was typed.
    void check_typed_answer();
    // Light ↔ dark, restoring this window's own light background.
    void switch_theme();

private:
    // The card's keys: each presses the first enabled of its buttons, if any.
    void bind_keys();
    void bind_key(const QKeySequence& key, const QList<QPushButton*>& buttons);

    SpeechEngine* given_speech_;
    SpeechEngine& speech_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* answer_layout_ = nullptr;
    bool closing_ = false;
    bool in_close_request_ = false;
};
