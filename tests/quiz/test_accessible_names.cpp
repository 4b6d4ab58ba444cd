// Every button and label is named by its text (the speaker and due-review buttons by what they do)
// for screen readers and automation, in every mode and at every step of a card, and
// the names follow the texts.

#include <memory>
#include <tuple>
#include <utility>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

namespace {

messages::data_manager::WordList two_words() {
    messages::data_manager::WordList words;
    for (const char* w : {"alpha", "beta"})
        words.push_back(
            {{"word", w}, {"meaning", "意味"}, {"derivatives", {"x"}}, {"example", "."}});
    return words;
}

QString accessible(QWidget* widget, QAccessible::Text what) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(what) : QStringLiteral("<no accessible interface>");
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
    for (const char* mode : {"normal", "review", "due"})
        for (const char* step : {"presented", "revealed", "graded", "dark"})
            QTest::addRow("%s %s", mode, step) << mode << step;
}

void AccessibleNames::named_by_their_text() {
    QFETCH(QString, mode);
    QFETCH(QString, step);
    test_support::TempWorkDir dir;
    test_support::NoticeRecorder notices;
    auto root = std::make_unique<QWidget>();
    BaseQuizApp* app = test_support::build_mode(mode, root.get(), two_words(), dir.records);
    root->show();
    test_support::wait_for_history(); // the normal window's count of due words comes in
    if (step != QLatin1String("presented"))
        app->show_answer_btn->click();
    if (step == QLatin1String("graded"))
        app->correct_btn->click();
    if (step == QLatin1String("dark"))
        app->toggle_theme();

    const bool normal = mode == QLatin1String("normal");
    const bool due = mode == QLatin1String("due");
    const bool dark = step == QLatin1String("dark");
    const QString advance = QStringLiteral("ショートカットキー: Space / Enter");
    // Object name, then the name and the description a screen reader reads out.
    QList<std::tuple<QString, QString, QString>> buttons = {
        {"show_answer_btn", "答えを見る", advance},
        {"correct_btn", "正解", "ショートカットキー: O / ←"},
        {"incorrect_btn", "不正解", "ショートカットキー: X / →"},
        {"next_btn", "🌱 次の問題へ", advance},
        {"exit_btn", "終了", ""},
        {"toggle_theme_btn", dark ? "☀️ ライトモード" : "🌙 ダークモード", ""}};
    if (normal)
        buttons << std::tuple<QString, QString, QString>{"stats_btn", "📊 統計を見る", ""}
                << std::tuple<QString, QString, QString>{"review_btn", "🔁 復習モード", ""}
                // Named by what it does and how many, without the picture; no results
                // file, so nothing is due.
                << std::tuple<QString, QString, QString>{"due_btn", "今日の復習 0 語", ""};
    // The speaker buttons are named by what they do; their tooltips add, below the
    // key, why they are silent, if they are.
    const std::tuple<QString, QString, QString> speakers[] = {
        {"speak_word_btn", "単語の発音を聞く", "単語の発音を聞く（ショートカットキー: P）"},
        {"speak_example_btn", "例文の発音を聞く", "例文の発音を聞く（ショートカットキー: E）"}};
    for (const auto& [object, name, tip] : speakers) {
        auto* button = root->findChild<QAbstractButton*>(object);
        QVERIFY2(button, qPrintable(object));
        QCOMPARE(accessible(button, QAccessible::Name), name);
        QCOMPARE(role(button), QAccessible::Button);
        const QString description = accessible(button, QAccessible::Description);
        QVERIFY2(description == tip || description.startsWith(tip + u'\n'),
                 qPrintable(description));
    }
    QCOMPARE(root->findChildren<QAbstractButton*>().size(), buttons.size() + 2);
    for (const auto& [object, name, description] : buttons) {
        auto* button = root->findChild<QAbstractButton*>(object);
        QVERIFY2(button, qPrintable(object));
        QCOMPARE(accessible(button, QAccessible::Name), name);
        QCOMPARE(role(button), QAccessible::Button);
        QCOMPARE(accessible(button, QAccessible::Description), description);
    }

    const QString answer = step == QLatin1String("presented")
                               ? QString()
                               : QStringLiteral("意味: 意味\n派生語: x\n例文: .");
    const QList<std::pair<QString, QString>> labels = {
        {"header_label", normal ? "📝 Pelmora"
                         : due  ? "📅 今日の復習"
                                : "🔁 復習モード"},
        {"sub_label", normal ? "英単語フラッシュカード ・ 制作：Pelmora 開発チーム"
                      : due ? "忘れかけた単語を今日のうちに思い出しましょう"
                            : "間違えた単語をもう一度確認しましょう"},
        {"question_label", "Q1: alpha（登録番号#?）"},
        {"answer_label", answer},
        {"saving_label", "保存中…"}};
    QCOMPARE(root->findChildren<QLabel*>().size(), labels.size());
    for (const auto& [object, name] : labels) {
        auto* label = root->findChild<QLabel*>(object);
        QVERIFY2(label, qPrintable(object));
        QCOMPARE(accessible(label, QAccessible::Name), name);
        QCOMPARE(role(label), QAccessible::StaticText);
    }
}

QTEST_MAIN(AccessibleNames)
#include "test_accessible_names.moc"
