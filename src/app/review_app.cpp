#include "review_app.h"

#include <QPushButton>
#include <QWidget>

#include "notices.h"
#include "quiz_app.h"

ReviewApp::ReviewApp(QWidget* root_, WordList words_)
    : BaseQuizApp(root_, std::move(words_), QStringLiteral("mistyrose"),
                  QStringLiteral("Pelmora（復習モード）"), QStringLiteral("🔁 復習モード"),
                  QStringLiteral("間違えた単語をもう一度確認しましょう")) {
    counter = 1;
    correct_count = 0;
    create_progress_bar(static_cast<int>(words.size()));
    dark_mode = false;
    create_theme_toggle();
    next_question();
}

void ReviewApp::next_question() {
    if (words.empty()) {
        notices::info("復習完了", "すべての復習が終わりました！\n今回の復習で " +
                                      std::to_string(correct_count) + " 問クリアしました！");
        close_window();
        launch_normal_mode(false);
        return;
    }
    if (index >= static_cast<long long>(words.size()))
        index = 0;
    present_word();
    ++counter;
    const double total = static_cast<double>(correct_count) + static_cast<double>(words.size());
    apply_stage(static_cast<double>(correct_count) / total);
    set_progress(static_cast<double>(correct_count));
}

void ReviewApp::record(bool correct) {
    try {
        data_manager::save_result(word_data, correct);
    } catch (const StudyError& e) {
        report_failure(e);
        return;
    }
    if (correct) {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(index));
        ++correct_count;
    } else {
        ++index;
    }
    finish_grading();
}

void ReviewApp::exit_quiz() {
    notices::info("終了", "復習モードを終了し、通常モードに戻ります。");
    const bool dark = dark_mode;
    close_window();
    launch_normal_mode(dark);
}

void ReviewApp::toggle_theme() {
    switch_theme();
}

void launch_review_mode(QWidget* current_root, bool dark_mode) {
    data_manager::WordList review_words;
    try {
        review_words = data_manager::load_recent_incorrect_words(20);
    } catch (const StudyError& e) {
        report_failure(e);
        return;
    }
    if (review_words.empty()) {
        notices::info("復習モード", "最近の間違いはありません。");
        return;
    }
    // Closed directly: leaving by a switch saves no position and shows no notice.
    if (auto* current = current_root->findChild<BaseQuizApp*>())
        current->close_window();
    QWidget* root = make_root();
    auto* review = new ReviewApp(root, std::move(review_words));
    root->show();
    if (dark_mode)
        review->toggle_theme();
}

void launch_normal_mode(bool dark_mode) {
    // With no window opened, none is left and the program ends.
    QuizApp* quiz = open_normal_window();
    if (quiz && dark_mode)
        quiz->toggle_theme();
}
