// How the study files are replaced: a file that a link leads to is replaced where it
// lies and the link is kept, and the clean-up of temporary files left by a program
// that ended part-way removes those and nothing else.

#include <filesystem>

#include <QtTest>

#include "records_support.h"

using namespace pelmora;
using namespace pelmora::records;

namespace fs = std::filesystem;
using namespace test_support;

namespace {

// ONE_ENTRY spells out the same members in the same order under word_data, so a change here needs
// the same change there.
const std::string PLAN =
    R"({"word": "plan", "meaning": "計画", "derivatives": [], "example": "We plan.", "rank": 7})";

// The results file after one right answer for PLAN at the fixed time.
const std::string ONE_ENTRY = "[\n"
                              "  {\n"
                              "    \"word_data\": {\n"
                              "      \"word\": \"plan\",\n"
                              "      \"meaning\": \"計画\",\n"
                              "      \"derivatives\": [],\n"
                              "      \"example\": \"We plan.\",\n"
                              "      \"rank\": 7\n"
                              "    },\n"
                              "    \"correct\": true,\n"
                              "    \"timestamp\": \"2025-04-01T09:30:15.250000\"\n"
                              "  }\n"
                              "]";

// Unscoped, so that the rows can carry the values in int columns; the tests cast them back or
// compare them as they are.
enum Written { Results, Progress };
// What stands at the name of a temporary file before the write.
enum Entry { File, Folder, Link };

// The records of the working directory, stamping every answer with one time.
records::RecordOptions fixed_clock() {
    // With one time for every answer, the results file can be compared with ONE_ENTRY character
    // for character.
    return {.clock = [] {
        return std::string("2025-04-01T09:30:15.250000");
    }};
}

// The values saved are the ones the rows expect: a right answer for PLAN gives ONE_ENTRY, and 12
// gives {"index": 12}.
void write(records::Records& records, Written which) {
    if (which == Results)
        records.save_result(records::WordRecord::parse(PLAN), true);
    else
        records.save_progress(12);
}

// Files whose name says they are a replacement's temporary file, anywhere below `dir`.
int temporaries_below(const fs::path& dir) {
    // Looser than the names the clean-up accepts: the characters between the two marks are not
    // checked, so a leftover with a longer or shorter middle is counted too.
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        n += name.find(".pelmora-") != std::string::npos && name.ends_with(".tmp") ? 1 : 0;
    }
    return n;
}

} // namespace

// Qt Test runs each test once for every row of the slot with the same name and _data at its end,
// so the two names must change together.
class TestFileReplacement : public QObject {
    Q_OBJECT

private slots:
    void linked_file_is_replaced_where_it_lies_data();
    void linked_file_is_replaced_where_it_lies();
    void stale_temporaries_only_ours_removed_data();
    void stale_temporaries_only_ours_removed();
};

void TestFileReplacement::linked_file_is_replaced_where_it_lies_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<std::string>("link");     // the link's text, relative to its folder
    QTest::addColumn<std::string>("before");   // the target's text; empty: no target yet
    QTest::addColumn<std::string>("expected"); // the target's text afterwards
    QTest::addColumn<bool>("chained");         // through a second link
    const std::string progress_before = R"({"index": 3})";
    const std::string progress_after = R"({"index": 12})";
    for (bool chained : {false, true}) {
        const char* how = chained ? ", through two links" : "";
        QTest::addRow("results, relative link%s", how)
            << int(Results) << std::string("../elsewhere/history.json") << std::string("[]")
            << ONE_ENTRY << chained;
        QTest::addRow("progress, relative link%s", how)
            << int(Progress) << std::string("../elsewhere/history.json") << progress_before
            << progress_after << chained;
    }
    // "/" is a mark, not a path to link to: the test puts the target's full path in its place,
    // since the temporary folder is known only once the test runs.
    QTest::newRow("results, absolute link")
        << int(Results) << std::string("/") << std::string("[]") << ONE_ENTRY << false;
    QTest::newRow("progress, absolute link")
        << int(Progress) << std::string("/") << progress_before << progress_after << false;
    // An empty text leaves the target unwritten, so the link leads to nothing until the first
    // write creates the file.
    QTest::newRow("results, link to a file not there yet")
        << int(Results) << std::string("../elsewhere/history.json") << std::string() << ONE_ENTRY
        << false;
    QTest::newRow("progress, link to a file not there yet")
        << int(Progress) << std::string("../elsewhere/history.json") << std::string()
        << progress_after << false;
}

void TestFileReplacement::linked_file_is_replaced_where_it_lies() {
    QFETCH(int, which);
    QFETCH(std::string, link);
    QFETCH(std::string, before);
    QFETCH(std::string, expected);
    QFETCH(bool, chained);
    TempWorkDir dir;
    records::Records records({}, fixed_clock());
    const fs::path target = dir.path() / "elsewhere" / "history.json";
    // Made even when the target is not, so that in the rows without a target only the file is
    // absent, not its folder.
    fs::create_directories(target.parent_path());
    fs::create_directories(records::DATA_FOLDER);
    if (!before.empty())
        write_file(target, before);
    const fs::path file = which == Results ? records::RESULTS_FILE : records::PROGRESS_FILE;
    const fs::path link_text = link == "/" ? target : fs::path(link);
    if (chained) {
        // The study file leads to first_link, and that leads to the target. Both links lie in the
        // data folder, so the bare name is enough for the second, and "../elsewhere" starts from
        // the same place as in the rows with one link.
        fs::create_symlink(link_text, records::DATA_FOLDER + "/first_link");
        fs::create_symlink("first_link", file);
    } else {
        fs::create_symlink(link_text, file);
    }
    // Taken before the write, to show afterwards that the link's own text is unchanged. In the
    // chained rows it must still read first_link, not the target's path.
    const fs::path link_read = fs::read_symlink(file);

    write(records, static_cast<Written>(which));

    // is_symlink looks at the name itself. A new file renamed over the link would fail here, even
    // with the right text in it.
    QVERIFY(fs::is_symlink(file));
    QCOMPARE(fs::read_symlink(file), link_read);
    // Read by the target's own path, not through the link, so the new text must have arrived where
    // the file lies.
    QCOMPARE(read_file(target), expected);
    // The whole temporary folder is searched, so a leftover counts whether it lies beside the link
    // or beside the target.
    QCOMPARE(temporaries_below(dir.path()), 0);
    if (which == Progress)
        QCOMPARE(records.load_progress(), 12LL);
    // And once more, now that the target is there.
    write(records, static_cast<Written>(which));
    QVERIFY(fs::is_symlink(file));
    // Progress saves 12 again and gives the same text, while a second answer joins the first in
    // the results, so there only growth is checked.
    if (which == Progress)
        QCOMPARE(read_file(target), expected);
    else
        QVERIFY(read_file(target).size() > expected.size());
}

void TestFileReplacement::stale_temporaries_only_ours_removed_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<std::string>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("removed");
    const std::pair<Written, const char*> files[] = {{Results, ".quiz_results.json"},
                                                     {Progress, ".progress.json"}};
    for (const auto& [which, base] : files) {
        const std::string b = base;
        auto row = [&](const std::string& name, Entry kind, bool removed) {
            // The same file name comes up as a file, a folder and a link; the ending keeps the row
            // names apart.
            const char* what = kind == Folder ? " (a folder)" : kind == Link ? " (a link)" : "";
            QTest::addRow("%s", (name + what).c_str())
                << int(which) << name << int(kind) << removed;
        };
        // The names removed have exactly six letters or digits between ".pelmora-" and ".tmp". The
        // rows kept each break one part of that: five characters, seven, a hyphen among the six,
        // or more text after ".tmp".
        row(b + ".pelmora-Ab12Cd.tmp", File, true);
        row(b + ".pelmora-zzzzzz.tmp", File, true);
        row(b + ".backup", File, false);
        row(b + ".abc123", File, false);
        row(b + ".pelmora-Ab12C.tmp", File, false);
        row(b + ".pelmora-Ab12Cde.tmp", File, false);
        row(b + ".pelmora-Ab-2Cd.tmp", File, false);
        row(b + ".pelmora-Ab12Cd.tmp.keep", File, false);
        // Without its first character the name lacks the leading dot, as in
        // quiz_results.json.pelmora-Ab12Cd.tmp, so it does not begin with the study file's full
        // name.
        row(b.substr(1) + ".pelmora-Ab12Cd.tmp", File, false);
        // The name fits in full here and in the next row; only the kind of entry keeps it from
        // being removed.
        row(b + ".pelmora-Ab12Cd.tmp", Folder, false);
        row(b + ".pelmora-Ab12Cd.tmp", Link, false);
    }
    // Each file's clean-up leaves the other file's temporaries to that file's writes.
    QTest::newRow("results write, progress temporary")
        << int(Results) << std::string(".progress.json.pelmora-Ab12Cd.tmp") << int(File) << false;
    QTest::newRow("progress write, results temporary")
        << int(Progress) << std::string(".quiz_results.json.pelmora-Ab12Cd.tmp") << int(File)
        << false;
}

void TestFileReplacement::stale_temporaries_only_ours_removed() {
    QFETCH(int, which);
    QFETCH(std::string, name);
    QFETCH(int, kind);
    QFETCH(bool, removed);
    TempWorkDir dir;
    // Built before the entry is put in place, so a removal seen below comes from the write and not
    // from the constructor.
    records::Records records({}, fixed_clock());
    const fs::path path = fs::path(records::DATA_FOLDER) / name;
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    switch (kind) {
    case File:
        write_file(path, "a user's copy");
        break;
    case Folder:
        fs::create_directories(path);
        // A file inside shows that the folder was neither emptied nor made anew.
        write_file(path / "inside", "kept");
        break;
    case Link:
        write_file(elsewhere, "a user's copy");
        fs::create_directories(path.parent_path());
        fs::create_symlink(elsewhere, path);
        break;
    }

    write(records, static_cast<Written>(which));

    // symlink_status does not follow a link, so this asks whether the entry itself still stands,
    // whatever it leads to.
    QCOMPARE(fs::exists(fs::symlink_status(path)), !removed);
    if (!removed && kind != Folder)
        QCOMPARE(read_file(path), std::string("a user's copy"));
    if (kind == Folder)
        QCOMPARE(read_file(path / "inside"), std::string("kept"));
    if (kind == Link) {
        QVERIFY(fs::is_symlink(path));
        // 13 is the length of "a user's copy" in bytes: what the link leads to was neither deleted
        // nor cut short.
        QCOMPARE(fs::file_size(elsewhere), std::uintmax_t{13});
    }
}

QTEST_MAIN(TestFileReplacement)
#include "test_file_replacement.moc"
