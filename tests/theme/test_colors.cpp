// X11 colour names as the windows give them, against X11's own colour table.

#include <QColor>
#include <QTest>

#include "colors.h"

using namespace pelmora;
using namespace pelmora::theme;

namespace {

// X11's rgb.txt, "gray0" to "gray100": the red, green and blue value of each level.
const int X11_GRAY_LEVELS[101] = {
    0,   3,   5,   8,   10,  13,  15,  18,  20,  23,  26,  28,  31,  33,  36,  38,  41,
    43,  46,  48,  51,  54,  56,  59,  61,  64,  66,  69,  71,  74,  77,  79,  82,  84,
    87,  89,  92,  94,  97,  99,  102, 105, 107, 110, 112, 115, 117, 120, 122, 125, 127,
    130, 133, 135, 138, 140, 143, 145, 148, 150, 153, 156, 158, 161, 163, 166, 168, 171,
    173, 176, 179, 181, 184, 186, 189, 191, 194, 196, 199, 201, 204, 207, 209, 212, 214,
    217, 219, 222, 224, 227, 229, 232, 235, 237, 240, 242, 245, 247, 250, 252, 255};

} // namespace

class TestColors : public QObject {
    Q_OBJECT

private slots:
    void names_give_x11_values_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rgb");
        // The levels the windows use, and the two where rounding the exact product
        // would be one too high.
        QTest::newRow("gray90, the exit button") << "gray90"
                                                 << "#e5e5e5";
        QTest::newRow("gray15, the dark theme") << "gray15"
                                                << "#262626";
        QTest::newRow("gray50") << "gray50"
                                << "#7f7f7f";
        QTest::newRow("grey50") << "grey50"
                                << "#7f7f7f";
        QTest::newRow("gray0") << "gray0"
                               << "#000000";
        QTest::newRow("gray100") << "gray100"
                                 << "#ffffff";
        QTest::newRow("gray10") << "gray10"
                                << "#1a1a1a";
        QTest::newRow("gray30") << "gray30"
                                << "#4d4d4d";
        QTest::newRow("gray70") << "gray70"
                                << "#b3b3b3";
        QTest::newRow("Gray90, capital") << "Gray90"
                                         << "#e5e5e5";
        // Where X11 and the web's colour names disagree.
        QTest::newRow("gray") << "gray"
                              << "#bebebe";
        QTest::newRow("grey") << "grey"
                              << "#bebebe";
        QTest::newRow("green") << "green"
                               << "#00ff00";
        QTest::newRow("maroon") << "maroon"
                                << "#b03060";
        QTest::newRow("purple") << "purple"
                                << "#a020f0";
        // Every other name the windows and the chart use, spaces as written there.
        QTest::newRow("honeydew") << "honeydew"
                                  << "#f0fff0";
        QTest::newRow("mistyrose") << "mistyrose"
                                   << "#ffe4e1";
        QTest::newRow("dark green") << "dark green"
                                    << "#006400";
        QTest::newRow("light blue") << "light blue"
                                    << "#add8e6";
        QTest::newRow("light green") << "light green"
                                     << "#90ee90";
        QTest::newRow("tomato") << "tomato"
                                << "#ff6347";
        QTest::newRow("firebrick") << "firebrick"
                                   << "#b22222";
        QTest::newRow("light yellow") << "light yellow"
                                      << "#ffffe0";
        QTest::newRow("light gray") << "light gray"
                                    << "#d3d3d3";
        QTest::newRow("dim gray") << "dim gray"
                                  << "#696969";
        QTest::newRow("light cyan") << "light cyan"
                                    << "#e0ffff";
        QTest::newRow("light pink") << "light pink"
                                    << "#ffb6c1";
        QTest::newRow("gold") << "gold"
                              << "#ffd700";
        QTest::newRow("mediumseagreen") << "mediumseagreen"
                                        << "#3cb371";
        QTest::newRow("skyblue") << "skyblue"
                                 << "#87ceeb";
        QTest::newRow("orange") << "orange"
                                << "#ffa500";
        QTest::newRow("white") << "white"
                               << "#ffffff";
        QTest::newRow("black") << "black"
                               << "#000000";
    }
    void names_give_x11_values() {
        QFETCH(QString, name);
        QFETCH(QString, rgb);
        QCOMPARE(x11_color(name).name(), rgb);
    }

    void every_grey_level_both_spellings() {
        for (int level = 0; level <= 100; ++level) {
            const QColor expected(X11_GRAY_LEVELS[level], X11_GRAY_LEVELS[level],
                                  X11_GRAY_LEVELS[level]);
            for (const char* spelling : {"gray", "grey"}) {
                const QString name = QLatin1String(spelling) + QString::number(level);
                QVERIFY2(x11_color(name) == expected, qPrintable(name));
            }
        }
    }

    void past_the_ramp_is_no_colour() {
        QVERIFY(!x11_color(QStringLiteral("gray101")).isValid());
        QVERIFY(!x11_color(QStringLiteral("no such colour")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestColors)
#include "test_colors.moc"
