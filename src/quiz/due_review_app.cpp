#include "due_review_app.h"

#include <QLabel>

#include "cmu_pronunciations.h"
#include "listening_card.h"
#include "widget_style.h"
#include "wordnet.h"

namespace pelmora::quiz {

DueReviewApp::DueReviewApp(QWidget* root_, study::DueReview due, speech::SpeechEngine* speech)
    : ReviewApp(root_, std::make_unique<study::DueReview>(std::move(due)),
                {QStringLiteral("alice blue"), QStringLiteral("Pelmora（今日の復習）"),
                 QStringLiteral("📅 今日の復習"),
                 QStringLiteral("忘れかけた単語を今日のうちに思い出しましょう"), "今日の復習",
                 true},
                speech) {
    auto& review = static_cast<study::DueReview&>(session);
    if (review.asks_listening()) {
        // Both load on threads of their own while the first card shows.
        pronunciations_ = std::make_unique<speech::CmuPronunciations>();
        lexicon_ = std::make_unique<lexicon::WordNet>();
        lexicon_->start_loading();
        review.use_pronunciations(pronunciations_.get(), lexicon_.get());
    }
    if (review.left_unheard() != 0) {
        no_sound_label = new QLabel(no_sound_text(), root);
        no_sound_label->setObjectName(QStringLiteral("no_sound_label"));
        no_sound_label->setTextFormat(Qt::PlainText);
        no_sound_label->setWordWrap(true);
        theme::set_font(no_sound_label, 10);
        view().add_to_column(no_sound_label, 2, 2);
    }
}

DueReviewApp::~DueReviewApp() = default;

} // namespace pelmora::quiz
