/*
 * Lays out the line on days studied in a row and, below it, a table of shares answered right, with
 * a row for each period and three columns. Without data for the table the constructor puts one
 * sentence in its place and returns early. Otherwise it formats each share and keeps the label in
 * `cells` under its row and column.
 */
#include "kept_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "daily_tally.h"

namespace pelmora::chart {

namespace {

// Looked up by row index, so the names must match KEPT_PERIODS in order and number.
const char* const PERIOD_NAMES[] = {"今日", "昨日", "直近7日", "直近30日", "直近365日"};
const char* const COLUMN_NAMES[] = {"学習中", "覚えた", "合計"};
const char* const COLUMN_TIPS[] = {
    "記憶の安定度が 21 日未満のカード",
    "記憶の安定度が 21 日以上のカード",
    "期日が来たカードすべて",
};

// Plain text is set explicitly because a QLabel otherwise guesses from the content whether it is
// markup.
QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QString kept_text(const records::memory_model::Kept& kept) {
    // With no answers there is no share to give, so a dash is returned before any rate is worked
    // out.
    if (kept.answers == 0)
        return QStringLiteral("—");
    // The % after %1 stays as it is, since no digit follows it.
    return QStringLiteral("%1%（%2/%3）")
        .arg(records::correct_rate(kept.right, kept.answers), 0, 'f', 1)
        .arg(kept.right)
        .arg(kept.answers);
}

KeptPanel::KeptPanel(const records::StudyStreak& streak, const std::optional<KeptRows>& kept,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("kept_panel"));
    streak_label = plain(
        QStringLiteral("連続学習日数 %1 日（最長 %2 日）").arg(streak.current).arg(streak.longest),
        this);
    streak_label->setObjectName(QStringLiteral("streak_label"));
    streak_label->setToolTip(QStringLiteral(
        "今日まで毎日 1 問以上答えた日数。今日まだ答えていなければ昨日までを数えます"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 12, 8);
    layout->setSpacing(4);
    layout->addWidget(streak_label);

    auto* heading = plain(QStringLiteral("定着率"), this);
    heading->setObjectName(QStringLiteral("kept_heading"));
    heading->setToolTip(
        QStringLiteral("期日が来たカードに答えたうち正解した割合（期日前の解答は数えません）"));
    layout->addWidget(heading);
    // On this path `cells` keeps its null pointers, so code that reads it has to check for them.
    if (!kept) {
        auto* missing =
            plain(QStringLiteral("単語の分からない解答があるため表示できません。"), this);
        missing->setObjectName(QStringLiteral("kept_missing"));
        layout->addWidget(missing);
        layout->addStretch(1);
        return;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(2);
    // Row 0 and column 0 of the grid hold the names, so the value for (r, c) goes to (r + 1, c +
    // 1).
    for (int c = 0; c < 3; ++c) {
        QLabel* name = plain(QString::fromUtf8(COLUMN_NAMES[c]), this);
        name->setToolTip(QString::fromUtf8(COLUMN_TIPS[c]));
        grid->addWidget(name, 0, c + 1, Qt::AlignRight);
    }
    for (std::size_t r = 0; r < kept->size(); ++r) {
        const QString period = QString::fromUtf8(PERIOD_NAMES[r]);
        grid->addWidget(plain(period, this), static_cast<int>(r) + 1, 0);
        const records::memory_model::KeptRow& row = (*kept)[r];
        // The order here has to follow COLUMN_NAMES and COLUMN_TIPS, which share the index c.
        const records::memory_model::Kept parts[] = {row.learning, row.known, row.all()};
        for (int c = 0; c < 3; ++c) {
            QLabel* cell = plain(kept_text(parts[c]), this);
            cell->setObjectName(QStringLiteral("kept_%1_%2").arg(r).arg(c));
            // A cell on its own is just a number, so its accessible name also gives the period and
            // the column.
            cell->setAccessibleName(period + u' ' + QString::fromUtf8(COLUMN_NAMES[c]) + u' ' +
                                    cell->text());
            grid->addWidget(cell, static_cast<int>(r) + 1, c + 1, Qt::AlignRight);
            cells[r][static_cast<std::size_t>(c)] = cell;
        }
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}

} // namespace pelmora::chart
