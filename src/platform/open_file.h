#pragma once
// A file kept open to be read and written in place, and what tells one state of a
// file from another.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file_error.h"
#include "file_identity.h"
#include "file_text.h"

namespace pelmora::platform {

// The identity of the file at `path` (links followed), or nothing when none is there.
std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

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

} // namespace pelmora::platform
