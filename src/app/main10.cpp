// Pelmora: English vocabulary flashcards for Japanese speakers.

#include <QApplication>

#include "data_manager.h"
#include "mode_switch.h"
#include "program_setup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    prepare_program();
    try {
        data_manager::ensure_data_folder();
    } catch (const StudyError& e) {
        report_failure(e);
        return 1;
    }
    data_manager::settle_results_file();
    return launch_quiz();
}
