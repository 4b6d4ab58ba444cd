// The program on a long history, from its first card until the count of today's due
// words has come: the program's own start-up steps on the offscreen platform, with a
// timer that ticks every millisecond to find the longest time the window's event loop
// was held up, a press of Space 0.2 s after the first card (how long until the answer
// shows), and, in the "due" run, a press of the due-review button 0.2 s after the
// first card (how long until its window opens, and how many reads of the log ran).
//
// usage: pelmora_count_probe make ENTRIES DIR WORDS
//                                    writes DIR/Pelmora_data/quiz_results.json from the
//                                    word list WORDS
//        pelmora_count_probe count DIR          prints one line of figures
//        pelmora_count_probe due DIR
// Run from the build tree, so that the program finds its word list.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data_manager.h"
#include "due_review_app.h"
#include "file_io.h"
#include "history_reader.h"
#include "mode_switch.h"
#include "program_setup.h"
#include "quiz_app.h"
#include "results_fixture.h"
#include "speech_engine.h"
#include "timing.h"

namespace fs = std::filesystem;

namespace {

int make(std::size_t entries, const fs::path& dir, const std::string& words_file) {
    const auto words = bench::load_word_records(words_file);
    fs::create_directories(dir / records::DATA_FOLDER);
    const std::string text = bench::make_results_text(words, entries);
    file_io::replace(dir / records::DATA_FOLDER / "quiz_results.json", text);
    return 0;
}

void press_key(QWidget* window, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(window, &press);
    QApplication::sendEvent(window, &release);
}

int measure(int argc, char** argv, bool due, const fs::path& dir) {
    fs::current_path(dir);
    const double file_kib =
        static_cast<double>(fs::file_size(fs::path(records::DATA_FOLDER) / "quiz_results.json")) /
        1024.0;
    QApplication app(argc, argv);
    prepare_program();
    records::Records records(record_paths());
    records.ensure_data_folder();
    records.settle_results_file();
    SpeechEngine speech;
    data_manager::WordList words = data_manager::load_words(records);
    QWidget* root = make_root();
    auto* quiz = new QuizApp(root, std::move(words), records, &speech);
    link_modes(quiz);
    root->show();
    root->repaint();
    // From here on: the first card is on screen.
    QElapsedTimer clock;
    clock.start();
    double longest_block = 0, last_tick = 0, count_at = -1, answer_at = -1, due_at = -1;
    double space_at = -1;
    int most_reads = 0;
    bool pressed = false;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (count_at < 0)
            longest_block = std::max(longest_block, now - last_tick);
        last_tick = now;
        most_reads = std::max(most_reads, history_reader::pending());
        if (!pressed && now >= 200) {
            pressed = true;
            space_at = now;
            if (due)
                quiz->due_btn->click();
            else
                press_key(root, Qt::Key_Space);
        }
        if (due) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (due_at < 0 && w->isVisible() && w->findChild<DueReviewApp*>())
                    due_at = now;
        } else if (answer_at < 0 && space_at >= 0 && !quiz->answer_label->text().isEmpty()) {
            answer_at = now;
        }
        const QString text = due ? QString() : quiz->due_btn->text();
        if (count_at < 0 && !due && text.contains(QLatin1Char('(')) &&
            !text.contains(QStringLiteral("…")))
            count_at = now;
        if (due && due_at >= 0 && count_at < 0)
            count_at = due_at;
        const bool finished = count_at >= 0 && (due ? due_at >= 0 : answer_at >= 0);
        if (finished || now > 60000)
            QApplication::exit(0); // quit() would close the window, which asks first
    });
    ticks.start();
    QApplication::exec();
    const double peak_kib = static_cast<double>(bench::peak_rss_kib());
    // Figures, space-separated: file MiB, longest block ms, count (or due window) ms,
    // Space-to-answer ms (or -1), peak MiB, peak ÷ file, most reads at once.
    std::printf("%.1f %.1f %.0f %.1f %.0f %.2f %d\n", file_kib / 1024, longest_block - 1, count_at,
                answer_at >= 0 ? answer_at - space_at : -1.0, peak_kib / 1024, peak_kib / file_kib,
                most_reads);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "make") == 0)
        return make(std::stoul(argv[2]), fs::absolute(argv[3]), argv[4]);
    if (argc >= 3 && (std::strcmp(argv[1], "count") == 0 || std::strcmp(argv[1], "due") == 0)) {
        const fs::path dir = fs::absolute(argv[2]);
        return measure(argc, argv, std::strcmp(argv[1], "due") == 0, dir);
    }
    std::fprintf(stderr,
                 "usage: pelmora_count_probe make ENTRIES DIR WORDS | count DIR | due DIR\n");
    return 2;
}
