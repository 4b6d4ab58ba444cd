// Pelmora: English vocabulary flashcards for Japanese speakers.

#include <QApplication>

#include "mode_switch.h"
#include "program_setup.h"
#include "record_texts.h"
#include "records.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    prepare_program();
    records::Records records(record_paths());
    try {
        records.ensure_data_folder();
    } catch (const records::RecordError& e) {
        report_failure(e);
        return 1;
    }
    records.settle_results_file();
    return launch_quiz(records);
}
