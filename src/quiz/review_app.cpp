#include "review_app.h"

#include <QPushButton>
#include <QWidget>

#include "notices.h"
#include "record_texts.h"

ReviewApp::ReviewApp(QWidget* root_, WordList words_, records::Records& records)
    : ReviewApp(root_, study::ReviewSession(std::move(words_), records),
                {QStringLiteral("mistyrose"), QStringLiteral("Pelmora（復習モード）"),
                 QStringLiteral("🔁 復習モード"),
                 QStringLiteral("間違えた単語をもう一度確認しましょう"), "復習モード"}) {}

ReviewApp::ReviewApp(QWidget* root_, study::ReviewSession queue, const Look& look)
    : BaseQuizApp(root_, queue.words(), look.bg_color, look.title, look.header, look.sub),
      session(std::move(queue)), mode_name_(look.mode_name) {
    counter = session.counter();
    correct_count = session.correct_count();
    create_progress_bar(session.bar_length());
    dark_mode = false;
    create_theme_toggle();
    next_question();
}

void ReviewApp::next_question() {
    if (session.next() == study::Advance::Finished) {
        notices::info("復習完了", "すべての復習が終わりました！\n今回の復習で " +
                                      std::to_string(correct_count) + " 問クリアしました！");
        close_window();
        emit normal_requested(false);
        return;
    }
    present_word(session);
}

void ReviewApp::record(bool correct) {
    try {
        // Review saves no position, so nothing can fail once the answer is logged.
        session.grade(correct);
    } catch (const records::RecordError& e) {
        report_failure(e);
        return;
    }
    words = session.words();
    index = session.index();
    correct_count = session.correct_count();
    finish_grading();
}

void ReviewApp::exit_quiz() {
    notices::info("終了", mode_name_ + "を終了し、通常モードに戻ります。");
    const bool dark = dark_mode;
    close_window();
    emit normal_requested(dark);
}
