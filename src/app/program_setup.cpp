#include "program_setup.h"

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

#include "data_manager.h"
#include "program_icon.h"
#include "qt_notices.h"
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

void prepare_program() {
    // A write past a file-size limit must fail like any other write, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    set_program_icon();
    install_message_boxes();
    set_chart_font_family();
    find_resource_folder();
}
