// The program on a long history, from its first card until the count of today's due
// words has come: the program's own start-up steps on the offscreen platform, with a
// timer that ticks every millisecond to find the longest time the window's event loop
// was held up, a press of Space 0.2 s after the first card (how long until the answer
// shows), and, in the "due" run, a press of the due-review button 0.2 s after the
// first card (how long until its window opens, and how many reads of the log ran).
// The "stats" run presses 📊 once the count has come and then changes the chart's
// view and steps its scroll bar, the longest block in each part.
//
// usage: pelmora_count_probe make ENTRIES DIR WORDS
//                                    writes DIR/Pelmora_data/quiz_results.json from the
//                                    word list WORDS
//        pelmora_count_probe count DIR          prints one line of figures
//        pelmora_count_probe due DIR
//        pelmora_count_probe stats DIR        the statistics window: its opening, its
//                                    views and scroll steps
//        pelmora_count_probe fit DIR          the fit of the learner's own parameters
//                                    after the count, the kept ones deleted first
//        pelmora_count_probe relayout DIR     rewrites the results file of DIR in another
//                                    layout (every indent doubled), valid JSON that
//                                    a grade rewrites whole
//        pelmora_count_probe grade DIR        the first grade once the start-up reads
//                                    have ended (grade-early: 0.2 s after the first
//                                    card, while they may still run), until it is
//                                    logged and 0.5 s after
// Run from the build tree, so that the program finds its word list.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "chart_window.h"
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

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::chart;
using namespace pelmora::quiz;
using namespace pelmora::records;
using namespace pelmora::speech;

namespace fs = std::filesystem;

namespace {

int make(std::size_t entries, const fs::path& dir, const std::string& words_file) {
    const auto words = bench::load_word_records(words_file);
    fs::create_directories(dir / records::DATA_FOLDER);
    const std::string text = bench::make_results_text(words, entries);
    platform::replace(dir / records::DATA_FOLDER / "quiz_results.json", text);
    return 0;
}

// The log in another layout: each line's indent doubled, as a program that writes
// JSON with four spaces would leave it; streamed, a line at a time.
int relayout(const fs::path& dir) {
    const fs::path path = dir / records::DATA_FOLDER / "quiz_results.json";
    const fs::path out_path = dir / records::DATA_FOLDER / "quiz_results.json.relayout";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    if (!in || !out)
        return 1;
    std::string line;
    bool at_start = true;
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        if (at_start && c == ' ')
            std::fputc(' ', out); // once more
        at_start = c == '\n' || (at_start && c == ' ');
        std::fputc(c, out);
    }
    std::fclose(in);
    if (std::fclose(out) != 0)
        return 1;
    fs::rename(out_path, path);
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
    messages::data_manager::WordList words = messages::data_manager::load_words(records);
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
        most_reads = std::max(most_reads, quiz::history_reader::pending());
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

// The statistics window on the same history: 📊 pressed once the count has come,
// then, with the chart open, 「30日分」, steps of the scroll bar, 「90日分」 and
// 「すべて」, each in a turn of the event loop of its own. The longest block of the
// event loop in each part, from the press until the chart has shown for half a second,
// and while views change and the scroll bar steps.
int measure_stats(int argc, char** argv, const fs::path& dir) {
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
    messages::data_manager::WordList words = messages::data_manager::load_words(records);
    QWidget* root = make_root();
    auto* quiz = new QuizApp(root, std::move(words), records, &speech);
    link_modes(quiz);
    root->show();
    root->repaint();
    QElapsedTimer clock;
    clock.start();
    enum Part { Counting, Opening, Views, Scrolling, Done };
    Part part = Counting;
    double block[Done] = {0, 0, 0, 0};
    double last_tick = 0, pressed_at = -1, shown_at = -1, next_at = -1;
    int step = 0;
    ChartWindow* chart = nullptr;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    const auto act = [&](const char* action) {
        if (QAction* a = chart->findChild<QAction*>(QString::fromLatin1(action)))
            a->trigger();
    };
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        block[part] = std::max(block[part], now - last_tick);
        last_tick = now;
        switch (part) {
        case Counting: {
            const QString text = quiz->due_btn->text();
            if (text.contains(QLatin1Char('(')) && !text.contains(QStringLiteral("…"))) {
                part = Opening;
                pressed_at = now;
                quiz->stats_btn->click();
            }
            break;
        }
        case Opening:
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<ChartWindow*>(w); c && c->isVisible() && !chart) {
                    chart = c;
                    shown_at = now;
                }
            if (chart && now > shown_at + 500) {
                part = Views;
                next_at = now;
            }
            break;
        case Views:
        case Scrolling:
            if (now < next_at)
                break;
            next_at = now + 50;
            // 30 days, 40 steps back and forth, 90 days, all, 30 days again.
            if (step == 0) {
                act("zoom_30_action");
                part = Views;
            } else if (step <= 40) {
                part = Scrolling;
                chart->day_scroll->triggerAction(step <= 20 ? QAbstractSlider::SliderSingleStepSub
                                                 : step <= 30
                                                     ? QAbstractSlider::SliderPageStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
            } else if (step == 41) {
                part = Views;
                act("zoom_90_action");
            } else if (step == 42) {
                act("zoom_all_action");
            } else if (step == 43) {
                act("zoom_30_action");
            } else if (step == 44) {
                act("zoom_all_action");
            } else {
                part = Done;
                QApplication::exit(0);
            }
            ++step;
            break;
        case Done:
            break;
        }
        if (now > 120000)
            QApplication::exit(1);
    });
    ticks.start();
    QApplication::exec();
    const double peak_kib = static_cast<double>(bench::peak_rss_kib());
    // Figures, space-separated: file MiB, longest block ms while the chart opens, on
    // a change of view, on a scroll step; 📊 to the chart shown ms; peak MiB, peak ÷
    // file.
    std::printf("%.1f %.1f %.1f %.1f %.0f %.0f %.2f\n", file_kib / 1024, block[Opening] - 1,
                block[Views] - 1, block[Scrolling] - 1, shown_at - pressed_at, peak_kib / 1024,
                peak_kib / file_kib);
    return 0;
}

// The fit after the count: the kept parameters deleted, the program started, and the
// longest block of the event loop from the first card until the fit has been kept,
// with a press of Space every 100 ms meanwhile (the first shows the answer; no grade
// is made, so that the history stays as it was for the next run).
int measure_fit(int argc, char** argv, const fs::path& dir) {
    fs::current_path(dir);
    const fs::path cache = fs::path(records::DATA_FOLDER) / "fsrs_params.json";
    fs::remove(cache);
    QApplication app(argc, argv);
    prepare_program();
    records::Records records(record_paths());
    records.ensure_data_folder();
    records.settle_results_file();
    SpeechEngine speech;
    messages::data_manager::WordList words = messages::data_manager::load_words(records);
    QWidget* root = make_root();
    auto* quiz = new QuizApp(root, std::move(words), records, &speech);
    link_modes(quiz);
    root->show();
    root->repaint();
    QElapsedTimer clock;
    clock.start();
    double longest_block = 0, last_tick = 0, count_at = -1, kept_at = -1, next_key = 100;
    int keys = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        longest_block = std::max(longest_block, now - last_tick);
        last_tick = now;
        if (now >= next_key) {
            next_key = now + 100;
            press_key(root, Qt::Key_Space);
            ++keys;
        }
        const QString text = quiz->due_btn->text();
        if (count_at < 0 && text.contains(QLatin1Char('(')) && !text.contains(QStringLiteral("…")))
            count_at = now;
        if (count_at >= 0 && kept_at < 0 && quiz::history_reader::pending() == 0 &&
            fs::exists(cache))
            kept_at = now;
        if (kept_at >= 0 || now > 120000)
            QApplication::exit(0);
    });
    ticks.start();
    QApplication::exec();
    const double peak_kib = static_cast<double>(bench::peak_rss_kib());
    if (quiz->answer_label->text().isEmpty())
        keys = -keys; // the answer never showed
    // Figures, space-separated: longest block ms, count ms, fit kept ms, key presses
    // (negative when the answer never showed), peak MiB.
    std::printf("%.1f %.0f %.0f %d %.0f\n", longest_block - 1, count_at, kept_at, keys,
                peak_kib / 1024);
    return kept_at >= 0 ? 0 : 1;
}

} // namespace

// The first grade after the start: Space, then O, in one turn of the event loop once
// the start-up reads have ended (or, `early`, 0.2 s after the first card). The
// longest block of the event loop from the press until 0.5 s after the answer is
// logged (at once, or once the history reader has saved it).
int measure_grade(int argc, char** argv, const fs::path& dir, bool early) {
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
    messages::data_manager::WordList words = messages::data_manager::load_words(records);
    QWidget* root = make_root();
    auto* quiz = new QuizApp(root, std::move(words), records, &speech);
    link_modes(quiz);
    root->show();
    root->repaint();
    QElapsedTimer clock;
    clock.start();
    double block = 0, last_tick = 0, pressed_at = -1, logged_at = -1;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (pressed_at >= 0)
            block = std::max(block, now - last_tick);
        last_tick = now;
        const QString text = quiz->due_btn->text();
        const bool settled =
            text.contains(QLatin1Char('(')) && quiz::history_reader::pending() == 0;
        if (pressed_at < 0 && (early ? now >= 200 : settled)) {
            pressed_at = now;
            press_key(root, Qt::Key_Space);
            press_key(root, Qt::Key_O);
            now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            block = std::max(block, now - pressed_at);
            last_tick = now;
        }
        if (pressed_at >= 0 && logged_at < 0 && quiz->next_btn->isEnabled())
            logged_at = now;
        if ((logged_at >= 0 && now > logged_at + 500) || now > 120000)
            QApplication::exit(0);
    });
    ticks.start();
    QApplication::exec();
    const double peak_kib = static_cast<double>(bench::peak_rss_kib());
    // Figures, space-separated: file MiB, longest block ms, press to logged ms (-1:
    // never), peak MiB, peak ÷ file.
    std::printf("%.1f %.1f %.0f %.0f %.2f\n", file_kib / 1024, block,
                logged_at >= 0 ? logged_at - pressed_at : -1.0, peak_kib / 1024,
                peak_kib / file_kib);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "make") == 0)
        return make(std::stoul(argv[2]), fs::absolute(argv[3]), argv[4]);
    if (argc >= 3 && std::strcmp(argv[1], "relayout") == 0)
        return relayout(fs::absolute(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "stats") == 0)
        return measure_stats(argc, argv, fs::absolute(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "fit") == 0)
        return measure_fit(argc, argv, fs::absolute(argv[2]));
    if (argc >= 3 &&
        (std::strcmp(argv[1], "grade") == 0 || std::strcmp(argv[1], "grade-early") == 0))
        return measure_grade(argc, argv, fs::absolute(argv[2]),
                             std::strcmp(argv[1], "grade-early") == 0);
    if (argc >= 3 && (std::strcmp(argv[1], "count") == 0 || std::strcmp(argv[1], "due") == 0)) {
        const fs::path dir = fs::absolute(argv[2]);
        return measure(argc, argv, std::strcmp(argv[1], "due") == 0, dir);
    }
    std::fprintf(stderr, "usage: pelmora_count_probe make ENTRIES DIR WORDS | count DIR | due DIR "
                         "| stats DIR | fit DIR | grade DIR | grade-early DIR | relayout DIR\n");
    return 2;
}
