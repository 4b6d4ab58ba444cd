// The order of the system calls of one answer appended in place: its journal record
// written and flushed before the results file is touched. A record flushed later, or
// not at all, could let a crash leave a changed end that nothing puts back; the step
// hook cannot tell, as it fires whether the flush is made or not.
//
// So this program puts write and flush functions of its own in front of the C
// library's (a function the program defines comes before the library's), and notes
// those calls on the results file and its journal while one answer is logged.

#include <cstdio>
#include <filesystem>
#include <string>

#include <QStringList>
#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

#include "records_support.h"
#include "writer_record.h"

using namespace pelmora;
using namespace pelmora::records;

namespace {

bool watching = false;
QStringList calls;

// "results" or "journal" for the two files, else nothing.
const char* file_of(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target);
    if (n <= 0)
        return nullptr;
    const std::string name = std::filesystem::path(std::string(target, std::size_t(n))).filename();
    if (name == "quiz_results.json")
        return "results";
    if (name == ".quiz_results.json.pelmora-journal")
        return "journal";
    return nullptr;
}

// Several calls in a row on one file count once.
void note(int fd, const char* what) {
    if (!watching)
        return;
    if (const char* file = file_of(fd)) {
        const QString call = QString(file) + " " + what;
        if (calls.empty() || calls.back() != call)
            calls.push_back(call);
    }
}

template <class Function> Function library(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t n) {
    static const auto real = library<ssize_t (*)(int, const void*, size_t)>("write");
    note(fd, "written");
    return real(fd, bytes, n);
}

ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at) {
    static const auto real = library<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    note(fd, "written");
    return real(fd, bytes, n, at);
}

ssize_t pwrite64(int fd, const void* bytes, size_t n, off64_t at) {
    static const auto real = library<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    note(fd, "written");
    return real(fd, bytes, n, at);
}

int fsync(int fd) {
    static const auto real = library<int (*)(int)>("fsync");
    note(fd, "flushed");
    return real(fd);
}

int fdatasync(int fd) {
    static const auto real = library<int (*)(int)>("fdatasync");
    note(fd, "flushed");
    return real(fd);
}

} // extern "C"

class TestAppendOrder : public QObject {
    Q_OBJECT

private slots:
    void journal_is_flushed_before_the_results_file_is_written() {
        test_support::TempWorkDir dir;
        records::Records records;
        // The first answer makes the file, the second the journal; the third is an
        // append like every later one.
        for (long long k = 0; k < 2; ++k)
            records.save_result(writer_record::record("w", k), writer_record::correct(k));
        calls.clear();
        watching = true;
        records.save_result(writer_record::record("w", 2), writer_record::correct(2));
        watching = false;
        const QStringList expected = {
            "journal written", "journal flushed", "results written", "results flushed",
            "journal written", // the record cleared, left unflushed
        };
        QCOMPARE(calls, expected);
    }
};

QTEST_GUILESS_MAIN(TestAppendOrder)
#include "test_append_order.moc"
