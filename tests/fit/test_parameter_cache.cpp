// The cache of fitted parameters: kept and read back whole, written atomically,
// ignored when the log it was fitted on is no longer the start of the log (shrunk or
// changed), a damaged file ignored with one error-log line, and when a log that grew
// is due for a new fit.

#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "captured_stderr.h"
#include "files.h"
#include "made_history.h"
#include "parameter_cache.h"
#include "write_fault.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace fit;
using namespace test_support;

namespace {

// Cards answered on `days` consecutive days, `n` cards, every third answer wrong.
std::vector<std::string> cards(int n, int answers_each) {
    std::vector<std::string> out;
    for (int c = 0; c < n; ++c) {
        std::string text = std::to_string(c % 7) + "r";
        for (int k = 1; k < answers_each; ++k)
            text += std::to_string(1 + (c + k) % 4) + ((c + k) % 3 == 0 ? "w" : "r");
        out.push_back(text);
    }
    return out;
}

Result a_result() {
    Result r;
    r.personal = DEFAULT_PARAMETERS;
    r.personal[0] = 0.0512345678901234; // a value that needs every digit kept
    r.personal[8] = 1.5;
    r.parameters = r.personal;
    r.personal_kept = true;
    r.fitted = Fitted::All;
    return r;
}

// A working directory with a data folder, as a log is kept in.
class DataDir : public TempDir {
public:
    DataDir() { std::filesystem::create_directories(records::RecordPaths().data_folder); }
};

std::size_t count_lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class TestParameterCache : public QObject {
    Q_OBJECT

private slots:
    void kept_and_read_back() {
        DataDir dir;
        const records::RecordPaths paths;
        const MadeLog log(cards(20, 5));
        QVERIFY(store_cache(paths, a_result(), log.answers()));
        QCOMPARE(cache_file(paths), std::filesystem::path("Pelmora_data/fsrs_params.json"));
        const std::optional<CachedFit> c = load_cache(cache_file(paths), log.answers());
        QVERIFY(c);
        QCOMPARE(c->parameters, a_result().parameters);
        QCOMPARE(c->personal, a_result().personal);
        QVERIFY(c->personal_kept);
        QVERIFY(c->fitted == Fitted::All);
        QCOMPARE(c->fitted_on.count, std::size_t(100));
        QVERIFY(!c->refit_due(100));
        // Only the file itself is left in the folder: no temporary file of the write.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator("Pelmora_data"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (std::vector<std::string>{".quiz_results.lock", "fsrs_params.json"}));
    }

    void no_file_is_no_cache() {
        DataDir dir;
        const MadeLog log(cards(3, 3));
        const CapturedStderr err;
        QVERIFY(!load_cache(cache_file({}), log.answers()));
        QCOMPARE(err.text(), std::string());
    }

    // A write that fails part-way leaves the cache as it was, and says so once.
    void failed_write_keeps_the_old_file() {
        DataDir dir;
        const records::RecordPaths paths;
        const MadeLog log(cards(20, 5));
        QVERIFY(store_cache(paths, a_result(), log.answers()));
        const std::string before = read_file(cache_file(paths));
        Result other = a_result();
        other.personal_kept = false;
        other.parameters = DEFAULT_PARAMETERS;
        WriteFault fault(WriteFault::SizeLimit);
        QVERIFY(fault.prepare(paths.data_folder));
        const CapturedStderr err;
        // Room for the error line, not for the file.
        QVERIFY(fault.begin(400));
        const bool stored = store_cache(paths, other, log.answers());
        fault.end();
        QVERIFY(!stored);
        QCOMPARE(read_file(cache_file(paths)), before);
        QCOMPARE(count_lines(err.text()), std::size_t(1));
        QVERIFY(err.text().starts_with("ERROR:root:the fitted parameters could not be kept"));
    }

    // The cache is of the log it was fitted on: a log that lost answers, or whose
    // answers fitted on differ in any way, is another log.
    void another_log_data() {
        QTest::addColumn<QString>("change");
        for (const char* c : {"one answer fewer", "first answer right instead of wrong",
                              "last fitted answer wrong instead of right", "another word",
                              "another time", "another direction", "empty log"})
            QTest::newRow(c) << QString(c);
    }
    void another_log() {
        QFETCH(QString, change);
        DataDir dir;
        const records::RecordPaths paths;
        const MadeLog log(cards(20, 5));
        QVERIFY(store_cache(paths, a_result(), log.answers()));
        std::vector<records::Answer> answers = log.answers();
        const std::string other_word = "someone else's", other_time = "2031-01-01T00:00:00";
        if (change == "one answer fewer")
            answers.pop_back();
        else if (change == "first answer right instead of wrong")
            answers.front().correct = !answers.front().correct;
        else if (change == "last fitted answer wrong instead of right")
            answers.back().correct = !answers.back().correct;
        else if (change == "another word")
            answers[37].word = other_word;
        else if (change == "another time")
            answers[50].timestamp = other_time;
        else if (change == "another direction")
            answers[12].direction = records::Direction::JapaneseToEnglish;
        else
            answers.clear();
        const CapturedStderr err;
        QVERIFY(!load_cache(cache_file(paths), answers));
        QCOMPARE(err.text(), std::string());
    }

    // Answers added after the fit keep the cache; the fit is due again once the log
    // has grown by a tenth or by 500 answers, whichever comes first.
    void grown_log_data() {
        QTest::addColumn<int>("fitted_on");
        QTest::addColumn<int>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("1000, same") << 1000 << 1000 << false;
        QTest::newRow("1000, 99 more") << 1000 << 1099 << false;
        QTest::newRow("1000, a tenth more") << 1000 << 1100 << true;
        QTest::newRow("10000, 499 more") << 10000 << 10499 << false;
        QTest::newRow("10000, 500 more") << 10000 << 10500 << true;
        QTest::newRow("100, 9 more") << 100 << 109 << false;
        QTest::newRow("100, 10 more") << 100 << 110 << true;
    }
    void grown_log() {
        QFETCH(int, fitted_on);
        QFETCH(int, now);
        QFETCH(bool, due);
        CachedFit c;
        c.fitted_on.count = static_cast<std::size_t>(fitted_on);
        QCOMPARE(c.refit_due(static_cast<std::size_t>(now)), due);
    }

    void appended_log_keeps_the_cache() {
        DataDir dir;
        const records::RecordPaths paths;
        const MadeLog log(cards(20, 5));
        std::vector<records::Answer> fitted_on(log.answers().begin(), log.answers().end() - 30);
        QVERIFY(store_cache(paths, a_result(), fitted_on));
        const std::optional<CachedFit> c = load_cache(cache_file(paths), log.answers());
        QVERIFY(c);
        QCOMPARE(c->fitted_on.count, std::size_t(70));
        QVERIFY(c->refit_due(log.answers().size()));
    }

    // Cut short, not JSON, or a field missing or out of its range: each is one line
    // in the error log and no cache.
    void damaged_file_data() {
        QTest::addColumn<QString>("damage");
        for (const char* d :
             {"empty", "cut short", "an array", "another version", "a parameter out of bounds",
              "20 parameters", "no checksum", "a checksum too large", "a text for a flag",
              "an unknown part", "a negative count"})
            QTest::newRow(d) << QString(d);
    }
    void damaged_file() {
        QFETCH(QString, damage);
        DataDir dir;
        const MadeLog log(cards(20, 5));
        QVERIFY(store_cache({}, a_result(), log.answers()));
        const std::string good = read_file(cache_file({}));
        nlohmann::json j = nlohmann::json::parse(good);
        std::string text;
        if (damage == "empty")
            text = "";
        else if (damage == "cut short")
            text = good.substr(0, good.size() / 2);
        else {
            if (damage == "an array")
                j = nlohmann::json::array({1, 2});
            else if (damage == "another version")
                j["version"] = 2;
            else if (damage == "a parameter out of bounds")
                j["parameters"][3] = 700;
            else if (damage == "20 parameters")
                j["personal_parameters"].erase(20);
            else if (damage == "no checksum")
                j["fitted_on"].erase("crc32");
            else if (damage == "a checksum too large")
                j["fitted_on"]["crc32"] = 1ull << 33;
            else if (damage == "a text for a flag")
                j["personal_kept"] = "yes";
            else if (damage == "an unknown part")
                j["fitted"] = "most";
            else
                j["fitted_on"]["answers"] = -1;
            text = j.dump();
        }
        write_file(cache_file({}), text);
        const CapturedStderr err;
        QVERIFY(!load_cache(cache_file({}), log.answers()));
        QCOMPARE(count_lines(err.text()), std::size_t(1));
        QVERIFY2(err.text().starts_with("ERROR:root:the fitted parameters in "),
                 err.text().c_str());
    }
};

QTEST_GUILESS_MAIN(TestParameterCache)
#include "test_parameter_cache.moc"
