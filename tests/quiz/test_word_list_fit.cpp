// Every card of the shipped word list fits the default window: the question line and
// each of the three answer lines, measured with the fonts of the window's own labels.
// Labels never wrap, so a line wider than the window is simply cut off.

#include <memory>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "app_support.h"
#include "card_text.h"
#include "mode_switch.h"
#include "quiz_app.h"

namespace {

// The labels are centred in the 500 px window; keep 10 px free on each side.
constexpr int WINDOW_WIDTH = 500;
constexpr int USABLE_WIDTH = 480;

// A counter of four digits: the widest a learner sees on a first pass through the
// 1,000 words.
constexpr long long WIDE_COUNTER = 1000;

std::string joined(const nlohmann::ordered_json& list) {
    std::string out;
    for (const auto& d : list) {
        if (!out.empty())
            out += ", ";
        out += d.get<std::string>();
    }
    return out;
}

struct Line {
    const char* name;
    QString text;
};

} // namespace

class TestWordListFit : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempWorkDir> dir_;
    QWidget* root_ = nullptr;
    QuizApp* app_ = nullptr;
    data_manager::WordList words_;

private slots:
    void initTestCase() {
        const QByteArray src = qgetenv("PELMORA_SOURCE_DIR");
        QVERIFY(!src.isEmpty());
        dir_ = std::make_unique<test_support::TempWorkDir>();
        const records::Records shipped(
            {.words_file = src.toStdString() + "/data/" + records::WORDS_FILE});
        words_ = data_manager::load_words(shipped);
        QCOMPARE(words_.size(), std::size_t(1000));
        root_ = make_root();
        app_ = new QuizApp(root_, words_, dir_->records);
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_));
        QCOMPARE(root_->width(), WINDOW_WIDTH);
    }

    void cleanupTestCase() {
        test_support::close_all_windows();
        dir_.reset();
    }

    // Japanese glyphs come from a fallback font; without one they would measure as
    // boxes and the test would prove nothing.
    void the_fonts_have_japanese_glyphs() {
        QVERIFY(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty());
        const QFontMetrics fm(app_->answer_label->font());
        // A full-width ideograph is about one em wide, far wider than "i".
        QVERIFY(fm.horizontalAdvance(QStringLiteral("意")) > 2 * fm.horizontalAdvance('i'));
    }

    void every_line_of_every_card_fits() {
        const QFontMetrics question_fm(app_->question_label->font());
        const QFontMetrics answer_fm(app_->answer_label->font());
        QStringList faults;
        int widest = 0;
        QString widest_card;
        for (const auto& r : words_) {
            const QString who = QStringLiteral("#%1 %2")
                                    .arg(r["rank"].get<int>())
                                    .arg(QString::fromStdString(r["word"].get<std::string>()));
            const QString question = QStringLiteral("Q%1: %2（登録番号#%3）")
                                         .arg(WIDE_COUNTER)
                                         .arg(QString::fromStdString(r["word"].get<std::string>()))
                                         .arg(r["rank"].get<int>());
            const Line answer[] = {
                {"意味", QStringLiteral("意味: ") +
                             QString::fromStdString(r["meaning"].get<std::string>())},
                {"派生語",
                 QStringLiteral("派生語: ") + QString::fromStdString(joined(r["derivatives"]))},
                {"例文", QStringLiteral("例文: ") +
                             QString::fromStdString(r["example"].get<std::string>())},
            };
            const int q = question_fm.horizontalAdvance(question);
            if (q > USABLE_WIDTH)
                faults << QStringLiteral("%1 question line %2 px").arg(who).arg(q);
            for (const Line& line : answer) {
                const int w = answer_fm.horizontalAdvance(line.text);
                if (w > USABLE_WIDTH)
                    faults << QStringLiteral("%1 %2 line %3 px: %4")
                                  .arg(who, QString::fromUtf8(line.name))
                                  .arg(w)
                                  .arg(line.text);
                if (w > widest) {
                    widest = w;
                    widest_card = who;
                }
            }
            // The real labels agree: with the card's texts in them they ask for no
            // more width than is free.
            app_->question_label->setText(QString::fromStdString(
                card_text::question_text(records::word_from(r), WIDE_COUNTER)));
            app_->answer_label->setText(
                QString::fromStdString(card_text::answer_text(records::word_from(r))));
            if (app_->question_label->sizeHint().width() > USABLE_WIDTH ||
                app_->answer_label->sizeHint().width() > USABLE_WIDTH)
                faults << QStringLiteral("%1 label asks for %2 / %3 px")
                              .arg(who)
                              .arg(app_->question_label->sizeHint().width())
                              .arg(app_->answer_label->sizeHint().width());
        }
        qInfo("widest answer line: %d px (%s)", widest, qPrintable(widest_card));
        // One line per fault, so a long report is never cut short.
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(
            faults.isEmpty(),
            qPrintable(
                QStringLiteral("%1 lines wider than %2 px").arg(faults.size()).arg(USABLE_WIDTH)));
    }
};

QTEST_MAIN(TestWordListFit)
#include "test_word_list_fit.moc"
