#pragma once
// Whole-file reads and crash-safe whole-file replacement.

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace file_io {

// Thrown with the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another program has held a lock for longer than the caller would wait.
class LockBusy : public FileError {
public:
    using FileError::FileError;
};

// The whole content, or nothing when no entry exists at `path` (a missing parent
// folder, or a file where a folder should be, counts as no entry). Anything but a
// regular file (a folder, a pipe, a device) throws FileError without waiting, and
// so does any other failure to read.
std::optional<std::string> read_if_exists(const std::filesystem::path& path);

// A file's whole content, followed by at least `padding` zero bytes that a reader
// may look at past its end (the JSON reader reads ahead in blocks). It is read with
// read(), never mapped, so a file that shrinks meanwhile only reads shorter.
class FileText {
public:
    FileText() = default;
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();

    // `text` copied into a padded buffer.
    static FileText copy_of(std::string_view text, std::size_t padding);

    std::string_view view() const { return {data_, size_}; }
    // The bytes that may be read from view().data(): the text and its padding.
    std::size_t capacity() const { return capacity_; }

private:
    friend std::optional<FileText> read_text_if_exists(const std::filesystem::path& path,
                                                       std::size_t padding);
    void release();
    void allocate(std::size_t bytes);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t mapped_ = 0;
};

// Like read_if_exists, with the same failures, into a padded buffer.
std::optional<FileText> read_text_if_exists(const std::filesystem::path& path, std::size_t padding);

// Replaces the file's content so that a reader only ever sees the old or the new
// text: the new text goes to a temporary file in the same folder, is flushed to
// disk and then renamed over the old file. Where `path` is a symbolic link, the
// file it leads to is replaced and the link kept. Something other than a regular
// file at that place is refused. On failure the old file is untouched, the
// temporary file is removed, and FileError is thrown.
void replace(const std::filesystem::path& path, std::string_view content);
// The same, with the new text given as consecutive pieces, so that a caller need
// not join a long text and a short tail into one buffer first.
void replace(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces);

// Holds an exclusive advisory lock on `path` (created when missing) for its
// lifetime, so that running programs take turns at a read-modify-write. Waits for
// another holder as long as it keeps writing in the lock's folder, but no more than
// `patience` after its last write there; then throws LockBusy.
class Lock {
public:
    static constexpr std::chrono::milliseconds PATIENCE{5000};
    explicit Lock(const std::filesystem::path& path, std::chrono::milliseconds patience = PATIENCE);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int fd_ = -1;
};

// Removes the temporary files that replace(path) left behind when a program ended
// part-way; their names are of a form only replace() makes, so no other file is
// touched. Only safe while holding a lock that every replace of `path` takes, so
// that no temporary file found is still being written. Failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& path);

} // namespace file_io
