#pragma once
// Colours are given as X11 names ("dark green", "gray15"). QColor knows the SVG
// names but not the X11 grey ramp, and a few names differ between the two lists.

#include <QColor>
#include <QString>

namespace pelmora::theme {

QColor x11_color(const QString& name);

} // namespace pelmora::theme
