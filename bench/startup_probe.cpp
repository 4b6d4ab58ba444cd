// Starts like the program and presents the first card on the offscreen platform,
// then ends. The benchmark times it against bare_window.cpp.

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>
#include <QWidget>

#include "data_manager.h"
#include "qt_notices.h"
#include "quiz_app.h"
#include "stats.h"

namespace {

int quiz(int argc, char** argv) {
    // The same steps as the program's start, up to the first card on screen.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    install_message_boxes();
    set_chart_font_family();
    const QDir share(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pelmora"));
    if (QFileInfo::exists(share.filePath(QString::fromStdString(data_manager::WORDS_FILE))))
        data_manager::set_resource_folder(share.absolutePath().toStdString());
    data_manager::ensure_data_folder();
    data_manager::WordList words = data_manager::load_words();
    if (words.empty())
        return 1;
    QWidget* root = make_root();
    new QuizApp(root, std::move(words));
    root->show();
    root->repaint();
    delete root;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return quiz(argc, argv);
}
