// A field of the files set apart from the text around it: untouched without a
// character that steers the direction of text, each line an isolate of its own with
// one, however the field's own marks are nested.

#include <QtTest>

#include "isolated_text.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

// Written with the marks' names, so that the cases can be read: <FSI> is U+2068 and
// <PDI> U+2069, the isolate's ends; <LRM> U+200E, <ALM> U+061C, <RLO> U+202E, <RLI>
// U+2067.
QByteArray marked(QByteArray text) {
    text.replace("<FSI>", "\u2068");
    text.replace("<PDI>", "\u2069");
    text.replace("<LRM>", "\u200E");
    text.replace("<ALM>", "\u061C");
    text.replace("<RLO>", "\u202E");
    text.replace("<RLI>", "\u2067");
    return text;
}

} // namespace

class TestIsolatedText : public QObject {
    Q_OBJECT

private slots:
    void isolated_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("plain") << QByteArray("plan") << QByteArray("plan");
        QTest::newRow("Japanese, two lines, no marks")
            << QByteArray("計画\nplan") << QByteArray("計画\nplan");
        QTest::newRow("an override")
            << QByteArray("<RLO>gnp.exe") << QByteArray("<FSI><RLO>gnp.exe<PDI>");
        QTest::newRow("a mark in the middle")
            << QByteArray("a<LRM>b") << QByteArray("<FSI>a<LRM>b<PDI>");
        QTest::newRow("the Arabic letter mark")
            << QByteArray("<ALM>x") << QByteArray("<FSI><ALM>x<PDI>");
        // A close of nothing of the field's own would end ours early.
        QTest::newRow("a stray close left out")
            << QByteArray("a<PDI>b") << QByteArray("<FSI>ab<PDI>");
        QTest::newRow("an isolate left open is closed")
            << QByteArray("<RLI>x") << QByteArray("<FSI><RLI>x<PDI><PDI>");
        QTest::newRow("an isolate the field closes")
            << QByteArray("<RLI>x<PDI>y") << QByteArray("<FSI><RLI>x<PDI>y<PDI>");
        // The direction state ends with each paragraph.
        QTest::newRow("each line on its own")
            << QByteArray("<LRM>a\nb") << QByteArray("<FSI><LRM>a<PDI>\n<FSI>b<PDI>");
        QTest::newRow("an open isolate closed before the line break")
            << QByteArray("<RLI>a\nb") << QByteArray("<FSI><RLI>a<PDI><PDI>\n<FSI>b<PDI>");
    }

    void isolated() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, shown);
        const QByteArray in = marked(field);
        QCOMPARE(QByteArray::fromStdString(records::isolated(in.toStdString())), marked(shown));
    }
};

QTEST_APPLESS_MAIN(TestIsolatedText)
#include "test_isolated_text.moc"
