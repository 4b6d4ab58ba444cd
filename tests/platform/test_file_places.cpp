// What each way of opening a file does with what stands at its path: a user's file is
// reached through a link and refused when it is anything but a regular file; one of
// the program's own files is never reached through a link, and anything but a regular
// file in its place is NotPlainFile.

#include <QTest>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "file_io.h"
#include "files.h"

using namespace pelmora;

namespace fs = std::filesystem;

namespace {

// Makes `what` at "place": a folder, a named pipe, a link to a file, a link that
// leads nowhere, or a link to a folder.
void make(const QString& what) {
    test_support::write_file("target", "text");
    fs::create_directory("folder");
    if (what == "folder")
        fs::create_directory("place");
    else if (what == "pipe")
        QCOMPARE(::mkfifo("place", 0644), 0);
    else if (what == "link to a file")
        fs::create_symlink("target", "place");
    else if (what == "link to nothing")
        fs::create_symlink("nowhere", "place");
    else if (what == "link to a folder")
        fs::create_symlink("folder", "place");
}

// What `how` does at "place": "read" (it was opened or replaced), "none" (nothing
// there), "FileError" or "NotPlainFile".
std::string outcome_of(const QString& how) {
    try {
        if (how == "read")
            return platform::read_text_if_exists("place", 16) ? "read" : "none";
        if (how == "open")
            return platform::OpenFile::open("place") ? "read" : "none";
        if (how == "open own")
            return platform::OpenFile::open_own("place") ? "read" : "none";
        if (how == "open or create own") {
            bool created = false;
            platform::OpenFile::open_or_create_own("place", created);
            return "read";
        }
        if (how == "lock") {
            const platform::Lock lock("place");
            return lock.held() ? "read" : "none";
        }
        if (how == "shared lock") {
            const platform::Lock lock("place", platform::Lock::Shared);
            return lock.held() ? "read" : "none";
        }
        if (how == "replace") {
            platform::replace("place", "new");
            return "read";
        }
    } catch (const platform::NotPlainFile& e) {
        return e.path() == "place" ? "NotPlainFile" : "NotPlainFile elsewhere";
    } catch (const platform::FileError&) {
        return "FileError";
    }
    return "unknown way";
}

} // namespace

class TestFilePlaces : public QObject {
    Q_OBJECT

private slots:
    void what_stands_there_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("outcome");
        struct Row {
            const char* how;
            // folder, pipe, link to a file, link to nothing, link to a folder
            const char* outcomes[5];
        };
        const char* whats[5] = {"folder", "pipe", "link to a file", "link to nothing",
                                "link to a folder"};
        // Whose the file is decides, not which job opens it.
        const Row rows[] = {
            {"read", {"FileError", "FileError", "read", "none", "FileError"}},
            {"open", {"FileError", "FileError", "read", "none", "FileError"}},
            {"replace", {"FileError", "FileError", "read", "read", "FileError"}},
            {"open own",
             {"NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile"}},
            {"open or create own",
             {"NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile"}},
            {"lock",
             {"NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile"}},
            {"shared lock",
             {"NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile", "NotPlainFile"}},
        };
        for (const Row& row : rows)
            for (int i = 0; i < 5; ++i)
                QTest::addRow("%s, %s", row.how, whats[i])
                    << QString(row.how) << QString(whats[i]) << QString(row.outcomes[i]);
    }
    void what_stands_there() {
        QFETCH(QString, how);
        QFETCH(QString, what);
        QFETCH(QString, outcome);
        test_support::TempDir dir;
        make(what);
        QCOMPARE(QString::fromStdString(outcome_of(how)), outcome);
        // Nothing was written through a link or in place of what stands there.
        QCOMPARE(test_support::read_file("target"),
                 std::string(how == "replace" && what == "link to a file" ? "new" : "text"));
        QVERIFY(fs::is_empty("folder"));
        if (what == "link to nothing")
            QCOMPARE(fs::exists("nowhere"), how == "replace");
    }
};

QTEST_GUILESS_MAIN(TestFilePlaces)
#include "test_file_places.moc"
