// The indented text form: any JSON text re-rendered byte for byte, and the check
// that tells a text already in that form.

#include <QTest>

#include <string>

#include "json_text.h"
#include "results_reader.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace std::string_literals;

using records::ResultsLog;

namespace {

// Whether the results reader takes `text` for an array in the indented form.
bool in_own_form(std::string_view text) {
    ResultsLog log;
    return log.check_form(text) == ResultsLog::Verdict::Read && log.in_indented_form();
}

} // namespace

class TestTextForm : public QObject {
    Q_OBJECT

private slots:
    void renders_the_indented_form_data();
    void renders_the_indented_form();
    void keeps_the_spelling_of_other_numbers();
    void tells_the_indented_form_data();
    void tells_the_indented_form();
    void rejects_what_is_not_json_data();
    void rejects_what_is_not_json();
    void keeps_json_other_readers_refuse_data();
    void keeps_json_other_readers_refuse();
    void finds_string_ends_at_every_offset_data();
    void finds_string_ends_at_every_offset();
    void skips_whitespace_runs_of_every_length();
};

void TestTextForm::renders_the_indented_form_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray entry = "[\n  {\n    \"word_data\": {\n      \"word\": \"plan\",\n"
                             "      \"meaning\": \"計画\",\n      \"derivatives\": [\n"
                             "        \"planner\",\n        \"planning\"\n      ],\n"
                             "      \"example\": \"We plan to meet at noon.\",\n      \"rank\": 7\n"
                             "    },\n    \"correct\": true,\n"
                             "    \"timestamp\": \"2025-04-01T09:30:15.250000\"\n  }\n]";
    QTest::newRow("already indented") << entry << entry;
    QTest::newRow("compact") << QByteArray(R"([{"word_data":{"word":"plan","meaning":"計画",)"
                                           R"("derivatives":["planner","planning"],"example":)"
                                           R"("We plan to meet at noon.","rank":7},"correct":)"
                                           R"(true,"timestamp":"2025-04-01T09:30:15.250000"}])")
                             << entry;
    QByteArray four = entry;
    four.replace("\n  ", "\n    ");
    QTest::newRow("four spaces a level") << four << entry;
    QByteArray crlf = entry;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF line breaks") << crlf << entry;
    QTest::newRow("trailing line break") << entry + "\n" << entry;
    QTest::newRow("leading whitespace") << " \t\n" + entry << entry;
    QTest::newRow("empty array") << QByteArray("[]") << QByteArray("[]");
    QTest::newRow("empty array with space") << QByteArray("[ \n ]") << QByteArray("[]");
    QTest::newRow("empty containers as values")
        << QByteArray(R"([{"a":[ ],"b":{ }}])")
        << QByteArray("[\n  {\n    \"a\": [],\n    \"b\": {}\n  }\n]");
    QTest::newRow("escapes of plain characters")
        << QByteArray(R"(["\u00e9\/\u0041\u8a08"])") << QByteArray("[\n  \"é/A計\"\n]");
    QTest::newRow("escapes that stay") << QByteArray(R"(["\"\\\b\f\n\r\t\u0001\u001F"])")
                                       << QByteArray(R"([)"
                                                     "\n  "
                                                     R"("\"\\\b\f\n\r\t\u0001\u001f")"
                                                     "\n]");
    QTest::newRow("DEL and solidus as themselves")
        << QByteArray(R"(["\u007f/"])") << QByteArray("[\n  \"\x7f/\"\n]");
    QTest::newRow("surrogate pair")
        << QByteArray(R"(["\ud83d\ude00"])") << QByteArray("[\n  \"😀\"\n]");
    // Whole numbers in decimal digits, exact beyond 64 bits, a minus sign only below
    // zero; other numbers in any spelling with the same value.
    QTest::newRow("whole numbers")
        << QByteArray("[1,-0,-12,12345678901234567890,123456789012345678901234567890,"
                      "-98765432109876543210987654321]")
        << QByteArray("[\n  1,\n  0,\n  -12,\n  12345678901234567890,\n"
                      "  123456789012345678901234567890,\n  -98765432109876543210987654321\n]");
    QTest::newRow("minus zero in the form otherwise")
        << QByteArray("[\n  -0\n]") << QByteArray("[\n  0\n]");
    QTest::newRow("other numbers") << QByteArray("[1.50,1e5,2E-3,-0.0]")
                                   << QByteArray("[\n  1.5,\n  1e+05,\n  0.002,\n  -0.0\n]");
    QTest::newRow("literals") << QByteArray("[true,false,null]")
                              << QByteArray("[\n  true,\n  false,\n  null\n]");
    QTest::newRow("top-level object")
        << QByteArray(R"({"index": 3})") << QByteArray("{\n  \"index\": 3\n}");
    QTest::newRow("top-level scalar") << QByteArray(" 5 ") << QByteArray("5");
    QTest::newRow("space before colon") << QByteArray("[\n  {\n    \"a\" : 1\n  }\n]")
                                        << QByteArray("[\n  {\n    \"a\": 1\n  }\n]");
    QTest::newRow("two spaces after colon") << QByteArray("[\n  {\n    \"a\":  1\n  }\n]")
                                            << QByteArray("[\n  {\n    \"a\": 1\n  }\n]");
    QTest::newRow("one space too few at the end")
        << QByteArray("[\n  [\n    1\n ]\n]") << QByteArray("[\n  [\n    1\n  ]\n]");
}

void TestTextForm::renders_the_indented_form() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const std::string_view in(input.constData(), static_cast<std::size_t>(input.size()));
    const std::string want = expected.toStdString();

    std::string out;
    QVERIFY(records::json_text::canonicalize(in, out));
    QCOMPARE(out, want);

    // A text in the form is recognised as such; any other is not. Only an array can
    // be a results file.
    QCOMPARE(in_own_form(in), input == expected && input.startsWith('['));
    if (expected.startsWith('['))
        QVERIFY(in_own_form(want));
}

void TestTextForm::keeps_the_spelling_of_other_numbers() {
    // Any spelling of a number that is not whole reads back as the same value, so a
    // text in the form otherwise is left as it is.
    QVERIFY(in_own_form("[\n  1.50,\n  1e5,\n  -0.0\n]"));
    QVERIFY(!in_own_form("[\n  1,\n  -0\n]"));
}

// One text in the form with every kind of value, and the same text changed in one
// place.
void TestTextForm::tells_the_indented_form_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("in_form");
    QTest::newRow("as written") << QByteArray() << QByteArray() << true;
    QTest::newRow("space in an empty array") << QByteArray("[]") << QByteArray("[ ]") << false;
    QTest::newRow("line break in an empty object")
        << QByteArray("{}") << QByteArray("{\n    }") << false;
    QTest::newRow("short escape in a key written long")
        << QByteArray(R"("k\tey")") << QByteArray(R"("k\u0009ey")") << false;
    QTest::newRow("quotation mark written long")
        << QByteArray(R"(say \"hi\")") << QByteArray(R"(say \u0022hi\u0022)") << false;
    QTest::newRow("solidus escaped") << QByteArray("a/b") << QByteArray(R"(a\/b)") << false;
    QTest::newRow("upper-case hex digits")
        << QByteArray(R"(\u001f)") << QByteArray(R"(\u001F)") << false;
    QTest::newRow("space before a colon")
        << QByteArray(R"("correct": )") << QByteArray(R"("correct" : )") << false;
    QTest::newRow("no space after a colon")
        << QByteArray(R"("correct": )") << QByteArray(R"("correct":)") << false;
    QTest::newRow("two spaces after a colon")
        << QByteArray(R"("correct": )") << QByteArray(R"("correct":  )") << false;
    QTest::newRow("line break after a colon")
        << QByteArray(R"("o": {})") << QByteArray("\"o\":\n{}") << false;
    QTest::newRow("space before a comma") << QByteArray("true,") << QByteArray("true ,") << false;
    QTest::newRow("one space too many")
        << QByteArray(",\n    \"timestamp\"") << QByteArray(",\n     \"timestamp\"") << false;
    QTest::newRow("one space too few")
        << QByteArray(",\n    \"timestamp\"") << QByteArray(",\n   \"timestamp\"") << false;
    QTest::newRow("tab for spaces")
        << QByteArray(",\n    \"timestamp\"") << QByteArray(",\n  \t \"timestamp\"") << false;
    QTest::newRow("space at a line end") << QByteArray("},\n") << QByteArray("}, \n") << false;
    QTest::newRow("CR LF") << QByteArray("1,\n") << QByteArray("1,\r\n") << false;
    QTest::newRow("empty line") << QByteArray("[\n  {") << QByteArray("[\n\n  {") << false;
    QTest::newRow("closing bracket too far in")
        << QByteArray("null\n      ]") << QByteArray("null\n       ]") << false;
    QTest::newRow("closing bracket on the same line")
        << QByteArray("null\n      ]") << QByteArray("null]") << false;
    QTest::newRow("minus zero") << QByteArray("1,\n") << QByteArray("-0,\n") << false;
    QTest::newRow("other spelling of a number")
        << QByteArray("-2.5") << QByteArray("-25e-1") << true;
    QTest::newRow("non-ASCII written as an escape")
        << QByteArray("計画") << QByteArray(R"(\u8a08画)") << false;
    QTest::newRow("space before the text")
        << QByteArray("[\n  {") << QByteArray(" [\n  {") << false;
    QTest::newRow("line break after the text")
        << QByteArray("\n  ]\n]") << QByteArray("\n  ]\n]\n") << false;
    QTest::newRow("last bracket indented")
        << QByteArray("\n  ]\n]") << QByteArray("\n  ]\n ]") << false;
}

void TestTextForm::tells_the_indented_form() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, in_form);
    QByteArray text =
        "[\n  {\n    \"word_data\": {\n      \"word\": \"say \\\"hi\\\"\",\n"
        "      \"k\\tey\": [],\n      \"o\": {},\n      \"m\": \"計画 a/b\",\n"
        "      \"n\": [\n        1,\n        -2.5,\n        true,\n"
        "        false,\n        null\n      ]\n    },\n    \"correct\": true,\n"
        "    \"timestamp\": \"2025-04-01T09:30:15\"\n  },\n  [\n    \"\\u001f\"\n  ]\n]";
    if (!from.isEmpty()) {
        const qsizetype at = text.indexOf(from);
        QVERIFY(at >= 0);
        text.replace(at, from.size(), to);
    }
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    ResultsLog log;
    QCOMPARE(log.check_form(view), ResultsLog::Verdict::Read);
    QCOMPARE(log.in_indented_form(), in_form);
    if (in_form)
        return;
    // The writer's own text for it is in the form.
    std::string out;
    QVERIFY(records::json_text::canonicalize(view, out));
    QVERIFY(in_own_form(out));
}

void TestTextForm::rejects_what_is_not_json_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("only whitespace") << QByteArray(" \n");
    QTest::newRow("cut off") << QByteArray("[\n  {\n    \"a\": 1");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    QTest::newRow("control character") << QByteArray("[\"a\x01\"]");
    QTest::newRow("lone continuation byte") << QByteArray("[\"\x80\"]");
    QTest::newRow("overlong") << QByteArray("[\"\xC0\xAF\"]");
    QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]");
    QTest::newRow("cut multi-byte at end of string") << QByteArray("[\"\xE8\xA8\"]");
    QTest::newRow("bad escape") << QByteArray(R"(["\x"])");
    QTest::newRow("text after the value") << QByteArray("[] x");
    QTest::newRow("leading zero") << QByteArray("[01]");
    QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
    QTest::newRow("vertical tab as whitespace") << QByteArray("[\v1]");
    QTest::newRow("unterminated string") << QByteArray("[\"abcdefghijklmnopqrstuvwxyz");
    QTest::newRow("byte-order mark inside") << QByteArray("[\xEF\xBB\xBF]");
    QTest::newRow("lone surrogate escape beside a bad one") << QByteArray(R"(["\ud800\x"])");
    QTest::newRow("lone surrogate escape, then a control character")
        << QByteArray("[\"\\ud800\x01\"]");
    QTest::newRow("number beyond a double, misspelt") << QByteArray("[1e400.5]");
}

// JSON that nlohmann's or simdjson's reader refuses: a byte-order mark is left out,
// a number a double cannot hold and a text with a lone surrogate escape kept as
// written, and the text that comes out is in the form.
void TestTextForm::keeps_json_other_readers_refuse_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("rendered");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[]") << QByteArray("[]");
    QTest::newRow("byte-order mark before an entry")
        << QByteArray("\xEF\xBB\xBF[{\"a\":1}]") << QByteArray("[\n  {\n    \"a\": 1\n  }\n]");
    QTest::newRow("lone high surrogate escape")
        << QByteArray(R"(["\ud800"])") << QByteArray("[\n  \"\\ud800\"\n]");
    QTest::newRow("lone low surrogate escape")
        << QByteArray(R"(["\udc00"])") << QByteArray("[\n  \"\\udc00\"\n]");
    QTest::newRow("high half before one that is no low half")
        << QByteArray(R"(["\ud800\u0041\/", "\ud83d\ude00"])")
        << QByteArray("[\n  \"\\ud800\\u0041\\/\",\n  \"😀\"\n]");
    QTest::newRow("lone surrogate escape in a key")
        << QByteArray(R"([{"\uDC00k": 1}])") << QByteArray("[\n  {\n    \"\\uDC00k\": 1\n  }\n]");
    QTest::newRow("numbers beyond a double")
        << QByteArray("[1e400, -1E+400, 1e-400, -0.1e-999, 4e-320]")
        << QByteArray("[\n  1e400,\n  -1E+400,\n  1e-400,\n  -0.1e-999,\n  4e-320\n]");
}

void TestTextForm::keeps_json_other_readers_refuse() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, rendered);
    const std::string_view in(input.constData(), static_cast<std::size_t>(input.size()));
    std::string out;
    QVERIFY(records::json_text::canonicalize(in, out));
    QCOMPARE(QByteArray::fromStdString(out), rendered);
    ResultsLog log;
    QCOMPARE(log.check_form(in), ResultsLog::Verdict::Read);
    QVERIFY(!log.in_indented_form() || input == rendered);
    QCOMPARE(log.check_form(std::string_view(out)), ResultsLog::Verdict::Read);
    QVERIFY(log.in_indented_form());
}

void TestTextForm::rejects_what_is_not_json() {
    QFETCH(QByteArray, input);
    const std::string_view in(input.constData(), static_cast<std::size_t>(input.size()));
    std::string out;
    QVERIFY(!records::json_text::canonicalize(in, out));
}

// A special byte must be found at any offset in a string.
void TestTextForm::finds_string_ends_at_every_offset_data() {
    QTest::addColumn<QByteArray>("body");    // what stands between the quotation marks
    QTest::addColumn<QByteArray>("decoded"); // empty when the string is invalid
    QTest::addColumn<int>("fault_at");       // offset of the fault, -1 for none
    for (int k = 0; k < 40; k += 3) {
        const QByteArray pad(k, 'a');
        const QByteArray tail(7, 'z');
        QTest::addRow("quote escape at %d", k) << pad + "\\\"" + tail << pad + "\\\"" + tail << -1;
        QTest::addRow("kanji at %d", k) << pad + "計" + tail << pad + "計" + tail << -1;
        QTest::addRow("control at %d", k) << pad + "\t" + tail << QByteArray() << 2 + k;
        QTest::addRow("bad byte at %d", k) << pad + "\xFF" + tail << QByteArray() << 2 + k;
        QTest::addRow("end at %d", k) << pad << pad << -1;
    }
}

void TestTextForm::finds_string_ends_at_every_offset() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, decoded);
    QFETCH(int, fault_at);
    const std::string text = std::string("[\"") + body.toStdString() + "\"]";
    std::string out;
    const bool ok = records::json_text::canonicalize(text, out);
    QCOMPARE(ok, fault_at < 0);
    if (ok) {
        QCOMPARE(out, std::string("[\n  \"") + decoded.toStdString() + "\"\n]");
        QVERIFY(in_own_form(out));
    }
}

void TestTextForm::skips_whitespace_runs_of_every_length() {
    const std::string kinds = " \n\r\t";
    for (std::size_t n = 0; n < 40; ++n) {
        std::string ws;
        for (std::size_t i = 0; i < n; ++i)
            ws += kinds[(i * 7 + n) % kinds.size()];
        const std::string text = ws + "[" + ws + "1" + ws + "," + ws + "{" + ws + "\"k\"" + ws +
                                 ":" + ws + "true" + ws + "}" + ws + "]" + ws;
        std::string out;
        QVERIFY2(records::json_text::canonicalize(text, out),
                 (std::string("run of ") + std::to_string(n)).c_str());
        QCOMPARE(out, "[\n  1,\n  {\n    \"k\": true\n  }\n]"s);
        // A byte that is not JSON whitespace where a run begins is still found.
        std::string bad = text;
        bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(n + 1), '\f');
        QVERIFY(!records::json_text::canonicalize(bad, out));
    }
}

QTEST_GUILESS_MAIN(TestTextForm)
#include "test_text_form.moc"
