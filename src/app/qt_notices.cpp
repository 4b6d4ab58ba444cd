#include "qt_notices.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include "notices.h"

namespace pelmora::app {

namespace {

// The window a box stands over. A dialog may delete itself while the box is up (a
// file dialog does when it is dismissed), and its children with it, so a box goes
// over the window that the dialog belongs to instead.
QWidget* owner_window() {
    QWidget* window = QApplication::activeWindow();
    while (window && qobject_cast<QDialog*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    if (qobject_cast<QDialog*>(window))
        return nullptr; // a dialog of its own: the box stands alone
    return window;
}

} // namespace

void install_message_boxes() {
    messages::notices::set_handler(
        [](messages::notices::Kind kind, const std::string& title, const std::string& text) {
            // On the heap and watched: should its window still go while the box is up,
            // the box goes with it and exec() returns, instead of a second delete.
            QPointer<QMessageBox> box =
                new QMessageBox(kind == messages::notices::Kind::Error ? QMessageBox::Critical
                                                                       : QMessageBox::Information,
                                QString::fromStdString(title), QString::fromStdString(text),
                                QMessageBox::Ok, owner_window());
            box->setObjectName(QStringLiteral("notice"));
            box->setTextFormat(Qt::PlainText); // word list content is data, never markup
            box->exec();
            delete box.data();
        });
}

} // namespace pelmora::app
