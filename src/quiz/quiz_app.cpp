#include "quiz_app.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "notices.h"
#include "stats.h"

QuizApp::QuizApp(QWidget* root_, WordList words_)
    : BaseQuizApp(root_, std::move(words_), QStringLiteral("honeydew"), QStringLiteral("Pelmora"),
                  QStringLiteral("📝 Pelmora"),
                  QStringLiteral("英単語フラッシュカード ・ 制作：Pelmora 開発チーム")) {
    index = data_manager::load_progress();
    counter = 1;
    stats_btn = add_button(QStringLiteral("📊 統計を見る"), QStringLiteral("light cyan"), 5);
    stats_btn->setObjectName(QStringLiteral("stats_btn"));
    connect(stats_btn, &QPushButton::clicked, this, [] { show_daily_stats(); });
    review_btn = add_button(QStringLiteral("🔁 復習モード"), QStringLiteral("light pink"), 5);
    review_btn->setObjectName(QStringLiteral("review_btn"));
    connect(review_btn, &QPushButton::clicked, this,
            [this] { emit review_requested(root, dark_mode); });
    dark_mode = false;
    create_theme_toggle();
    create_progress_bar(static_cast<int>(words.size()));
    next_question();
}

void QuizApp::next_question() {
    const auto n = static_cast<long long>(words.size());
    if (index >= n) {
        index = 0;
        counter = 1;
        notices::info("お知らせ", "すべての問題が終了しました！最初の問題に戻ります。");
    }
    present_word();
    ++index;
    ++counter;
    const double ratio = static_cast<double>(index) / static_cast<double>(n);
    apply_stage(ratio);
    set_progress(static_cast<double>(index));
}

void QuizApp::record(bool correct) {
    try {
        data_manager::save_result(word_data, correct);
    } catch (const StudyError& e) {
        report_failure(e);
        return; // not logged: the card waits for its grade
    }
    // Logged now, so the card is graded whatever becomes of the position: grading
    // it again would log the same answer twice.
    finish_grading();
    try {
        data_manager::save_progress(index);
    } catch (const StudyError& e) {
        report_failure(e);
    }
}

void QuizApp::exit_quiz() {
    set_progress(static_cast<double>(index - 1));
    try {
        data_manager::save_progress(index - 1);
        notices::info("終了", "進捗を保存しました。またいつでも再開できます！");
    } catch (const StudyError& e) {
        // The answers are in the history already; a position that cannot be
        // written must not keep the user from leaving.
        report_failure(e);
    }
    close_window();
    // Leaving normal mode ends the program; chart windows go with it.
    close_chart_windows();
}
