#include "quiz_app.h"

#include <QApplication>
#include <QDateTime>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data_manager.h"
#include "error_log.h"
#include "notices.h"
#include "record_texts.h"
#include "stats.h"

QuizApp::QuizApp(QWidget* root_, WordList words_, records::Records& records, SpeechEngine* speech)
    : BaseQuizApp(root_, std::make_unique<study::NormalWalk>(std::move(words_), records),
                  QStringLiteral("honeydew"), QStringLiteral("Pelmora"),
                  QStringLiteral("📝 Pelmora"),
                  QStringLiteral("英単語フラッシュカード ・ 制作：Pelmora 開発チーム"), speech),
      session(static_cast<study::NormalWalk&>(*session_)) {
    session.resume_at(data_manager::load_progress(records));
    index = session.index();
    counter = session.counter();
    stats_btn = add_button(QStringLiteral("📊 統計を見る"), QStringLiteral("light cyan"), 5);
    stats_btn->setObjectName(QStringLiteral("stats_btn"));
    connect(stats_btn, &QPushButton::clicked, this,
            [this] { show_daily_stats(session.records(), session.words()); });
    review_btn = add_button(QStringLiteral("🔁 復習モード"), QStringLiteral("light pink"), 5);
    review_btn->setObjectName(QStringLiteral("review_btn"));
    connect(review_btn, &QPushButton::clicked, this,
            [this] { emit review_requested(root, dark_mode); });
    due_btn = add_corner_button(QString(), QStringLiteral("khaki"));
    due_btn->setObjectName(QStringLiteral("due_btn"));
    connect(due_btn, &QPushButton::clicked, this,
            [this] { emit due_review_requested(root, dark_mode); });
    show_due_count();
    // Counted once the first card is on screen: a long history takes a moment to
    // replay, and the card need not wait for the number.
    QTimer::singleShot(0, this, [this] {
        try {
            session.count_due(study::DueCount::from_results(session.records(), words));
        } catch (const records::RecordError&) {
            // Reported when the learner asks for due review, as review mode reports it.
        }
        show_due_count();
        watch_for_midnight();
    });
    dark_mode = false;
    create_theme_toggle();
    create_progress_bar(session.bar_length());
    next_question();
}

void QuizApp::next_question() {
    if (session.next() == study::Advance::StartedOver) {
        // While the notice is up the window stands at the start of the list.
        index = session.index() - 1;
        counter = session.card_number();
        notices::info("お知らせ", "すべての問題が終了しました！最初の問題に戻ります。");
    }
    present_word();
}

void QuizApp::watch_for_midnight() {
    if (!midnight_timer) {
        midnight_timer = new QTimer(this);
        midnight_timer->setObjectName(QStringLiteral("midnight_timer"));
        midnight_timer->setSingleShot(true);
        // A new day brings the cards due on it, with no answer needed to show them.
        connect(midnight_timer, &QTimer::timeout, this, [this] {
            show_due_count();
            watch_for_midnight();
        });
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // A little past it, so that the clock surely shows the new day.
    midnight_timer->start(static_cast<int>(now.msecsTo(midnight)) + 500);
}

void QuizApp::graded() {
    show_due_count();
}

void QuizApp::show_due_count() {
    std::optional<long> due;
    if (const study::DueCount* count = session.due_count()) {
        try {
            due = count->count();
        } catch (const records::RecordError& e) {
            error_log::error(e.what());
        }
    }
    if (due) {
        const QString n = QString::number(*due);
        due_btn->setText(QStringLiteral("📅 今日の復習 (%1)").arg(n));
        due_btn->setAccessibleName(QStringLiteral("今日の復習 %1 語").arg(n));
    } else {
        due_btn->setText(QStringLiteral("📅 今日の復習"));
        due_btn->setAccessibleName(QStringLiteral("今日の復習"));
    }
    due_btn->resize(due_btn->sizeHint());
}

void QuizApp::exit_quiz() {
    const std::optional<records::RecordError> unsaved = session.leave();
    show_progress();
    if (unsaved)
        report_failure(*unsaved);
    else
        notices::info("終了", "進捗を保存しました。またいつでも再開できます！");
    // Chart windows stay open; the program ends with the last of them.
    close_window();
}
