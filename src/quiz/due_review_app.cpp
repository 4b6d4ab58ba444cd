#include "due_review_app.h"

DueReviewApp::DueReviewApp(QWidget* root_, study::DueReview due, SpeechEngine* speech)
    : ReviewApp(root_, std::make_unique<study::DueReview>(std::move(due)),
                {QStringLiteral("alice blue"), QStringLiteral("Pelmora（今日の復習）"),
                 QStringLiteral("📅 今日の復習"),
                 QStringLiteral("忘れかけた単語を今日のうちに思い出しましょう"), "今日の復習",
                 true},
                speech) {}
