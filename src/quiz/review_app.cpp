#include "review_app.h"

#include <QPushButton>
#include <QWidget>

#include "notices.h"
#include "record_texts.h"

namespace pelmora::quiz {

ReviewApp::ReviewApp(QWidget* root_, WordList words_, records::Records& records,
                     speech::SpeechEngine* speech, const lexicon::Lexicon* lexicon)
    : ReviewApp(root_, std::make_unique<study::ReviewSession>(std::move(words_), records, lexicon),
                {QStringLiteral("mistyrose"), QStringLiteral("Pelmora（復習モード）"),
                 QStringLiteral("🔁 復習モード"),
                 QStringLiteral("間違えた単語をもう一度確認しましょう"), "復習モード"},
                speech) {}

ReviewApp::ReviewApp(QWidget* root_, std::unique_ptr<study::ReviewSession> queue, const Look& look,
                     speech::SpeechEngine* speech)
    : BaseQuizApp(root_, std::move(queue), look.bg_color, look.title, look.header, look.sub,
                  speech),
      session(static_cast<study::ReviewSession&>(*session_)),
      correct_count(session.correct_count()), mode_name_(look.mode_name),
      finish_keeps_theme_(look.finish_keeps_theme) {
    create_progress_bar(session.bar_length());
    create_theme_toggle();
    next_question();
}

void ReviewApp::next_question() {
    if (session.next() == study::Advance::Finished) {
        messages::notices::info("復習完了", "すべての復習が終わりました！\n今回の復習で " +
                                                std::to_string(correct_count) +
                                                " 問クリアしました！");
        const bool dark = finish_keeps_theme_ && dark_mode;
        close_window();
        emit normal_requested(dark);
        return;
    }
    present_word();
}

void ReviewApp::exit_quiz() {
    // A grade being saved ends first; then this comes again.
    if (leave_after_saving())
        return;
    messages::notices::info("終了", mode_name_ + "を終了し、通常モードに戻ります。");
    const bool dark = dark_mode;
    close_window();
    emit normal_requested(dark);
}

} // namespace pelmora::quiz
