// Every test runs with configuration, data and cache folders of its own, so that no
// test reads or writes the user's: the places Qt takes them from are this test's.

#include <QtTest>

#include <QStandardPaths>

using namespace pelmora;

class TestTestHomes : public QObject {
    Q_OBJECT

private slots:
    void folders_are_the_tests_own_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("location");
        QTest::newRow("configuration")
            << QByteArray("XDG_CONFIG_HOME") << int(QStandardPaths::GenericConfigLocation);
        QTest::newRow("data") << QByteArray("XDG_DATA_HOME")
                              << int(QStandardPaths::GenericDataLocation);
        QTest::newRow("cache") << QByteArray("XDG_CACHE_HOME")
                               << int(QStandardPaths::GenericCacheLocation);
    }
    void folders_are_the_tests_own() {
        QFETCH(QByteArray, variable);
        QFETCH(int, location);
        const QString folder = qEnvironmentVariable(variable.constData());
        QVERIFY2(!folder.isEmpty(), variable.constData());
        // Named after this test: one folder per test, not one shared with the user.
        QVERIFY2(folder.contains(QStringLiteral("/test-homes/test_test_homes/")),
                 qPrintable(folder));
        QVERIFY(!folder.startsWith(QDir::homePath() + QStringLiteral("/.")));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::StandardLocation(location)),
                 folder);
    }
};

QTEST_GUILESS_MAIN(TestTestHomes)
#include "test_test_homes.moc"
