#pragma once
// Fonts and colours as the windows give them: Arial in points, X11 colour names.

#include <QString>

class QPushButton;
class QProgressBar;
class QWidget;

namespace pelmora::theme {

void set_font(QWidget* widget, int points, bool bold = false);
// Background and, where given, text colour of a label, frame or window.
void set_colors(QWidget* widget, const QString& background, const QString& text = {});
// A push button's background, text colour and background while active; an empty
// name leaves the toolkit's default.
void set_button_colors(QPushButton* button, const QString& background, const QString& text = {},
                       const QString& active = {});
// One of the three named progress-bar styles.
void set_progress_style(QProgressBar* bar, const QString& style_name);

} // namespace pelmora::theme
