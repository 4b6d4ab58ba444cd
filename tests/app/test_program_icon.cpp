// The quiz windows carry the program's own icon, drawn from the built-in SVG.

#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "program_icon.h"
#include "quiz_app.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::app;
using namespace pelmora::quiz;
using namespace pelmora::records;

class ProgramIcon : public QObject {
    Q_OBJECT

private slots:
    void quiz_window_shows_the_program_icon();
};

void ProgramIcon::quiz_window_shows_the_program_icon() {
    test_support::TempWorkDir dir;
    test_support::NoticeRecorder notices;
    set_program_icon();
    auto root = std::make_unique<QWidget>();
    new QuizApp(root.get(), {{{"word", "alpha"}, {"meaning", "m"}, {"derivatives", {}}}},
                dir.records);
    root->show();

    // Null without the SVG renderer or the resource: then the toolkit's default shows.
    const QImage image = root->windowIcon().pixmap(QSize(64, 64)).toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    // Rounded corners are see-through; the tile's edge is green.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    const QColor edge = image.pixelColor(6, 32);
    QCOMPARE(edge.alpha(), 255);
    QVERIFY2(edge.green() > 2 * edge.red() && edge.green() > 2 * edge.blue(),
             qPrintable(edge.name()));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("pelmora"));
}

QTEST_MAIN(ProgramIcon)
#include "test_program_icon.moc"
