#include "qt_notices.h"

#include <QApplication>
#include <QMessageBox>

#include "notices.h"

void install_message_boxes() {
    notices::set_handler([](notices::Kind kind, const std::string& title, const std::string& text) {
        QMessageBox box(kind == notices::Kind::Error ? QMessageBox::Critical
                                                     : QMessageBox::Information,
                        QString::fromStdString(title), QString::fromStdString(text),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.setObjectName(QStringLiteral("notice"));
        box.setTextFormat(Qt::PlainText); // word list content is data, never markup
        box.exec();
    });
}
