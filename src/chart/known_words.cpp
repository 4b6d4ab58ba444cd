#include "known_words.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "colors.h"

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
            p.fillRect(area, x11_color(QString::fromLatin1(NEVER_COLOUR)));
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
                       x11_color(QString::fromLatin1(part.colour)));
            left = right;
        }
    }

private:
    std::array<Part, 3> parts_;
};

QLabel* legend(const char* colour, const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<span style=\"color:%1\">■</span> %2")
                       .arg(x11_color(QString::fromLatin1(colour)).name(), text.toHtmlEscaped()));
    label->setAccessibleName(text);
    return label;
}

} // namespace

KnownWordsPanel::KnownWordsPanel(const memory_model::ListCounts& counts, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("known_words_panel"));
    const long total = counts.known + counts.learning + counts.never_answered;

    auto* heading = new QLabel(QStringLiteral("単語の定着（全 %1 語）").arg(total), this);
    heading->setObjectName(QStringLiteral("known_words_heading"));
    heading->setTextFormat(Qt::PlainText);

    bar = new CountsBar({{{counts.known, KNOWN_COLOUR},
                          {counts.learning, LEARNING_COLOUR},
                          {counts.never_answered, NEVER_COLOUR}}},
                        this);
    bar->setObjectName(QStringLiteral("known_words_bar"));

    known_label = legend(KNOWN_COLOUR, QStringLiteral("覚えた %1 語").arg(counts.known), this);
    known_label->setObjectName(QStringLiteral("known_label"));
    known_label->setToolTip(QStringLiteral("記憶の安定度が 21 日以上の単語"));
    learning_label =
        legend(LEARNING_COLOUR, QStringLiteral("学習中 %1 語").arg(counts.learning), this);
    learning_label->setObjectName(QStringLiteral("learning_label"));
    learning_label->setToolTip(QStringLiteral("答えたことがあり、まだ覚えたとはいえない単語"));
    never_label =
        legend(NEVER_COLOUR, QStringLiteral("未回答 %1 語").arg(counts.never_answered), this);
    never_label->setObjectName(QStringLiteral("never_label"));
    never_label->setToolTip(QStringLiteral("まだ一度も答えていない単語"));

    bar->setAccessibleName(heading->text());
    bar->setAccessibleDescription(QStringList{known_label->accessibleName(),
                                              learning_label->accessibleName(),
                                              never_label->accessibleName()}
                                      .join(QStringLiteral("、")));

    auto* legends = new QHBoxLayout;
    legends->setSpacing(24);
    legends->addWidget(known_label);
    legends->addWidget(learning_label);
    legends->addWidget(never_label);
    legends->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(6);
    layout->addWidget(heading);
    layout->addWidget(bar);
    layout->addLayout(legends);
}
