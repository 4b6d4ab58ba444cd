// The yardsticks for start-up, each a Qt process that shows one window and ends:
//   (no argument)  an empty window;
//   text           one label in the program's font with Japanese text and an emoji,
//                  which is what loading fonts alone costs;
//   copy           the normal window's widgets, texts, fonts and style sheets made
//                  with plain Qt calls and none of the program's code;
//   main           ends as main() begins.

#include <cstring>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QFont arial(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(bold);
    return font;
}

void copy_of_window(QWidget& window) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto* layout = new QVBoxLayout(&window);
    const struct {
        const char* text;
        int points;
        bool bold;
    } labels[] = {{"📝 Pelmora", 14, true},
                  {"英単語フラッシュカード ・ 制作：Pelmora 開発チーム", 10, false},
                  {"Q1: achieve（登録番号#1）", 16, false},
                  {"", 12, false}};
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.text), &window);
        label->setFont(arial(l.points, l.bold));
        label->setMinimumHeight(label->fontMetrics().height());
        layout->addWidget(label);
    }
    const char* const buttons[] = {"答えを見る", "正解",         "不正解",       "🌱 次の問題へ",
                                   "終了",       "📊 統計を見る", "🔁 復習モード", "🌙 ダークモード"};
    for (const char* text : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text), &window);
        button->setFont(arial(12));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: #add8e6; border: 1px solid #8c8c8c; border-radius: "
            "3px; padding: 4px 10px; } QPushButton:hover, QPushButton:pressed { "
            "background-color: #a0c8d6; } QPushButton:disabled { color: #8c8c8c; }"));
        layout->addWidget(button);
    }
    auto* bar = new QProgressBar(&window);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background-color: #ffffff; border: 1px "
                                      "solid #8c8c8c; } QProgressBar::chunk { "
                                      "background-color: #ff6347; }"));
    layout->addWidget(bar);
    window.resize(500, 500);
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "main") == 0)
        return 0; // what loading the program costs
    QApplication app(argc, argv);
    if (std::strcmp(mode, "text") == 0) {
        QLabel label(QStringLiteral("📝 英単語フラッシュカード"));
        label.setFont(arial(12));
        label.show();
        label.repaint();
        return 0;
    }
    QWidget window;
    if (std::strcmp(mode, "copy") == 0)
        copy_of_window(window);
    window.show();
    window.repaint();
    return 0;
}
