// Every card of the shipped word list fits the default window: the question line and
// each of the three answer lines, measured with the fonts of the window's own labels.
// Labels never wrap, so a line wider than the window is simply cut off. A typed card
// (日→英) too: each line of its prompt and of its result, each note in one line, and
// the whole card at its longest, waiting for another try or checked, in the window.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app_support.h"
#include "card_text.h"
#include "due_review_app.h"
#include "mode_switch.h"
#include "quiz_app.h"
#include "speech_buttons.h"
#include "typed_answer.h"
#include "typed_card.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;
using namespace pelmora::speech;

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

// The widest of `lines` in `fm`, with the line itself.
std::pair<int, QString> widest_of(const QFontMetrics& fm, const QStringList& lines) {
    std::pair<int, QString> widest{-1, QString()};
    for (const QString& line : lines)
        if (const int w = fm.horizontalAdvance(line); w > widest.first)
            widest = {w, line};
    return widest;
}

// The record whose text `text_of` gives takes the most height in `label` (which
// wraps) at the window's width less the margins.
const messages::data_manager::WordRecord&
tallest_record(const messages::data_manager::WordList& words, QLabel* label,
               std::string (*text_of)(const records::Word&)) {
    const messages::data_manager::WordRecord* tallest = &words.front();
    int most = -1;
    for (const auto& r : words) {
        label->setText(QString::fromStdString(text_of(records::word_from(r))));
        if (const int h = label->heightForWidth(USABLE_WIDTH); h > most) {
            most = h;
            tallest = &r;
        }
    }
    return *tallest;
}

std::string wrong_result(const records::Word& word) {
    return study::card_text::typed_result_text(word, false);
}

// What is wrong with the window's layout: a widget that runs off the window, one
// given less room than it asks for (a label cut), two that overlap.
QStringList layout_faults(QWidget* root) {
    // Laid out as the event loop would: a label's new text asks its frame again, and
    // the frame the window.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    QStringList faults;
    QList<std::pair<QString, QRect>> placed;
    int lowest = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || (w->inherits("QFrame") && !w->inherits("QLabel")) ||
            w->parentWidget()->inherits("QLineEdit"))
            continue;
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        const QString name = w->objectName().isEmpty()
                                 ? QString::fromUtf8(w->metaObject()->className())
                                 : w->objectName();
        if (!root->rect().contains(r))
            faults << QStringLiteral("%1 at (%2, %3) %4×%5 runs off the window")
                          .arg(name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        const QSize hint = w->sizeHint();
        const int needed = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : hint.height();
        if (w->height() < needed)
            faults << QStringLiteral("%1 is %2 px high of the %3 it needs")
                          .arg(name)
                          .arg(w->height())
                          .arg(needed);
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->wordWrap() && w->width() < hint.width())
            faults << QStringLiteral("%1 is %2 px wide of the %3 it needs")
                          .arg(name)
                          .arg(w->width())
                          .arg(hint.width());
        for (const auto& [other, at] : placed)
            if (at.intersects(r))
                faults << QStringLiteral("%1 overlaps %2").arg(name, other);
        placed.push_back({name, r});
        lowest = std::max(lowest, r.bottom() + 1);
    }
    qInfo("lowest widget ends at %d px of %d", lowest, root->height());
    return faults;
}

} // namespace

class TestWordListFit : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempWorkDir> dir_;
    QWidget* root_ = nullptr;
    QuizApp* app_ = nullptr;
    messages::data_manager::WordList words_;

private slots:
    void initTestCase() {
        const QByteArray src = qgetenv("PELMORA_SOURCE_DIR");
        QVERIFY(!src.isEmpty());
        dir_ = std::make_unique<test_support::TempWorkDir>();
        const records::Records shipped(
            {.words_file = src.toStdString() + "/data/" + records::WORDS_FILE});
        words_ = messages::data_manager::load_words(shipped);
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
                study::card_text::question_text(records::word_from(r), WIDE_COUNTER)));
            app_->answer_label->setText(
                QString::fromStdString(study::card_text::answer_text(records::word_from(r))));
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

    // The typed card's own lines of every word: the result's on one line each; the
    // prompt's, whose blank may be wider than the word it stands for, wrapped at
    // most once.
    void every_line_of_every_typed_card_fits() {
        const QFontMetrics fm(app_->answer_label->font());
        QLabel wrapping;
        wrapping.setFont(app_->answer_label->font());
        wrapping.setWordWrap(true);
        QStringList faults;
        int wrapped = 0;
        for (const auto& r : words_) {
            const records::Word w = records::word_from(r);
            const QString who = QStringLiteral("#%1").arg(r["rank"].get<int>());
            for (bool right : {true, false})
                for (const QString& line :
                     QString::fromStdString(study::card_text::typed_result_text(w, right))
                         .split('\n'))
                    if (const int px = fm.horizontalAdvance(line); px > USABLE_WIDTH)
                        faults << QStringLiteral("%1 %2 px: %3").arg(who).arg(px).arg(line);
            for (const QString& line :
                 QString::fromStdString(study::card_text::typed_prompt_text(w)).split('\n')) {
                wrapping.setText(line);
                const int lines = wrapping.heightForWidth(USABLE_WIDTH) / fm.lineSpacing();
                wrapped += lines > 1 ? 1 : 0;
                if (lines > 2)
                    faults << QStringLiteral("%1 takes %2 lines: %3").arg(who).arg(lines).arg(line);
            }
        }
        qInfo("prompt lines wrapped: %d", wrapped);
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 lines too wide").arg(faults.size())));
    }

    // Each note a typed card can show under its answer, in one line: why it waits
    // for another try, that a spelling variant counted, each mistake named with its
    // letters; and the meaning line of a word of the list typed wrongly, which may
    // take two.
    void the_notes_fit_in_one_line() {
        QFontMetrics fm(app_->answer_label->font());
        const auto [width, note] = widest_of(fm, notes());
        qInfo("widest note: %d px (%s)", width, qPrintable(note));
        QVERIFY2(width <= USABLE_WIDTH, qPrintable(note));
        const auto [meaning_width, meaning] = widest_of(fm, meaning_lines());
        qInfo("widest meaning line: %d px (%s)", meaning_width, qPrintable(meaning));
        QVERIFY2(meaning_width <= 2 * USABLE_WIDTH, qPrintable(meaning));
    }

    // A typed card at its longest keeps to the window in both themes: waiting for
    // another try with the widest prompt and the widest note, or checked wrong with
    // the widest result, the widest note and the widest meaning line of a word typed.
    void a_typed_card_at_its_longest_fits_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("dark");
        QTest::newRow("waiting, light") << false << false;
        QTest::newRow("waiting, dark") << false << true;
        QTest::newRow("checked, light") << true << false;
        QTest::newRow("checked, dark") << true << true;
    }
    void a_typed_card_at_its_longest_fits() {
        QFETCH(bool, checked);
        QFETCH(bool, dark);
        test_support::TempWorkDir dir;
        test_support::NoticeRecorder notices;
        // support (#2), asked on a typed card: "supported" waits, "include" (#1) is
        // another word of the list, wrong.
        QCOMPARE(words_[1]["word"].get<std::string>(), std::string("support"));
        study::DueReview due({words_[1]}, dir.records, {records::Direction::JapaneseToEnglish},
                             words_);
        QWidget* root = make_root();
        auto* app = new DueReviewApp(root, std::move(due));
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root));
        QCOMPARE(root->size(), QSize(WINDOW_WIDTH, WINDOW_WIDTH));
        if (dark)
            app->toggle_theme();
        QTest::keyClicks(app->typed_card->answer_edit,
                         checked ? QStringLiteral("include") : QStringLiteral("supported"));
        QTest::keyClick(app->typed_card->answer_edit, Qt::Key_Return);
        QCOMPARE(app->next_btn->isEnabled(), checked);
        QCOMPARE(app->typed_card->meaning_label->isVisible(), checked);

        const QFontMetrics fm(app->answer_label->font());
        const QString note = widest_of(fm, checked ? notes() : retry_notes()).second;
        if (checked) {
            const records::Word longest =
                records::word_from(tallest_record(words_, app->answer_label, wrong_result));
            app->answer_label->setText(QString::fromStdString(wrong_result(longest)));
            const std::vector<std::string> none;
            const study::TypedCheck check = study::check_typed(
                longest_headword(), {"support", words_[1]["meaning"].get<std::string>(), none});
            app->typed_card->show_check(check, note, widest_of(fm, meaning_lines()).second);
        } else {
            const records::Word longest = records::word_from(
                tallest_record(words_, app->answer_label, study::card_text::typed_prompt_text));
            app->answer_label->setText(
                QString::fromStdString(study::card_text::typed_prompt_text(longest)));
            app->typed_card->try_again(note);
        }
        const QStringList faults = layout_faults(root);
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // Every line of the result is there to be read.
        QVERIFY(app->typed_card->note_label->isVisible());
        QCOMPARE(app->typed_card->note_label->text(), note);
        root->close();
    }

private:
    // Every note a typed card shows for a verdict, then each mistake as the card
    // names it, with the widest letters a mistake shows.
    QStringList retry_notes() const {
        QStringList out;
        for (study::Verdict v :
             {study::Verdict::InflectedForm, study::Verdict::Synonym, study::Verdict::SameMeaning})
            out << QString::fromUtf8(study::verdict_note(v));
        return out;
    }
    QStringList notes() const {
        QStringList out = retry_notes();
        out << QString::fromUtf8(study::verdict_note(study::Verdict::RightVariant));
        for (study::Mistake m :
             {study::Mistake::ThAsSZ, study::Mistake::IeEi, study::Mistake::LR, study::Mistake::BV,
              study::Mistake::SilentLetter, study::Mistake::DoubleLetter,
              study::Mistake::Transposition, study::Mistake::VowelPlace})
            out << QStringLiteral("💡 %1: %2")
                       .arg(QString::fromUtf8(study::mistake_text(m)), QStringLiteral("ie → ei"));
        return out;
    }
    // The line a wrongly typed headword gets, for every headword of the list.
    QStringList meaning_lines() const {
        std::vector<std::pair<std::string, std::string>> meanings;
        for (const auto& r : words_)
            meanings.emplace_back(r["word"].get<std::string>(), r["meaning"].get<std::string>());
        QStringList out;
        for (const auto& [word, meaning] : meanings)
            out << QString::fromStdString(study::typed_word_meaning(word, meanings));
        return out;
    }
    std::string longest_headword() const {
        std::string longest;
        for (const auto& r : words_)
            if (const std::string w = r["word"].get<std::string>(); w.size() > longest.size())
                longest = w;
        return longest;
    }
};

QTEST_MAIN(TestWordListFit)
#include "test_word_list_fit.moc"
