#include "mode_switch.h"

#include <functional>
#include <optional>

#include <QApplication>
#include <QWidget>

#include "data_manager.h"
#include "due_review_app.h"
#include "notices.h"
#include "quiz_app.h"
#include "record_texts.h"
#include "review_app.h"

namespace pelmora::app {

QWidget* make_root() {
    auto* root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    return root;
}

void link_modes(quiz::QuizApp* quiz) {
    records::Records& records = quiz->session.records();
    speech::SpeechEngine* speech = quiz->given_speech();
    const lexicon::Lexicon* lexicon = quiz->session.lexicon();
    QObject::connect(quiz, &quiz::QuizApp::review_requested, quiz,
                     [&records, speech, lexicon](QWidget* root, bool dark_mode,
                                                 const records::WordList& missed) {
                         launch_review_mode(records, speech, lexicon, root, dark_mode, missed);
                     });
    QObject::connect(quiz, &quiz::QuizApp::due_review_requested, quiz,
                     [speech](QWidget* root, bool dark_mode, const study::DueReview& due) {
                         launch_due_review(speech, root, dark_mode, due);
                     });
}

void link_modes(quiz::ReviewApp* review) {
    records::Records& records = review->session.records();
    speech::SpeechEngine* speech = review->given_speech();
    const lexicon::Lexicon* lexicon = review->session.lexicon();
    QObject::connect(review, &quiz::ReviewApp::normal_requested, review,
                     [&records, speech, lexicon](bool dark_mode) {
                         launch_normal_mode(records, speech, lexicon, dark_mode);
                     });
}

quiz::QuizApp* open_normal_window(records::Records& records, speech::SpeechEngine* speech,
                                  const lexicon::Lexicon* lexicon) {
    messages::data_manager::WordList words = messages::data_manager::load_words(records);
    if (words.empty())
        return nullptr; // nothing to study
    QWidget* root = make_root();
    try {
        auto* quiz = new quiz::QuizApp(root, std::move(words), records, speech, lexicon);
        link_modes(quiz);
        root->show();
        return quiz;
    } catch (const records::RecordError& e) {
        delete root;
        messages::report_failure(e);
        return nullptr;
    }
}

namespace {

// Closes the normal window on `current_root` and shows the review window that `open`
// builds on a new root in its place.
void open_review(QWidget* current_root, bool dark_mode,
                 const std::function<quiz::ReviewApp*(QWidget*)>& open) {
    // Closed directly: leaving by a switch saves no position and shows no notice.
    if (auto* current = current_root->findChild<quiz::BaseQuizApp*>())
        current->close_window();
    quiz::ReviewApp* review = open(make_root());
    link_modes(review);
    review->root->show();
    if (dark_mode)
        review->toggle_theme();
}

} // namespace

int launch_quiz(records::Records& records, speech::SpeechEngine& speech,
                const lexicon::Lexicon& lexicon) {
    if (!open_normal_window(records, &speech, &lexicon))
        return 0;
    return QApplication::exec();
}

void launch_review_mode(records::Records& records, speech::SpeechEngine* speech,
                        const lexicon::Lexicon* lexicon, QWidget* current_root, bool dark_mode,
                        const records::WordList& missed) {
    if (missed.empty()) {
        messages::notices::info("復習モード", "最近の間違いはありません。");
        return;
    }
    open_review(current_root, dark_mode, [&](QWidget* root) {
        return new quiz::ReviewApp(root, missed, records, speech, lexicon);
    });
}

void launch_due_review(speech::SpeechEngine* speech, QWidget* current_root, bool dark_mode,
                       const study::DueReview& due) {
    if (due.words().empty()) {
        messages::notices::info("今日の復習", "今日復習する単語はありません。");
        return;
    }
    open_review(current_root, dark_mode, [&](QWidget* root) {
        return new quiz::DueReviewApp(root, study::DueReview(due), speech);
    });
}

void launch_normal_mode(records::Records& records, speech::SpeechEngine* speech,
                        const lexicon::Lexicon* lexicon, bool dark_mode) {
    // With no window opened, none is left and the program ends.
    quiz::QuizApp* quiz = open_normal_window(records, speech, lexicon);
    if (quiz && dark_mode)
        quiz->toggle_theme();
}

} // namespace pelmora::app
