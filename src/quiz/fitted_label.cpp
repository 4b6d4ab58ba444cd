/*
 * Measures a label's text unwrapped, caps that width to what the window leaves, and asks the label
 * for its height at the result.
 */
#include "fitted_label.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>

namespace pelmora::quiz {

QSize fitted_size(const QLabel& label) {
    const QFontMetrics fm = label.fontMetrics();
    const QMargins margins = label.contentsMargins();
    const int around = margins.left() + margins.right() + 2 * label.margin();
    // The text as QLabel lays it out unwrapped: its widest line.
    const int line = fm.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                     Qt::AlignLeft | Qt::TextExpandTabs, label.text())
                         .width() +
                     around;
    // In a window 500 wide room is 480: a line of 300 keeps its 300, one of 600 wraps at 480.
    const int room = label.window()->width() - 2 * CARD_SIDE_MARGIN;
    const int width = std::min(line, room);
    return {width, std::max(label.heightForWidth(width), fm.height())};
}

} // namespace pelmora::quiz
