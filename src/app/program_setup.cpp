#include "program_setup.h"

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTimer>

#include "program_icon.h"
#include "qt_notices.h"
#include "stats.h"

namespace pelmora::app {

records::RecordPaths record_paths() {
    records::RecordPaths paths;
    // An installed program (and the build tree, laid out the same way) keeps its word
    // list in share/pelmora beside bin/; otherwise the working directory holds it.
    const QDir share(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pelmora"));
    if (QFileInfo::exists(share.filePath(QString::fromStdString(records::WORDS_FILE))))
        paths.words_file =
            std::filesystem::path(share.absolutePath().toStdString()) / records::WORDS_FILE;
    return paths;
}

void prepare_program() {
    // A write past a file-size limit must fail like any other write, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Set once the event loop runs: the first card does not wait for the icon's SVG
    // renderer to be loaded, and the window's frame shows the icon a moment later.
    QTimer::singleShot(0, qApp, &set_program_icon);
    install_message_boxes();
    chart::set_chart_font_family();
}

} // namespace pelmora::app
