// Pelmora: English vocabulary flashcards for Japanese speakers.

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

#include "data_manager.h"
#include "program_icon.h"
#include "qt_notices.h"
#include "quiz_app.h"
#include "stats.h"

namespace {

// An installed program (and the build tree, laid out the same way) keeps its word
// list in share/pelmora beside bin/; otherwise the working directory holds it.
void find_resource_folder() {
    const QDir share(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pelmora"));
    if (QFileInfo::exists(share.filePath(QString::fromStdString(data_manager::WORDS_FILE))))
        data_manager::set_resource_folder(share.absolutePath().toStdString());
}

} // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit must fail like any other write, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    set_program_icon();
    install_message_boxes();
    set_chart_font_family();
    find_resource_folder();
    try {
        data_manager::ensure_data_folder();
    } catch (const StudyError& e) {
        report_failure(e);
        return 1;
    }
    return launch_quiz();
}
