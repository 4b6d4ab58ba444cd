#include "colors.h"

#include <QRegularExpression>

namespace pelmora::theme {

QColor x11_color(const QString& name) {
    QString key = name.toLower();
    key.remove(u' ');
    static const QRegularExpression ramp(QStringLiteral("^gr[ae]y(\\d{1,3})$"));
    if (const auto m = ramp.match(key); m.hasMatch()) {
        const int level = m.captured(1).toInt();
        if (level <= 100) {
            // X11's table: level × 2.55 + 0.5 in double precision, cut to a whole
            // number. At 50 and 90 the product falls just below the half in binary,
            // so X11 has gray50 #7f7f7f and gray90 #e5e5e5 where exact rounding
            // would give #808080 and #e6e6e6.
            const int v = static_cast<int>(level * 2.55 + 0.5);
            return QColor(v, v, v);
        }
    }
    // Where X11 and SVG disagree, X11 wins.
    if (key == u"gray" || key == u"grey")
        return QColor(0xBE, 0xBE, 0xBE);
    if (key == u"green")
        return QColor(0x00, 0xFF, 0x00);
    if (key == u"maroon")
        return QColor(0xB0, 0x30, 0x60);
    if (key == u"purple")
        return QColor(0xA0, 0x20, 0xF0);
    return QColor::fromString(key);
}

} // namespace pelmora::theme
