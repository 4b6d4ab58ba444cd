#pragma once
// How much of the shipped word list the learner has made their own: words never
// answered, words being learned and words known, as numbers and as one bar split
// in those three parts, shown under the daily chart.

#include <QWidget>

#include "memory_model.h"

class QLabel;

namespace pelmora::chart {

class KnownWordsPanel : public QWidget {
    Q_OBJECT

public:
    // `counts` of the cards 英→日 and, below them, `typed` of the cards 日→英 and
    // `heard` of the dictation cards (🎧).
    explicit KnownWordsPanel(const records::memory_model::ListCounts& counts,
                             const records::memory_model::ListCounts& typed = {},
                             const records::memory_model::ListCounts& heard = {},
                             QWidget* parent = nullptr);

    QWidget* bar;
    QLabel* known_label;
    QLabel* learning_label;
    QLabel* never_label;
    // The row of the typed cards (日→英), in the same colours and words.
    QWidget* typed_bar;
    QLabel* typed_known_label;
    QLabel* typed_learning_label;
    QLabel* typed_never_label;
    // The row of the dictation cards (🎧), in the same colours and words.
    QWidget* heard_bar;
    QLabel* heard_known_label;
    QLabel* heard_learning_label;
    QLabel* heard_never_label;
};

// The colours of the three parts, as X11 names.
inline constexpr const char* KNOWN_COLOUR = "sea green";
inline constexpr const char* LEARNING_COLOUR = "gold";
inline constexpr const char* NEVER_COLOUR = "light gray";

} // namespace pelmora::chart
