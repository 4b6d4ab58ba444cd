#pragma once
// Due review: today's due words, the most overdue first, each until it has been
// answered right once; the review window in its own colours and words.

#include <memory>

#include "review_app.h"

class QLabel;

namespace pelmora::lexicon {
class WordNet;
}

namespace pelmora::speech {
class CmuPronunciations;
}

namespace pelmora::quiz {

class DueReviewApp : public ReviewApp {
    Q_OBJECT

public:
    DueReviewApp(QWidget* root, study::DueReview due, speech::SpeechEngine* speech = nullptr);
    ~DueReviewApp() override;

    // The line saying that the dictation cards were left out for want of sound;
    // null when none were.
    QLabel* no_sound_label = nullptr;

private:
    // What the dictation cards' check hears words with, made only for a sitting
    // that asks them.
    std::unique_ptr<speech::CmuPronunciations> pronunciations_;
    std::unique_ptr<lexicon::WordNet> lexicon_;
};

} // namespace pelmora::quiz
