// Starts like the program and presents the first card on the offscreen platform,
// then ends. The benchmark times it against bare_window.cpp.
//   (no argument)  the program's steps up to the first card on screen;
//   parts          the same, printing the milliseconds since main() began after
//                  each part: the application object, the program's set-up (style,
//                  icon, message boxes, chart font), the speech engine and the
//                  lexicon, the word list, the window with its progress, and the
//                  first paint;
//   main           ends as main() begins: what loading the program costs.

#include <chrono>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QWidget>

#include "data_manager.h"
#include "mode_switch.h"
#include "program_setup.h"
#include "quiz_app.h"
#include "speech_engine.h"
#include "wordnet.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::speech;

namespace {

using Clock = std::chrono::steady_clock;

int run_quiz(int argc, char** argv, bool parts) {
    const Clock::time_point start = Clock::now();
    const auto mark = [&](const char* part) {
        if (parts)
            std::printf("%s %.3f\n", part,
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    // The same steps as the program's start, up to the first card on screen.
    QApplication app(argc, argv);
    mark("application");
    prepare_program();
    mark("setup");
    records::Records records(record_paths());
    records.ensure_data_folder();
    records.settle_results_file();
    SpeechEngine speech;
    // Made as main makes it; its database opens only once the event loop runs, after
    // the first card.
    lexicon::WordNet wordnet;
    mark("speech");
    messages::data_manager::WordList words = messages::data_manager::load_words(records);
    if (words.empty())
        return 1;
    mark("words");
    QWidget* root = make_root();
    new QuizApp(root, std::move(words), records, &speech, &wordnet);
    mark("window");
    root->show();
    root->repaint();
    mark("painted");
    delete root;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "main") == 0)
        return 0;
    return run_quiz(argc, argv, std::strcmp(mode, "parts") == 0);
}
