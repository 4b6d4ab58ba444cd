#pragma once
// Under the chart, beside the forecast: the days studied in a row, and the table
// 「定着率」: of the answers to cards that were due, the share right, for today,
// yesterday and the last 7, 30 and 365 days, for the words still being learned and
// those known, with the counts beside the shares.

#include <array>
#include <optional>

#include <QWidget>

#include "retention.h"
#include "study_streak.h"

class QLabel;

namespace pelmora::chart {

using KeptRows =
    std::array<records::memory_model::KeptRow, records::memory_model::KEPT_PERIODS.size()>;

class KeptPanel : public QWidget {
    Q_OBJECT

public:
    // Without `kept` (an answer names no word) the table says it cannot be made.
    KeptPanel(const records::StudyStreak& streak, const std::optional<KeptRows>& kept,
              QWidget* parent = nullptr);

    QLabel* streak_label;
    // cells[row][column]: rows as KEPT_PERIODS, columns 学習中, 覚えた, 合計; empty
    // without the table.
    std::array<std::array<QLabel*, 3>, records::memory_model::KEPT_PERIODS.size()> cells{};
};

// "92.3%（12/13）", or "—" with no answers to count.
QString kept_text(const records::memory_model::Kept& kept);

} // namespace pelmora::chart
