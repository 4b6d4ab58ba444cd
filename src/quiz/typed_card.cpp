#include "typed_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "fitted_label.h"
#include "widget_style.h"

namespace pelmora::quiz {

namespace {

// A line under the card that wraps only where it must, so that the frame it sits in
// widens to it instead of wrapping it at the width of the answer's lines.
class NoteLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        return textFormat() == Qt::PlainText ? fitted_size(*this) : QLabel::sizeHint();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QLabel* make_note(QWidget* parent, const QString& name) {
    auto* label = new NoteLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    theme::set_font(label, 12);
    label->hide();
    return label;
}

// One letter as the comparison shows it: a space or an invisible character (a
// zero-width space, a direction mark) as a sign that can be seen and steers nothing.
QString shown(const std::string& letter) {
    const QString text = QString::fromStdString(letter);
    const QList<uint> points = text.toUcs4();
    if (points.size() == 1) {
        const auto c = static_cast<char32_t>(points.front());
        if (QChar::isSpace(c))
            return QStringLiteral("␣");
        if (QChar::category(c) == QChar::Other_Format || QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("◌");
    }
    return text.toHtmlEscaped();
}

// A line of letters left to right in their order, whatever their direction (a
// word typed in Hebrew or Arabic letters), in an isolate of its own so that it
// steers nothing around it: U+2066 U+202D … U+202C U+2069.
QString in_order(const QString& letters) {
    return QStringLiteral("\u2066\u202D") + letters + QStringLiteral("\u202C\u2069");
}

} // namespace

QString comparison_html(const study::TypedCheck& check, bool dark) {
    using Kind = study::LetterMark::Kind;
    const QString wrong = dark ? QStringLiteral("#ff8c69") : QStringLiteral("#b22222");
    const QString right = dark ? QStringLiteral("#90ee90") : QStringLiteral("#006400");
    QString typed, expected;
    for (const study::LetterMark& m : check.letters) {
        switch (m.kind) {
        case Kind::Match:
            typed += shown(m.typed);
            expected += shown(m.expected);
            break;
        case Kind::Wrong:
            typed += QStringLiteral("<s style=\"color:%1\">%2</s>").arg(wrong, shown(m.typed));
            expected +=
                QStringLiteral("<u style=\"color:%1\"><b>%2</b></u>").arg(right, shown(m.expected));
            break;
        case Kind::Extra:
            typed += QStringLiteral("<s style=\"color:%1\">%2</s>").arg(wrong, shown(m.typed));
            break;
        case Kind::Missing:
            expected +=
                QStringLiteral("<u style=\"color:%1\"><b>%2</b></u>").arg(right, shown(m.expected));
            break;
        }
    }
    return QStringLiteral("入力: %1<br>正解: %2").arg(in_order(typed), in_order(expected));
}

TypedCard::TypedCard(QWidget* parent, QVBoxLayout* layout) : QObject(parent) {
    answer_edit = new QLineEdit(parent);
    answer_edit->setObjectName(QStringLiteral("answer_edit"));
    answer_edit->setAccessibleName(QStringLiteral("英単語の入力欄"));
    answer_edit->setAccessibleDescription(
        QStringLiteral("意味に合う英単語を原形で入力し、Enter で答え合わせ"));
    answer_edit->setPlaceholderText(QStringLiteral("英単語（原形）"));
    answer_edit->setFocusPolicy(Qt::StrongFocus);
    theme::set_font(answer_edit, 14);
    comparison_label = make_note(parent, QStringLiteral("comparison_label"));
    comparison_label->setTextFormat(Qt::RichText);
    note_label = make_note(parent, QStringLiteral("note_label"));
    note_label->setTextFormat(Qt::PlainText);
    meaning_label = make_note(parent, QStringLiteral("meaning_label"));
    meaning_label->setTextFormat(Qt::PlainText);
    // Close together, so that the longest card keeps to the window.
    layout->setSpacing(4);
    layout->addWidget(answer_edit);
    layout->addWidget(comparison_label);
    layout->addWidget(note_label);
    layout->addWidget(meaning_label);
}

void TypedCard::ask() {
    check_ = {};
    answer_edit->clear();
    answer_edit->setReadOnly(false);
    answer_edit->setEnabled(true);
    answer_edit->show();
    comparison_label->hide();
    note_label->hide();
    meaning_label->hide();
    answer_edit->setFocus(Qt::OtherFocusReason);
}

void TypedCard::keep_asking() {
    answer_edit->setFocus(Qt::OtherFocusReason);
}

void TypedCard::try_again(const QString& note) {
    note_label->setText(note);
    note_label->show();
    answer_edit->selectAll();
    answer_edit->setFocus(Qt::OtherFocusReason);
}

void TypedCard::show_check(const study::TypedCheck& check, const QString& verdict_text,
                           const QString& typed_meaning) {
    check_ = check;
    // Disabled, the field hands Enter and Space back to the card, which goes on; the
    // window takes the focus first, or it would pass to a button that takes Space.
    if (answer_edit->hasFocus())
        answer_edit->window()->setFocus(Qt::OtherFocusReason);
    answer_edit->setReadOnly(true);
    answer_edit->setEnabled(false);
    // The comparison shows what was typed; the card keeps to the window's height.
    answer_edit->hide();
    show_comparison();
    QString note = verdict_text;
    if (note.isEmpty() && check.mistake != study::Mistake::None)
        note = QStringLiteral("💡 %1: %2")
                   .arg(QString::fromUtf8(study::mistake_text(check.mistake)),
                        QString::fromStdString(check.mistake_letters));
    note_label->setText(note);
    note_label->setVisible(!note.isEmpty());
    meaning_label->setText(typed_meaning);
    meaning_label->setVisible(!typed_meaning.isEmpty());
}

void TypedCard::show_comparison() {
    const bool shown = !check_.letters.empty();
    if (shown)
        comparison_label->setText(comparison_html(check_, dark_));
    comparison_label->setVisible(shown);
}

void TypedCard::hide() {
    answer_edit->hide();
    comparison_label->hide();
    note_label->hide();
    meaning_label->hide();
}

void TypedCard::set_theme(const QString& background, bool dark) {
    dark_ = dark;
    const QString text = dark ? QStringLiteral("white") : QStringLiteral("black");
    // The frame shows between the card's widgets, so it takes the theme too.
    theme::set_colors(answer_edit->parentWidget(), background);
    theme::set_colors(comparison_label, background, text);
    theme::set_colors(note_label, background, text);
    theme::set_colors(meaning_label, background, text);
    if (comparison_label->isVisible())
        show_comparison();
}

QString TypedCard::typed() const {
    return answer_edit->text();
}

} // namespace pelmora::quiz
