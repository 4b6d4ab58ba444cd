#include "review_app.h"

#include <QPushButton>
#include <QWidget>

#include "notices.h"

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
        emit normal_requested(false);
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
    emit normal_requested(dark);
}
