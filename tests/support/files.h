#pragma once
// Shared by every test: a temporary working directory, and whole-file reads and
// writes. Below the record files: it links nothing of the program but its file calls.

#include <filesystem>
#include <string>

#include <QString>
#include <QTemporaryDir>

namespace pelmora::test_support {

// Makes a fresh temporary directory the working directory for its lifetime.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path() const;

private:
    QTemporaryDir dir_;
    QString old_;
};

std::string read_file(const std::filesystem::path& path);

// Makes the missing folders on the way.
void write_file(const std::filesystem::path& path, const std::string& text);

} // namespace pelmora::test_support
