#include "base_quiz_app.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QWidget>

#include "history_reader.h"
#include "record_texts.h"
#include "speech_engine.h"

namespace pelmora::quiz {

BaseQuizApp::BaseQuizApp(QWidget* root_, std::unique_ptr<study::StudySession> session,
                         const QString& bg_color, const QString& title, const QString& header_text,
                         const QString& sub_text, speech::SpeechEngine* speech)
    : QObject(root_), session_(std::move(session)), given_speech_(speech),
      speech_(speech ? *speech
                     : *new speech::SpeechEngine(speech::SpeechEngine::Output::Silent, this)),
      view_(root_, bg_color, title, header_text, sub_text, speech_), root(root_),
      words(session_->words()), index(session_->index()), word_data(session_->card()),
      counter(session_->counter()), progress_var(session_->progress()),
      progress_style(session_->style_name()), header_label(view_.header_label),
      sub_label(view_.sub_label), question_label(view_.question_label),
      answer_frame(view_.answer_frame), answer_label(view_.answer_label),
      show_answer_btn(view_.show_answer_btn), correct_btn(view_.correct_btn),
      incorrect_btn(view_.incorrect_btn), next_btn(view_.next_btn), exit_btn(view_.exit_btn),
      saving_label(view_.saving_label), speech_buttons(view_.speech_buttons),
      typed_card(view_.typed_card), listening_card(view_.listening_card),
      give_up_btn(view_.give_up_btn), toggle_theme_btn(view_.toggle_theme_btn),
      progress_bar(view_.progress_bar), dark_mode(view_.dark_mode()) {
    root->installEventFilter(this);
    connect(show_answer_btn, &QPushButton::clicked, this, &BaseQuizApp::press_show_answer);
    connect(correct_btn, &QPushButton::clicked, this, [this] { press_grade(true); });
    connect(incorrect_btn, &QPushButton::clicked, this, [this] { press_grade(false); });
    connect(next_btn, &QPushButton::clicked, this, [this] { next_question(); });
    connect(exit_btn, &QPushButton::clicked, this, [this] { exit_quiz(); });
    view_.on_give_up([this] { draw(session_->give_up()); });
    session_->save_elsewhere(
        [this](study::GradeRequest request) { save_on_reader(std::move(request)); });
}

void BaseQuizApp::save_on_reader(study::GradeRequest request) {
    // Its own parser and journal, and what the session's Records knows of the log.
    if (!saver_)
        saver_ = session_->records().twin();
    quiz::history_reader::save<records::Logged>(
        this,
        [saver = saver_, request = std::move(request)] {
            return saver->record_grade(request.grade());
        },
        [this](quiz::history_reader::Outcome<records::Logged> outcome) {
            records::Logged logged;
            if (outcome.value)
                logged = std::move(*outcome.value);
            else if (outcome.failure)
                logged.failure = std::move(outcome.failure);
            draw(session_->saved(std::move(logged)));
            leave_waiting_ = false;
            for (const std::function<void()>& then : std::exchange(after_saving_, {}))
                then();
        });
}

void BaseQuizApp::after_saving(std::function<void()> then) {
    if (session_->saving())
        after_saving_.push_back(std::move(then));
    else
        then();
}

bool BaseQuizApp::leave_after_saving() {
    if (!session_->saving())
        return false;
    if (!leave_waiting_) {
        // Nothing else waits any longer: a window that is leaving opens nothing.
        leave_waiting_ = true;
        after_saving_.clear();
        after_saving_.emplace_back([this] { exit_quiz(); });
    }
    return true;
}

void BaseQuizApp::press_show_answer() {
    // The one button both reveals a self-graded card and checks a typed one.
    if (study::answering(session_->card_kind()) == study::Answering::Checked)
        draw(session_->check_answer(view_.typed().toStdString()));
    else
        draw(session_->reveal());
}

void BaseQuizApp::press_grade(bool correct) {
    draw(session_->grade(correct));
}

void BaseQuizApp::draw(const study::Outcome& outcome) {
    view_.draw(session_->card(), outcome);
    if (outcome.logged)
        graded();
    // Not logged, the card waits for its grade.
    if (outcome.failure)
        messages::report_failure(*outcome.failure);
}

void BaseQuizApp::exit_quiz() {
    if (!leave_after_saving())
        close_window();
}

void BaseQuizApp::toggle_theme() {
    view_.switch_theme();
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

void BaseQuizApp::create_theme_toggle() {
    connect(view_.create_theme_toggle(), &QPushButton::clicked, this, [this] { toggle_theme(); });
}

void BaseQuizApp::create_progress_bar(int maximum) {
    view_.create_progress_bar(maximum);
}

records::memory_model::Hearing BaseQuizApp::hearing() const {
    return speech_.status() == speech::SpeechEngine::Status::Ready
               ? records::memory_model::Hearing::On
               : records::memory_model::Hearing::Off;
}

void BaseQuizApp::present_word() {
    // The card first, so that its buttons are set for its kind.
    view_.present(session_->card(), session_->card_number(), session_->card_kind());
    view_.enable_for(session_->card_state());
    show_progress();
}

void BaseQuizApp::show_progress() {
    view_.show_progress(session_->progress(), session_->style_name());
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

} // namespace pelmora::quiz
