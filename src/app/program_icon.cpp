#include "program_icon.h"

#include <QGuiApplication>
#include <QIcon>

namespace pelmora::app {

void set_program_icon() {
    // Built into the program, so the build tree and an installed copy look alike.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/pelmora/pelmora.svg")));
    // Lets a desktop shell match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("pelmora"));
}

} // namespace pelmora::app
