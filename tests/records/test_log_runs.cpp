// A log read from its file in pieces that end at every byte gives the answers and the
// verdict that one read of the whole text gives: each piece's runs of whole entries
// are taken as they come, the day of each answer is worked out afresh where its first
// ten characters differ, and the bytes held back as the known end are read only once
// they are put in place.
//
// So this program puts a pread of its own in front of the C library's (a function the
// program defines comes before the library's), which gives at most as many bytes as
// the test plans for each call while a read is under way.

#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <limits>

#include <dlfcn.h>
#include <unistd.h>

#include "file_io.h"
#include "records_support.h"
#include "results_reader.h"

using namespace pelmora;
using namespace pelmora::records;

using records::ResultsLog;
using records::ResultsParser;
using Verdict = records::ResultsLog::Verdict;
using namespace test_support;

Q_DECLARE_METATYPE(records::ResultsLog::Verdict)

namespace {

constexpr std::size_t WHOLE = std::numeric_limits<std::size_t>::max();

// The most bytes each pread gives in turn, the last again and again; none while empty.
std::vector<std::size_t> plan;
std::size_t calls = 0;

std::size_t planned(std::size_t wanted) {
    if (plan.empty())
        return wanted;
    return std::min(wanted, plan[std::min(calls++, plan.size() - 1)]);
}

template <class Function> Function library(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t pread(int fd, void* bytes, size_t n, off_t at) {
    static const auto real = library<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return real(fd, bytes, planned(n), at);
}

ssize_t pread64(int fd, void* bytes, size_t n, off64_t at) {
    static const auto real = library<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    return real(fd, bytes, planned(n), at);
}
}

namespace {

// A small log in the program's indented form: a typed answer, days that differ only
// in their tenth character, a stamp of nine characters followed by one that begins
// with them, a stamp of exactly ten, an escape, an entry of another kind, members in
// another order, and two entries no reader is handed: a "correct" that is no true
// or false, and a "timestamp" that a later one that is no text replaces.
const std::string LOG = R"([
  {
    "word_data": {
      "word": "alpha",
      "meaning": "意味"
    },
    "correct": true,
    "timestamp": "2025-03-01T09:00:00"
  },
  {
    "word_data": {
      "word": "beta"
    },
    "correct": false,
    "timestamp": "2025-03-02T09:00:00",
    "direction": "ja-en",
    "typed": "bta"
  },
  {
    "word_data": {
      "word": "gamma"
    },
    "correct": true,
    "timestamp": "2025-03-0"
  },
  {
    "word_data": {
      "word": "delta"
    },
    "correct": true,
    "timestamp": "2025-03-05T10:00:00"
  },
  {
    "word_data": {
      "word": "e\u0070silon"
    },
    "correct": false,
    "timestamp": "2025-03-05"
  },
  7,
  {
    "correct": true,
    "timestamp": "2025-03-06T08:00:00",
    "word_data": {
      "word": "zeta",
      "rank": 3
    }
  },
  {
    "word_data": {
      "word": "eta"
    },
    "correct": "yes",
    "timestamp": "2025-03-07T08:00:00",
    "direction": "en-ja"
  },
  {
    "word_data": {
      "word": "theta"
    },
    "correct": true,
    "timestamp": "2025-03-08T08:00:00",
    "timestamp": null
  }
])";

// Each answer of LOG: its place, o/x (- not graded), the stamp, the day, the word,
// the direction and what was typed (- for none).
const QStringList ANSWERS = {
    "0 o 2025-03-01T09:00:00 2025-03-01 alpha en -",
    "1 x 2025-03-02T09:00:00 2025-03-02 beta ja bta",
    "2 o 2025-03-0 - gamma en -",
    "3 o 2025-03-05T10:00:00 2025-03-05 delta en -",
    "4 x 2025-03-05 2025-03-05 epsilon en -",
    "5 - - - - en -",
    "6 o 2025-03-06T08:00:00 2025-03-06 zeta en -",
};

// The record of each answer as the log holds it.
const QStringList RECORDS = {
    "{\n      \"word\": \"alpha\",\n      \"meaning\": \"意味\"\n    }",
    "{\n      \"word\": \"beta\"\n    }",
    "{\n      \"word\": \"gamma\"\n    }",
    "{\n      \"word\": \"delta\"\n    }",
    "{\n      \"word\": \"e\\u0070silon\"\n    }",
    "",
    "{\n      \"word\": \"zeta\",\n      \"rank\": 3\n    }",
};

QString answer_text(const records::Answer& a) {
    const auto text = [](bool has, std::string_view s) {
        return has ? QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()))
                   : QStringLiteral("-");
    };
    return QStringList{
        QString::number(a.position),
        a.graded ? (a.correct ? "o" : "x") : "-",
        text(a.has_timestamp, a.timestamp),
        a.day ? QString::fromStdString(records::date_text(*a.day)) : "-",
        text(a.has_word, a.word),
        a.direction == records::Direction::JapaneseToEnglish ? "ja" : "en",
        text(!a.typed.empty(), a.typed),
    }
        .join(' ');
}

struct Read {
    Verdict verdict;
    QStringList answers;
    QStringList records;
};

// Reads the file at `path` as a snapshot does, its end known to be `known_end`, the
// preads giving what `pieces` plans; with `sink`, each answer as it is handed on.
Read read_file_in(const std::string& path, ResultsParser& parser, std::string_view known_end,
                  std::vector<std::size_t> pieces, bool sink) {
    const std::optional<platform::OpenFile> file = platform::OpenFile::open(path);
    ResultsLog log(&parser);
    Read read;
    const auto take = [&read](const records::Answer& a) {
        read.answers << answer_text(a);
        read.records << QString::fromUtf8(a.word_data.data(),
                                          static_cast<qsizetype>(a.word_data.size()));
    };
    plan = std::move(pieces);
    calls = 0;
    if (sink) {
        read.verdict = log.read_answers(*file, file->opened_as().size, known_end, take);
    } else {
        read.verdict = log.read_answers(*file, file->opened_as().size, known_end);
        for (const records::Answer& a : log.answers())
            take(a);
    }
    plan.clear();
    return read;
}

std::string_view end_of(const std::string& text) {
    return text.ends_with("\n]") ? std::string_view("\n]") : std::string_view();
}

} // namespace

class TestLogRuns : public QObject {
    Q_OBJECT

private slots:
    void split_at_every_byte_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Verdict>("verdict");
        const auto replaced = [](std::string from, std::string to) {
            std::string text = LOG;
            text.replace(text.find(from), from.size(), to);
            return QByteArray::fromStdString(text);
        };
        QTest::newRow("the log") << QByteArray::fromStdString(LOG) << Verdict::Read;
        QTest::newRow("a misspelt literal in the last but one")
            << replaced("\"correct\": true,\n    \"timestamp\": \"2025-03-06",
                        "\"correct\": tru,\n    \"timestamp\": \"2025-03-06")
            << Verdict::NotJson;
        QTest::newRow("a comma after the last entry")
            << replaced("null\n  }\n]", "null\n  },\n]") << Verdict::NotJson;
        // A run parted at such a comma holds no entry, which only the whole log may.
        QTest::newRow("a comma before the first entry")
            << replaced("[\n  {", "[,\n  {") << Verdict::NotJson;
        QTest::newRow("two commas between entries")
            << replaced("  },\n  {", "  },,\n  {") << Verdict::NotJson;
        QTest::newRow("text after the end")
            << QByteArray::fromStdString(LOG + " x") << Verdict::NotJson;
        QTest::newRow("an entry cut off")
            << QByteArray::fromStdString(LOG.substr(0, LOG.find("  7,"))) << Verdict::NotJson;
    }
    // The first pread ends at each byte in turn and the second takes the rest; then
    // every pread gives one byte. Runs of one entry are taken at every entry break
    // a piece holds, runs of 200 bytes at some, and the usual runs at none.
    void split_at_every_byte() {
        QFETCH(QByteArray, text);
        QFETCH(Verdict, verdict);
        TempDir dir;
        const std::string path = "quiz_results.json";
        write_file(path, text.toStdString());
        const std::string t = text.toStdString();
        const std::string_view known_end = end_of(t);
        ResultsParser one(1), some(200), usual;
        for (ResultsParser* parser : {&one, &some, &usual}) {
            std::vector<std::vector<std::size_t>> plans;
            for (std::size_t first = 1; first < t.size(); ++first)
                plans.push_back({first, WHOLE});
            plans.push_back({1});
            for (const auto& pieces : plans) {
                for (bool sink : {false, true}) {
                    const Read read = read_file_in(path, *parser, known_end, pieces, sink);
                    const QByteArray where = QString("first piece %1, runs of %2, %3")
                                                 .arg(pieces.size() == 1 ? 1 : pieces.front())
                                                 .arg(parser->run_bytes())
                                                 .arg(sink ? "handed on" : "kept")
                                                 .toUtf8();
                    QVERIFY2(read.verdict == verdict, where.constData());
                    if (verdict != Verdict::Read) {
                        if (!sink)
                            QVERIFY2(read.answers.isEmpty(), where.constData());
                        continue;
                    }
                    QVERIFY2(read.answers == ANSWERS,
                             (where + "\n" + read.answers.join('\n').toUtf8()).constData());
                    QVERIFY2(read.records == RECORDS, where.constData());
                }
            }
        }
        // And one read of the whole text in memory gives the same.
        ResultsLog whole;
        QCOMPARE(whole.read_answers(std::string_view(t)), verdict);
        if (verdict == Verdict::Read) {
            QStringList answers;
            for (const records::Answer& a : whole.answers())
                answers << answer_text(a);
            QCOMPARE(answers, ANSWERS);
        }
    }

    // The last bytes of the file are being rewritten (another program's append): the
    // read takes them as the known end says, never as the file has them, even where
    // a piece that comes before the last holds some of them.
    void the_held_back_end_is_read_as_known() {
        TempDir dir;
        const std::string path = "quiz_results.json";
        // 5000 entries of 119 bytes: the first piece (512 KiB) ends inside the last
        // 1000, which the file has as "disk" and the known end as "kept".
        const auto log = [](const std::string& late) {
            std::string text = "[";
            for (int i = 0; i < 5000; ++i) {
                const int n = i % 1000;
                const std::string word = (i < 4000 ? "word" : late) + std::to_string(n / 100) +
                                         std::to_string(n / 10 % 10) + std::to_string(n % 10);
                std::string e = std::string(i ? ",\n" : "\n") +
                                "  {\n    \"word_data\": {\n      \"word\": \"" + word +
                                "\"\n    },\n    \"correct\": true,\n    \"timestamp\": "
                                "\"2025-03-01T09:00:00\"\n  }";
                text += e;
            }
            return text + "\n]";
        };
        const std::string on_disk = log("disk"), kept = log("kept");
        QCOMPARE(on_disk.size(), kept.size());
        const std::size_t held_back = kept.size() - kept.find("kept");
        QVERIFY(held_back > kept.size() - 512 * 1024); // the first piece reaches into it
        write_file(path, on_disk);
        for (std::size_t run : {std::size_t{1}, ResultsParser::RUN_BYTES}) {
            ResultsParser parser(run);
            const Read read = read_file_in(
                path, parser, std::string_view(kept).substr(kept.size() - held_back), {}, true);
            QCOMPARE(read.verdict, Verdict::Read);
            QCOMPARE(read.answers.size(), qsizetype{5000});
            for (int i = 0; i < 5000; ++i) {
                const QString word = read.answers[i].split(' ')[4];
                QCOMPARE(word, QString("%1%2")
                                   .arg(i < 4000 ? "word" : "kept")
                                   .arg(i % 1000, 3, 10, QChar('0')));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLogRuns)
#include "test_log_runs.moc"
