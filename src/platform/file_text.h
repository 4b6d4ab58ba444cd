#pragma once
// Whole-file reads, into a buffer that a JSON reader may read past the end of.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file_error.h"

namespace pelmora::platform {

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

} // namespace pelmora::platform
