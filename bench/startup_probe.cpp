// Starts like the program and presents the first card on the offscreen platform,
// then ends. The benchmark times it against bare_window.cpp.

#include <QApplication>
#include <QWidget>

#include "data_manager.h"
#include "mode_switch.h"
#include "program_setup.h"
#include "quiz_app.h"

namespace {

int quiz(int argc, char** argv) {
    // The same steps as the program's start, up to the first card on screen.
    QApplication app(argc, argv);
    prepare_program();
    records::Records records(record_paths());
    records.ensure_data_folder();
    data_manager::WordList words = data_manager::load_words(records);
    if (words.empty())
        return 1;
    QWidget* root = make_root();
    new QuizApp(root, std::move(words), records);
    root->show();
    root->repaint();
    delete root;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return quiz(argc, argv);
}
