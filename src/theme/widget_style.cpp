#include "widget_style.h"

#include <QFont>
#include <QProgressBar>
#include <QPushButton>

#include "colors.h"

namespace pelmora::theme {

void set_font(QWidget* widget, int points, bool bold) {
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(bold);
    widget->setFont(font);
}

void set_colors(QWidget* widget, const QString& background, const QString& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, x11_color(background));
    if (!text.isEmpty())
        palette.setColor(QPalette::WindowText, x11_color(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void set_button_colors(QPushButton* button, const QString& background, const QString& text,
                       const QString& active) {
    auto css = [](const QString& name) {
        return x11_color(name).name();
    };
    QString sheet = QStringLiteral("QPushButton { background-color: %1; border: 1px solid #8c8c8c;"
                                   " border-radius: 3px; padding: 2px 8px;")
                        .arg(css(background));
    if (!text.isEmpty())
        sheet += QStringLiteral(" color: %1;").arg(css(text));
    sheet += QStringLiteral(" }");
    sheet += QStringLiteral(" QPushButton:hover, QPushButton:pressed { background-color: %1; }")
                 .arg(active.isEmpty() ? x11_color(background).darker(108).name() : css(active));
    sheet += QStringLiteral(" QPushButton:disabled { color: #8c8c8c; }");
    button->setStyleSheet(sheet);
}

void set_progress_style(QProgressBar* bar, const QString& style_name) {
    static const struct {
        const char* name;
        const char* color;
    } styles[] = {{"Red.Horizontal.TProgressbar", "tomato"},
                  {"Yellow.Horizontal.TProgressbar", "gold"},
                  {"Green.Horizontal.TProgressbar", "mediumseagreen"}};
    for (const auto& s : styles) {
        if (style_name == QLatin1String(s.name)) {
            bar->setStyleSheet(QStringLiteral("QProgressBar { background-color: %1; border: 1px "
                                              "solid #8c8c8c; } QProgressBar::chunk { "
                                              "background-color: %2; }")
                                   .arg(x11_color(QStringLiteral("white")).name(),
                                        x11_color(QLatin1String(s.color)).name()));
            return;
        }
    }
}

} // namespace pelmora::theme
