// A results file that another program cuts short while Pelmora reads it: every read
// ends in a result or in the usual error, never in a crash of the program.

#include <QTest>

#include <atomic>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "daily_tally.h"
#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using nlohmann::ordered_json;
using test_support::read_file;
using test_support::write_file;

namespace {

// About 8 MB in the indented form, 100 answers a day.
std::string big_log() {
    ordered_json log = ordered_json::array();
    for (int i = 0; i < 24000; ++i) {
        log.push_back(test_support::log_entry(
            {{"word", "w" + std::to_string(i % 500)},
             {"meaning", "意味の説明がここに入ります。" + std::to_string(i)},
             {"derivatives", {"a", "b"}},
             {"example", "An example sentence for the word."}},
            i % 3 != 0, "2025-01-" + std::to_string(10 + i / 1000) + "T08:00:00"));
    }
    return log.dump(2);
}

// Cuts the file to half its length and writes it back whole, over and over, until
// told to stop.
class Shrinker {
public:
    Shrinker(const std::string& path, const std::string& text)
        : thread_([this, path, text] {
              const int fd = ::open(path.c_str(), O_WRONLY);
              if (fd < 0)
                  return;
              while (!stop_) {
                  if (::ftruncate(fd, static_cast<off_t>(text.size() / 2)) != 0 ||
                      ::pwrite(fd, text.data(), text.size(), 0) !=
                          static_cast<ssize_t>(text.size()))
                      break;
                  ++rounds_;
              }
              ::close(fd);
          }) {}
    ~Shrinker() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int rounds() const { return rounds_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> rounds_{0};
    std::thread thread_;
};

} // namespace

class TestShrinkingFile : public QObject {
    Q_OBJECT

private slots:
    void reads_while_the_file_shrinks() {
        test_support::TempWorkDir dir;
        records::Records records;
        records.ensure_data_folder();
        const std::string text = big_log();
        write_file(records::RESULTS_FILE, text);

        int read = 0, refused = 0;
        {
            Shrinker shrinker(records::RESULTS_FILE, text);
            for (int i = 0; i < 40; ++i) {
                try {
                    if (i % 2 == 0) {
                        const auto tally = load_daily_tally(records);
                        QVERIFY(tally);
                        QCOMPARE(tally->days.size(), std::size_t(24));
                    } else {
                        QCOMPARE(records.load_recent_incorrect_words(20).size(), std::size_t(20));
                    }
                    ++read;
                } catch (const records::RecordError& e) {
                    QVERIFY2(test_support::results_unreadable(e), e.what());
                    ++refused;
                }
            }
            shrinker.stop();
            QVERIFY(shrinker.rounds() > 0);
        }
        QCOMPARE(read + refused, 40);
        // Whole again, the file reads as before.
        QCOMPARE(read_file(records::RESULTS_FILE), text);
        QCOMPARE(load_daily_tally(records)->days.size(), std::size_t(24));
    }

    void a_shrunk_file_is_never_replaced() {
        test_support::TempWorkDir dir;
        records::Records records;
        records.ensure_data_folder();
        const std::string text = big_log();
        write_file(records::RESULTS_FILE, text);
        const ordered_json word = {
            {"word", "w"}, {"meaning", "m"}, {"derivatives", {}}, {"example", "e"}};
        int logged = 0;
        {
            Shrinker shrinker(records::RESULTS_FILE, text);
            for (int i = 0; i < 10; ++i) {
                try {
                    records.save_result(word, true);
                    ++logged;
                    break; // the file is now a new one, which the shrinker does not touch
                } catch (const records::RecordError&) {
                }
            }
        }
        // Either the answer went into a whole log, or the log was left alone.
        const std::string now = read_file(records::RESULTS_FILE);
        const ordered_json log = ordered_json::parse(now);
        QCOMPARE(log.size(), std::size_t(24000 + logged));
    }
};

QTEST_GUILESS_MAIN(TestShrinkingFile)
#include "test_shrinking_file.moc"
