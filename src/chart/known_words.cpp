#include "known_words.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "colors.h"

namespace pelmora::chart {

namespace {

struct Part {
    long count;
    const char* colour;
};

// One bar, its length split among the parts in proportion to their counts.
class CountsBar : public QWidget {
public:
    CountsBar(std::array<Part, 3> parts, QWidget* parent) : QWidget(parent), parts_(parts) {
        setMinimumHeight(16);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {400, 16}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        long total = 0;
        for (const Part& part : parts_)
            total += part.count;
        const QRect area = rect();
        if (total <= 0) {
            p.fillRect(area, theme::x11_color(QString::fromLatin1(NEVER_COLOUR)));
            return;
        }
        // Each part ends where the running sum ends, so the parts always fill the
        // bar exactly, whatever the rounding.
        long sum = 0;
        int left = area.left();
        for (const Part& part : parts_) {
            sum += part.count;
            const int right = area.left() + static_cast<int>(area.width() * sum / total);
            p.fillRect(QRect(left, area.top(), right - left, area.height()),
                       theme::x11_color(QString::fromLatin1(part.colour)));
            left = right;
        }
    }

private:
    std::array<Part, 3> parts_;
};

QLabel* legend(const char* colour, const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(
        QStringLiteral("<span style=\"color:%1\">■</span> %2")
            .arg(theme::x11_color(QString::fromLatin1(colour)).name(), text.toHtmlEscaped()));
    label->setAccessibleName(text);
    return label;
}

} // namespace

namespace {

// One direction's row: its name, the bar and the three legends.
struct Row {
    QWidget* bar;
    QLabel* known;
    QLabel* learning;
    QLabel* never;
};

Row add_row(QWidget* panel, QVBoxLayout* layout, const QString& direction, const QString& prefix,
            const records::memory_model::ListCounts& counts) {
    Row row;
    row.bar = new CountsBar({{{counts.known, KNOWN_COLOUR},
                              {counts.learning, LEARNING_COLOUR},
                              {counts.never_answered, NEVER_COLOUR}}},
                            panel);
    row.bar->setObjectName(prefix + QStringLiteral("known_words_bar"));
    row.known = legend(KNOWN_COLOUR, QStringLiteral("覚えた %1 語").arg(counts.known), panel);
    row.known->setObjectName(prefix + QStringLiteral("known_label"));
    row.known->setToolTip(QStringLiteral("記憶の安定度が 21 日以上の単語"));
    row.learning =
        legend(LEARNING_COLOUR, QStringLiteral("学習中 %1 語").arg(counts.learning), panel);
    row.learning->setObjectName(prefix + QStringLiteral("learning_label"));
    row.learning->setToolTip(QStringLiteral("答えたことがあり、まだ覚えたとはいえない単語"));
    row.never =
        legend(NEVER_COLOUR, QStringLiteral("未回答 %1 語").arg(counts.never_answered), panel);
    row.never->setObjectName(prefix + QStringLiteral("never_label"));
    row.never->setToolTip(QStringLiteral("まだ一度も答えていない単語"));
    row.bar->setAccessibleName(direction);
    row.bar->setAccessibleDescription(QStringList{
        row.known->accessibleName(), row.learning->accessibleName(), row.never->accessibleName()}
                                          .join(QStringLiteral("、")));

    auto* name = new QLabel(direction, panel);
    name->setTextFormat(Qt::PlainText);
    auto* legends = new QHBoxLayout;
    legends->setSpacing(24);
    legends->addWidget(name);
    legends->addWidget(row.known);
    legends->addWidget(row.learning);
    legends->addWidget(row.never);
    legends->addStretch(1);
    layout->addWidget(row.bar);
    layout->addLayout(legends);
    return row;
}

} // namespace

KnownWordsPanel::KnownWordsPanel(const records::memory_model::ListCounts& counts,
                                 const records::memory_model::ListCounts& typed,
                                 const records::memory_model::ListCounts& heard, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("known_words_panel"));
    const long total = counts.known + counts.learning + counts.never_answered;

    auto* heading = new QLabel(QStringLiteral("単語の定着（全 %1 語）").arg(total), this);
    heading->setObjectName(QStringLiteral("known_words_heading"));
    heading->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(6);
    layout->addWidget(heading);
    const Row first = add_row(this, layout, QStringLiteral("英→日"), QString(), counts);
    const Row second =
        add_row(this, layout, QStringLiteral("日→英"), QStringLiteral("typed_"), typed);
    const Row third = add_row(this, layout, QStringLiteral("🎧"), QStringLiteral("heard_"), heard);
    bar = first.bar;
    known_label = first.known;
    learning_label = first.learning;
    never_label = first.never;
    typed_bar = second.bar;
    typed_known_label = second.known;
    typed_learning_label = second.learning;
    typed_never_label = second.never;
    heard_bar = third.bar;
    heard_known_label = third.known;
    heard_learning_label = third.learning;
    heard_never_label = third.never;
}

} // namespace pelmora::chart
