#pragma once
// The size of a label that wraps only where it must: its text on one line, or, where
// a line would run past the window's width less the card's margins, wrapped at that
// width. A word-wrapped QLabel on its own guesses a width of its own and wraps lines
// that would fit.

#include <QSize>

class QLabel;

namespace pelmora::quiz {

// The margin the card keeps free at each side of the window.
inline constexpr int CARD_SIDE_MARGIN = 10;

// The size `label` (word-wrapped, plain text) asks for, at least one line high.
QSize fitted_size(const QLabel& label);

} // namespace pelmora::quiz
