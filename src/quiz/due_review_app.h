#pragma once
// Due review: today's due words, the most overdue first, each until it has been
// answered right once; the review window in its own colours and words.

#include "review_app.h"

class DueReviewApp : public ReviewApp {
    Q_OBJECT

public:
    DueReviewApp(QWidget* root, study::DueReview due, SpeechEngine* speech = nullptr);
};
