#pragma once
// Opening the quiz windows and switching between the modes. Every mode calls these,
// so no mode needs to know another.

#include "lexicon.h"
#include "records.h"

class QWidget;

namespace pelmora::quiz {} // namespace pelmora::quiz

namespace pelmora::study {
class DueReview;
}

namespace pelmora::speech {
class SpeechEngine;
}

namespace pelmora::quiz {
class QuizApp;
}

namespace pelmora::quiz {
class ReviewApp;
}

namespace pelmora::app {

// Every window works on the one `records` of the program, which outlives them all,
// speaks through its one `speech` engine (none: each window is silent) and checks
// typed answers with its one `lexicon` (none: without the retries it gives).

// Connects a window's request for the other mode to the functions below. Every
// window that the program opens is linked; a test that builds one itself links it.
void link_modes(quiz::QuizApp* quiz);
void link_modes(quiz::ReviewApp* review);

// A new top-level window for a quiz; it is deleted when it closes.
QWidget* make_root();

// Loads the word list and opens a normal window on it, in the light theme; nullptr
// when there is nothing to study or the window could not be built (the user has
// been told).
quiz::QuizApp* open_normal_window(records::Records& records, speech::SpeechEngine* speech = nullptr,
                                  const lexicon::Lexicon* lexicon = nullptr);

// Opens normal mode on the word list and runs the event loop until the program ends.
int launch_quiz(records::Records& records, speech::SpeechEngine& speech,
                const lexicon::Lexicon& lexicon);

// Closes the normal window and opens review on `missed`, the recent misses; with
// none, only says so.
void launch_review_mode(records::Records& records, speech::SpeechEngine* speech,
                        const lexicon::Lexicon* lexicon, QWidget* current_root, bool dark_mode,
                        const records::WordList& missed);

// Closes the normal window and opens due review on `due`, today's due cards; with
// none, only says so.
void launch_due_review(speech::SpeechEngine* speech, QWidget* current_root, bool dark_mode,
                       const study::DueReview& due);

// Opens a new normal window that resumes from the progress file.
void launch_normal_mode(records::Records& records, speech::SpeechEngine* speech,
                        const lexicon::Lexicon* lexicon, bool dark_mode = false);

} // namespace pelmora::app
