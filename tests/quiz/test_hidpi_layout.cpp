// At a scale factor of 2 every widget of both modes shows whole, at every step of a
// card: inside the window and at least as large as its contents ask for.

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

namespace {

// A card as long as the shipped ones get: Japanese text, two derived words, and an
// example with descenders on its last line.
messages::data_manager::WordList long_cards() {
    messages::data_manager::WordList words;
    for (int rank : {1, 2})
        words.push_back({{"word", "achieve"},
                         {"meaning", "〔動〕（目標など）を達成する、成し遂げる"},
                         {"derivatives", {"achievement", "achievable"}},
                         {"example", "She worked hard to achieve her goal of studying abroad."},
                         {"rank", rank}});
    return words;
}

QString name_of(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// What of the window is cut off, one line per widget; empty when nothing is.
QString clipped(const QWidget* root) {
    QStringList faults;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        const QRect on_root(w->mapTo(root, QPoint(0, 0)), w->size());
        if (!root->rect().contains(on_root))
            faults << QStringLiteral("%1 outside the window").arg(name_of(w));
        // The progress bar alone may be narrower than it asks for; never lower.
        const QSize wanted = qobject_cast<const QProgressBar*>(w)
                                 ? QSize(0, w->minimumSizeHint().height())
                                 : w->sizeHint();
        if (w->width() < wanted.width() || w->height() < wanted.height())
            faults << QStringLiteral("%1 is %2x%3 of %4x%5")
                          .arg(name_of(w))
                          .arg(w->width())
                          .arg(w->height())
                          .arg(wanted.width())
                          .arg(wanted.height());
    }
    return faults.join(QLatin1Char('\n'));
}

} // namespace

class HidpiLayout : public QObject {
    Q_OBJECT

private slots:
    void every_widget_shows_whole_data();
    void every_widget_shows_whole();
};

void HidpiLayout::every_widget_shows_whole_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("step");
    for (const char* mode : {"normal", "review", "due"})
        for (const char* step : {"presented", "revealed", "graded", "dark revealed"})
            QTest::addRow("%s %s", mode, step) << mode << step;
}

void HidpiLayout::every_widget_shows_whole() {
    QFETCH(QString, mode);
    QFETCH(QString, step);
    test_support::TempWorkDir dir;
    test_support::NoticeRecorder notices;
    auto root = std::make_unique<QWidget>();
    BaseQuizApp* app = test_support::build_mode(mode, root.get(), long_cards(), dir.records);
    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    QCOMPARE(root->devicePixelRatio(), 2.0);
    QCOMPARE(root->size(), QSize(500, 500));
    if (step.startsWith(QLatin1String("dark")))
        app->toggle_theme();
    if (step.endsWith(QLatin1String("revealed")) || step == QLatin1String("graded"))
        app->show_answer_btn->click();
    if (step == QLatin1String("graded"))
        app->correct_btn->click();
    QTRY_VERIFY2(clipped(root.get()).isEmpty(), qPrintable(clipped(root.get())));
}

int main(int argc, char** argv) {
    // Set before the application starts, as a user's session would set it.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HidpiLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hidpi_layout.moc"
