// The yardsticks for start-up: a Qt process that shows one empty window and ends;
// with "text", one label in the program's font holding Japanese text and an emoji,
// which is what loading fonts alone costs.

#include <cstring>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        QLabel label(QStringLiteral("📝 英単語フラッシュカード"));
        label.setFont(QFont(QStringLiteral("Arial"), 12));
        label.show();
        label.repaint();
        return 0;
    }
    QWidget window;
    window.show();
    window.repaint();
    return 0;
}
