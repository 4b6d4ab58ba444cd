// Every button and label is named by its text (the speaker buttons by what they do)
// for screen readers and automation, in both modes and at every step of a card, and
// the names follow the texts.

#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app_support.h"

namespace {

data_manager::WordList two_words() {
    data_manager::WordList words;
    for (const char* w : {"alpha", "beta"})
        words.push_back(
            {{"word", w}, {"meaning", "意味"}, {"derivatives", {"x"}}, {"example", "."}});
    return words;
}

QString accessible(QWidget* widget, QAccessible::Text what) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(what) : QStringLiteral("<no accessible interface>");
}

// The pronunciation buttons show a speaker symbol; their names say what they do.
QString expected_name(const QAbstractButton* button) {
    if (button->objectName() == QLatin1String("speak_word_btn"))
        return QStringLiteral("単語の発音を聞く");
    if (button->objectName() == QLatin1String("speak_example_btn"))
        return QStringLiteral("例文の発音を聞く");
    return button->text();
}

QAccessible::Role role(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->role() : QAccessible::NoRole;
}

} // namespace

class AccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void named_by_their_text_data();
    void named_by_their_text();
};

void AccessibleNames::named_by_their_text_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("step");
    for (const char* mode : {"normal", "review"})
        for (const char* step : {"presented", "revealed", "graded", "dark"})
            QTest::addRow("%s %s", mode, step) << mode << step;
}

void AccessibleNames::named_by_their_text() {
    QFETCH(QString, mode);
    QFETCH(QString, step);
    test_support::TempWorkDir dir;
    test_support::NoticeRecorder notices;
    auto root = std::make_unique<QWidget>();
    BaseQuizApp* app = test_support::build_mode(mode, root.get(), two_words());
    root->show();
    if (step != QLatin1String("presented"))
        app->show_answer_btn->click();
    if (step == QLatin1String("graded"))
        app->correct_btn->click();
    if (step == QLatin1String("dark"))
        app->toggle_theme();

    const auto buttons = root->findChildren<QAbstractButton*>();
    QVERIFY(buttons.size() >= 8);
    for (QAbstractButton* button : buttons) {
        QVERIFY2(!button->text().isEmpty(), qPrintable(button->objectName()));
        QCOMPARE(accessible(button, QAccessible::Name), expected_name(button));
        QCOMPARE(role(button), QAccessible::Button);
        // The keys named in a tooltip are read out as the button's description.
        QCOMPARE(accessible(button, QAccessible::Description), button->toolTip());
    }
    const auto labels = root->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 4);
    for (QLabel* label : labels) {
        QCOMPARE(accessible(label, QAccessible::Name), label->text());
        QCOMPARE(role(label), QAccessible::StaticText);
    }
    // The question and, once shown, the answer are read out as they change.
    QVERIFY(accessible(app->question_label, QAccessible::Name).startsWith(QLatin1String("Q1: ")));
    QCOMPARE(accessible(app->answer_label, QAccessible::Name).isEmpty(),
             step == QLatin1String("presented"));
}

QTEST_MAIN(AccessibleNames)
#include "test_accessible_names.moc"
