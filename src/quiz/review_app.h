#pragma once
// Review mode: the words most recently answered wrong, until each has been
// answered right once.

#include <string>

#include "base_quiz_app.h"

namespace pelmora::quiz {

class ReviewApp : public BaseQuizApp {
    Q_OBJECT

public:
    // Logs the answers to `records`, which must outlive the window, as must
    // `lexicon`, handed on to the window after it.
    ReviewApp(QWidget* root, WordList words, records::Records& records,
              speech::SpeechEngine* speech = nullptr, const lexicon::Lexicon* lexicon = nullptr);

    // What tells one queue of review from another on screen.
    struct Look {
        QString bg_color;
        QString title;
        QString header;
        QString sub;
        // Named in the notice on leaving.
        std::string mode_name;
        // Whether finishing returns to normal mode in this window's theme, as leaving
        // does; otherwise in the light one.
        bool finish_keeps_theme = false;
    };

    // The queue this window draws; words, index, counter, correct_count and the
    // bar read it.
    study::ReviewSession& session;
    const long long& correct_count;

signals:
    // Review is over or left, this window closed: the program opens normal mode.
    void normal_requested(bool dark_mode);

protected:
    // Another queue of review in this window: `queue` logs to its own records.
    ReviewApp(QWidget* root, std::unique_ptr<study::ReviewSession> queue, const Look& look,
              speech::SpeechEngine* speech);
    void next_question() override;
    void exit_quiz() override;

private:
    std::string mode_name_;
    bool finish_keeps_theme_;
};

} // namespace pelmora::quiz
