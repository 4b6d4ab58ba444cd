#pragma once
// The flashcard window that every study mode shows, as a thin controller: it owns
// the mode's study session and the card's view, forwards the learner's presses to
// the session and has the view draw what each press changed. A mode derives from it,
// adds its own widgets to the middle column and defines what comes next and what
// leaving does.

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "card_view.h"
#include "study_session.h"
#include "word.h"

namespace pelmora::speech {
class SpeechEngine;
}

namespace pelmora::quiz {

class ListeningCard;

class BaseQuizApp : public QObject {
    Q_OBJECT

protected:
    // The mode's study session, which the window draws; first, as the fields below
    // read it.
    std::unique_ptr<study::StudySession> session_;

private:
    speech::SpeechEngine* given_speech_;
    speech::SpeechEngine& speech_;
    CardView view_;

public:
    using WordList = records::WordList;

    // The window speaks through `speech`, which must outlive it; without one it is
    // silent.
    BaseQuizApp(QWidget* root, std::unique_ptr<study::StudySession> session,
                const QString& bg_color, const QString& title, const QString& header_text,
                const QString& sub_text, speech::SpeechEngine* speech = nullptr);

    // Light ↔ dark; the modes differ only in the light background they gave.
    void toggle_theme();
    // Closes the window for good, without the mode's leave steps; the window and
    // this object are then deleted.
    void close_window();
    // The engine the window was given, for the window that comes after it; nullptr
    // for a silent window, whose own engine goes with it.
    speech::SpeechEngine* given_speech() const { return given_speech_; }
    // The engine the window speaks through, its own silent one if it was given none.
    speech::SpeechEngine& speech_engine() const { return speech_; }
    // Whether the window can play sound now, so that cards to be heard can be asked.
    records::memory_model::Hearing hearing() const;

    QWidget* const root;
    // What the session holds, read where it stands: the list it walks, its position,
    // the card on show, the next question number, the bar's value and style name.
    const WordList& words;
    const long long& index;
    const records::Word& word_data; // the empty word until the first card is presented
    const long long& counter;
    const double& progress_var;
    const char* const& progress_style;

    // The card's widgets, as the view made them.
    QLabel* const header_label;
    QLabel* const sub_label;
    QLabel* const question_label;
    QFrame* const answer_frame;
    QLabel* const answer_label;
    QPushButton* const show_answer_btn;
    QPushButton* const correct_btn;
    QPushButton* const incorrect_btn;
    QPushButton* const next_btn;
    QPushButton* const exit_btn;
    // 「保存中…」, shown while a grade is logged off the window's thread.
    QLabel* const saving_label;
    // The word and example pronunciation buttons, outside the packed layout.
    speech::SpeechButtons* const speech_buttons;
    // The field and notes of a typed card (日→英), made when the first one shows.
    TypedCard* const& typed_card;
    // What a dictation card (🎧) adds, made when the first one shows.
    ListeningCard* const& listening_card;
    // 「わからない」 beside 「答え合わせ」, made with the first typed card.
    QPushButton* const& give_up_btn;
    // Made by each mode.
    QPushButton* const& toggle_theme_btn;
    QProgressBar* const& progress_bar;
    const bool& dark_mode;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void next_question() = 0;
    virtual void exit_quiz();
    // After a grade that was logged, for what a mode shows besides the card.
    virtual void graded() {}

    CardView& view() { return view_; }
    void create_theme_toggle();
    void create_progress_bar(int maximum);
    // The shared step of each mode's next_question: the session's card drawn.
    void present_word();
    // The session's bar drawn.
    void show_progress();
    // Runs `then` now or, while a grade is being saved on the history reader, once
    // its outcome has been drawn, in the order asked. Whatever takes the lock of the
    // record files on this thread waits so (a snapshot for a read, a cache written):
    // the save holds it, perhaps for seconds, and this thread must not wait on it.
    void after_saving(std::function<void()> then);
    // Leaving asked for while a grade is being saved: true, and the mode's exit_quiz
    // comes again once the save has ended, in place of all else that waits for it.
    bool leave_after_saving();

private:
    // The learner's presses, forwarded to the session; what each changed is drawn.
    void press_show_answer();
    void press_grade(bool correct);
    void draw(const study::Outcome& outcome);
    // A grade whose append would read the whole log, logged on the history reader by
    // a twin of the session's Records; the card is Saving meanwhile.
    void save_on_reader(study::GradeRequest request);

    std::shared_ptr<records::Records> saver_;
    std::vector<std::function<void()>> after_saving_;
    bool leave_waiting_ = false;

    bool closing_ = false;
    bool in_close_request_ = false;
};

} // namespace pelmora::quiz
