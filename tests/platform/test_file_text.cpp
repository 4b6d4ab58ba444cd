// Whole-file reads into a padded buffer, and replacement from several pieces.

#include <QTest>

#include <string>

#include "file_io.h"
#include "files.h"

using namespace pelmora;

using test_support::read_file;
using test_support::write_file;

class FileTextTest : public QObject {
    Q_OBJECT

private slots:
    void reads_the_whole_file_data();
    void reads_the_whole_file();
    void tells_a_missing_file_from_an_unreadable_one();
    void replaces_from_pieces();
};

void FileTextTest::reads_the_whole_file_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("small") << 100;
    QTest::newRow("one page") << 4096;
    QTest::newRow("page and padding") << 4096 - 64;
    QTest::newRow("just below 2 MiB") << 2 * 1024 * 1024 - 1;
    QTest::newRow("large, odd size") << 3 * 1024 * 1024 + 7;
}

void FileTextTest::reads_the_whole_file() {
    QFETCH(int, size);
    test_support::TempDir dir;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    write_file("f", bytes);
    std::optional<platform::FileText> text = platform::read_text_if_exists("f", 64);
    QVERIFY(text);
    // Moving keeps the content where the view points.
    const platform::FileText moved = std::move(*text);
    QVERIFY(moved.view() == bytes);
    // The padding past the end is there and zero.
    QVERIFY(moved.capacity() >= bytes.size() + 64);
    for (std::size_t i = 0; i < 64; ++i)
        QCOMPARE(moved.view().data()[bytes.size() + i], '\0');
    QVERIFY(*platform::read_if_exists("f") == bytes);
}

void FileTextTest::tells_a_missing_file_from_an_unreadable_one() {
    test_support::TempDir dir;
    QVERIFY(!platform::read_text_if_exists("missing", 64));
    QVERIFY(!platform::read_text_if_exists("missing/inside", 64));
    write_file("plain", "x");
    QVERIFY(!platform::read_text_if_exists("plain/inside", 64)); // a file where a folder should be
    std::filesystem::create_directory("folder");
    QVERIFY_THROWS_EXCEPTION(platform::FileError, platform::read_text_if_exists("folder", 64));
}

void FileTextTest::replaces_from_pieces() {
    test_support::TempDir dir;
    write_file("f", "old");
    const std::string big(300 * 1024, 'b');
    platform::replace("f", {"head ", big, "", " tail"});
    QCOMPARE(read_file("f"), "head " + big + " tail");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("."))
        ++entries;
    QCOMPARE(entries, 1); // no temporary file left behind
}

QTEST_GUILESS_MAIN(FileTextTest)
#include "test_file_text.moc"
