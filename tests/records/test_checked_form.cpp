// The check of the whole log made off the window's thread (LogSnapshot::check_form)
// and the grade that takes it (Records::vouch_for_form): a log in the program's own
// form is vouched for, anything else is not, and a grade appends in place only to
// the file as it was checked.

#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

using namespace test_support;

namespace {

const std::string STAMP = "2025-03-10T20:00:00.000000";

// The log a program writes itself: two answers, in the indented form.
std::string own_log() {
    TempWorkDir dir;
    records::Records writer({}, stamped(STAMP));
    writer.save_result({{"word", "a"}}, true);
    writer.save_result({{"word", "b"}}, false);
    return read_file(records::RESULTS_FILE);
}

} // namespace

class TestCheckedForm : public QObject {
    Q_OBJECT

private slots:
    void vouches_only_for_the_own_form_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("vouched");
        const QByteArray own = QByteArray::fromStdString(own_log());
        QTest::newRow("the program's own form") << own << true;
        QByteArray compact =
            "[{\"word_data\": {\"word\": \"a\"}, \"correct\": true, \"timestamp\": \"" +
            QByteArray::fromStdString(STAMP) + "\"}]";
        QTest::newRow("another layout") << compact << false;
        QTest::newRow("an empty log") << QByteArray("[]") << false;
        QByteArray cut = own;
        cut.chop(3);
        QTest::newRow("not JSON") << cut << false;
        QTest::newRow("not an array") << QByteArray("{\n}") << false;
    }
    void vouches_only_for_the_own_form() {
        QFETCH(QByteArray, text);
        QFETCH(bool, vouched);
        TempWorkDir dir;
        std::filesystem::create_directory(records::DATA_FOLDER);
        write_file(records::RESULTS_FILE, text.toStdString());
        const std::optional<platform::FileIdentity> id = dir.records.snapshot_log().check_form();
        QCOMPARE(id.has_value(), vouched);
        if (vouched)
            QVERIFY(*id == *platform::identity_of(records::RESULTS_FILE));
    }

    void no_file_no_vouch() {
        TempWorkDir dir;
        QVERIFY(!dir.records.snapshot_log().check_form());
    }

    // A file changed after the snapshot opened it (another program's grade) is not
    // vouched for: it was not read as it is.
    void a_file_changed_meanwhile_is_not_vouched_for() {
        TempWorkDir dir;
        std::filesystem::create_directory(records::DATA_FOLDER);
        write_file(records::RESULTS_FILE, own_log());
        const records::LogSnapshot snapshot = dir.records.snapshot_log();
        records::Records other({}, stamped(STAMP));
        other.save_result({{"word", "c"}}, true);
        QVERIFY(!snapshot.check_form());
    }

    // A grade trusts the vouch for the file it names and reads nothing: here the
    // vouch is made by hand for a log damaged in the middle, so that a read of it
    // would refuse the grade. For a file changed since, the grade reads it whole
    // again and refuses; without a vouch, too.
    void the_grade_takes_the_vouch_for_that_file_only_data() {
        QTest::addColumn<QString>("vouch");
        QTest::addColumn<bool>("appended");
        QTest::newRow("vouched for") << "this file" << true;
        QTest::newRow("vouched for before a change") << "before" << false;
        QTest::newRow("not vouched for") << "none" << false;
    }
    void the_grade_takes_the_vouch_for_that_file_only() {
        QFETCH(QString, vouch);
        QFETCH(bool, appended);
        TempWorkDir dir;
        std::filesystem::create_directory(records::DATA_FOLDER);
        std::string damaged = own_log();
        damaged[damaged.find("\"b\"")] = '{';
        write_file(records::RESULTS_FILE, damaged);
        records::Records records({}, stamped(STAMP));
        const platform::FileIdentity id = *platform::identity_of(records::RESULTS_FILE);
        if (vouch == "before") {
            write_file(records::RESULTS_FILE, damaged); // rewritten: another identity
            QVERIFY(!(id == *platform::identity_of(records::RESULTS_FILE)));
        }
        if (vouch != "none")
            records.vouch_for_form(id);
        const records::Logged logged = records.record_grade({{{"word", "c"}}, true});
        QCOMPARE(!logged.failure, appended);
        const std::string now = read_file(records::RESULTS_FILE);
        if (appended) {
            QVERIFY(now.starts_with(damaged.substr(0, damaged.size() - 2)));
            QVERIFY(now.ends_with("\"timestamp\": \"" + STAMP + "\"\n  }\n]"));
        } else {
            QCOMPARE(now, damaged); // a file that does not parse is never written to
        }
    }

    // Whether the next grade appends without reading the log, asked with no read:
    // only for a file this object, a twin of it or a check vouched for, unchanged.
    void tells_a_grade_that_reads_nothing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cheap");
        QTest::newRow("no file yet") << "none" << true;
        QTest::newRow("written by this object") << "self" << true;
        QTest::newRow("written by a twin") << "twin" << true;
        QTest::newRow("vouched for by a check") << "checked" << true;
        QTest::newRow("written by another object") << "other" << false;
        QTest::newRow("changed by another program since") << "changed" << false;
        QTest::newRow("written by another hand") << "by hand" << false;
        QTest::newRow("whole-file writes") << "whole" << false;
    }
    void tells_a_grade_that_reads_nothing() {
        QFETCH(QString, how);
        QFETCH(bool, cheap);
        TempWorkDir dir;
        RecordOptions options = stamped(STAMP);
        options.whole_file_writes = how == "whole";
        records::Records records({}, options);
        const std::unique_ptr<records::Records> twin = records.twin();
        records::Records other({}, stamped(STAMP));
        if (how == "self" || how == "changed" || how == "whole")
            records.save_result({{"word", "a"}}, true);
        if (how == "twin")
            twin->save_result({{"word", "a"}}, true);
        if (how == "other" || how == "checked")
            other.save_result({{"word", "a"}}, true);
        if (how == "changed")
            other.save_result({{"word", "b"}}, true);
        if (how == "by hand") {
            std::filesystem::create_directory(records::DATA_FOLDER);
            write_file(records::RESULTS_FILE, own_log());
        }
        if (how == "checked")
            records.known_form()->vouch(*records.snapshot_log().check_form());
        const std::string before =
            std::filesystem::exists(records::RESULTS_FILE) ? read_file(records::RESULTS_FILE) : "";
        QCOMPARE(records.appends_without_reading(), cheap);
        // Asking changes nothing, and the twin sees the same.
        QCOMPARE(twin->appends_without_reading(), cheap);
        if (how != "none")
            QCOMPARE(read_file(records::RESULTS_FILE), before);
    }
};

QTEST_GUILESS_MAIN(TestCheckedForm)
#include "test_checked_form.moc"
