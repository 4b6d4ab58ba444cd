// Pelmora: English vocabulary flashcards for Japanese speakers.

#include <csignal>

#include <QApplication>
#include <QTimer>

#include "mode_switch.h"
#include "program_setup.h"
#include "record_texts.h"
#include "records.h"
#include "speech_engine.h"
#include "wordnet.h"

using namespace pelmora;
using namespace pelmora::app;

int main(int argc, char** argv) {
    // Standard error may be a pipe nobody reads any more (a launcher that has quit).
    // A log line written there, ours or Qt's, must fail quietly rather than end the
    // program; so from the very start, before Qt can log anything.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    prepare_program();
    records::Records records(record_paths());
    try {
        records.ensure_data_folder();
    } catch (const records::RecordError& e) {
        messages::report_failure(e);
        return 1;
    }
    records.settle_results_file();
    // The one voice of the program, handed to every window as the records are.
    speech::SpeechEngine speech;
    // The one lexicon of the typed cards' check, likewise. Its database is opened on
    // a thread of its own once the event loop runs, so the first card never waits
    // for it, and it is ready long before the first typed card is checked.
    lexicon::WordNet wordnet;
    QTimer::singleShot(0, &app, [&wordnet] { wordnet.start_loading(); });
    return launch_quiz(records, speech, wordnet);
}
