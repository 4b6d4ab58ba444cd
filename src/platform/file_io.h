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

// Something else stands where one of the program's own files (a journal, a lock)
// belongs: a symbolic link, a folder, a pipe or the like. It is the user's: nothing
// was read or written through it, and it is left as it is.
class NotPlainFile : public FileError {
public:
    explicit NotPlainFile(const std::filesystem::path& path);
    // The place as the caller named it.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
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
    // An empty text with room for `size` bytes and `padding` more, for a file read
    // piece by piece (OpenFile::read_more). The buffer never moves, so what a reader
    // takes from the first pieces stays where it is.
    static FileText with_room(std::size_t size, std::size_t padding);

    std::string_view view() const { return {data_, size_}; }
    // The text itself, for a reader that marks it up in place while it looks at it.
    char* data() { return data_; }
    // How many more bytes fit before the padding.
    std::size_t room() const { return capacity_ - padding_ - size_; }
    // The bytes that may be read from view().data(): the text and its padding.
    std::size_t capacity() const { return capacity_; }

private:
    friend std::optional<FileText> read_text_if_exists(const std::filesystem::path& path,
                                                       std::size_t padding);
    friend class OpenFile;
    // Reads an open file from its start.
    static FileText read_from(int fd, long long size, std::size_t padding,
                              const std::filesystem::path& path);
    void release();
    void allocate(std::size_t bytes);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t mapped_ = 0;
    std::size_t padding_ = 0; // kept free at the end by read_more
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

// What tells one state of a file from another without reading it.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_s = 0, modified_ns = 0;
    long long changed_s = 0, changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (links followed), or nothing when none is there.
std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

// Makes the entries of a folder (files created, renamed, removed) durable.
void sync_folder(const std::filesystem::path& folder);
// The folder that holds `file`: "." for a bare file name.
std::filesystem::path folder_of(const std::filesystem::path& file);

// A regular file open for reading and, where its permissions allow, writing in place.
// Every failure throws FileError.
class OpenFile {
public:
    // Links are followed. Nothing when no file is there; anything but a regular file
    // is refused. A file that may not be written is opened for reading only.
    static std::optional<OpenFile> open(const std::filesystem::path& path);
    // One of the program's own files: as open(), but a link at `path` is never
    // followed; a link or anything but a regular file there throws NotPlainFile.
    static std::optional<OpenFile> open_own(const std::filesystem::path& path);
    // One of the program's own files, as open_own(), open for reading and writing,
    // made when none is there yet; `created` tells which. One that may not be
    // written is refused.
    static OpenFile open_or_create_own(const std::filesystem::path& path, bool& created);

    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&&) = delete;
    OpenFile(const OpenFile&) = delete;
    ~OpenFile();

    bool writable() const { return writable_; }
    const std::filesystem::path& path() const { return path_; }
    FileIdentity identity() const;
    // As it was when opened, without asking again.
    const FileIdentity& opened_as() const { return opened_as_; }
    // Exactly `size` bytes from `offset`; fewer there throws.
    std::string read_at(long long offset, std::size_t size) const;
    // The whole content from the start, into a padded buffer (see FileText).
    FileText read_text(std::size_t padding) const;
    // Appends up to `piece` bytes that follow the text read so far (from the file's
    // start) to `text`, no more than its room; the bytes read, 0 at the file's end or
    // when the room is full.
    std::size_t read_more(FileText& text, std::size_t piece) const;
    void write_at(long long offset, std::string_view bytes);
    void truncate(long long size);
    void sync();
    // Flushes the content and what is needed to read it back (its size), not its
    // time stamps.
    void sync_data();

private:
    OpenFile(int fd, std::filesystem::path path, bool writable, FileIdentity opened_as);
    static std::optional<OpenFile> open_as(const std::filesystem::path& path, bool own);
    int fd_;
    std::filesystem::path path_;
    bool writable_;
    FileIdentity opened_as_;
};

// Holds an exclusive advisory lock on `path` (created when missing) for its
// lifetime, so that running programs take turns at a read-modify-write. Waits for
// another holder as long as it keeps writing in the lock's folder, but no more than
// `patience` after its last write there; then throws LockBusy. The lock file is the
// program's own: a link or anything but a regular file at `path` throws NotPlainFile.
//
// A shared lock is for readers: they take turns with writers, not with each other.
// Where the lock file cannot be made (no folder, a read-only one), a shared lock
// holds nothing, as no writer can be at work there either.
class Lock {
public:
    enum Mode { Exclusive, Shared };
    static constexpr std::chrono::milliseconds PATIENCE{5000};
    explicit Lock(const std::filesystem::path& path, std::chrono::milliseconds patience = PATIENCE)
        : Lock(path, Exclusive, patience) {}
    Lock(const std::filesystem::path& path, Mode mode,
         std::chrono::milliseconds patience = PATIENCE);
    ~Lock();
    bool held() const { return fd_ >= 0; }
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
