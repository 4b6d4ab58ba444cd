#include "replace_file.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix_file.h"

namespace pelmora::platform {

namespace {

// Temporary files are ".<name>" + TEMP_MARK + six random characters + TEMP_END,
// a form no user names a file by chance, so that only they are ever cleaned up.
constexpr std::string_view TEMP_MARK = ".pelmora-";
constexpr std::string_view TEMP_END = ".tmp";
constexpr std::size_t TEMP_RANDOM = 6;

std::string temporary_prefix(const std::filesystem::path& target) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + a
    // temporary string.
    std::string prefix(1, '.');
    prefix.append(target.filename().string()).append(TEMP_MARK);
    return prefix;
}

bool is_temporary_of(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + TEMP_RANDOM + TEMP_END.size() || !name.starts_with(prefix) ||
        !name.ends_with(TEMP_END))
        return false;
    // mkostemps draws the random part from letters and digits only.
    for (std::size_t i = prefix.size(); i < prefix.size() + TEMP_RANDOM; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The file a write to `path` lands in: where `path` is a symbolic link, the file
// it leads to (possibly not there yet), so that replacing keeps the link.
std::filesystem::path write_target(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec)
            posix::fail("cannot follow the link", p, ec.value());
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    posix::fail("cannot follow the link", path, ELOOP);
}

} // namespace

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : ".";
}

void replace(const std::filesystem::path& path, std::string_view content) {
    replace(path, {content});
}

void replace(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces) {
    replace_streamed(path, [pieces](const PieceSink& write) {
        for (const std::string_view piece : pieces)
            write(piece);
    });
}

void replace_streamed(const std::filesystem::path& path,
                      const std::function<void(const PieceSink&)>& make) {
    const std::filesystem::path target = write_target(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A pipe, device or folder in the file's place is the user's, not ours to replace.
    if (exists && !S_ISREG(st.st_mode))
        posix::not_regular(target, posix::Whose::User);
    const std::filesystem::path dir = folder_of(target);
    std::string tmp =
        (dir / (temporary_prefix(target) + std::string(TEMP_RANDOM, 'X') + std::string(TEMP_END)))
            .string();
    // mkostemps makes the file with O_EXCL, so nothing already at its name is opened.
    posix::Fd fd(
        ::mkostemps(tmp.data(), static_cast<int>(TEMP_END.size()), O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        posix::fail("cannot create a temporary file for", path, errno);
    auto abandon = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        posix::fail(what, path, err);
    };

    const mode_t mode = exists ? (st.st_mode & 07777) : posix::new_file_mode();
    if (::fchmod(fd.get(), mode) != 0)
        abandon("cannot set the mode of", errno);

    off_t written = 0;
    const PieceSink write = [&](std::string_view content) {
        if (!posix::write_all(fd.get(), content, written))
            abandon("cannot write", errno);
        written += static_cast<off_t>(content.size());
    };
    try {
        make(write);
    } catch (...) {
        ::unlink(tmp.c_str()); // already gone when a write failed
        throw;
    }
    if (::fsync(fd.get()) != 0)
        abandon("cannot flush", errno);
    if (::close(fd.release()) != 0)
        abandon("cannot close", errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        abandon("cannot replace", errno);
    // Make the rename itself durable.
    const posix::Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.get() >= 0)
        ::fsync(dfd.get());
}

void sync_folder(const std::filesystem::path& folder) {
    const posix::Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        posix::fail("cannot open the folder", folder, errno);
    if (::fsync(fd.get()) != 0)
        posix::fail("cannot flush the folder", folder, errno);
}

void remove_stale_temporaries(const std::filesystem::path& path) {
    std::filesystem::path target;
    try {
        target = write_target(path);
    } catch (const FileError&) {
        return;
    }
    const std::string prefix = temporary_prefix(target);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_of(target), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (is_temporary_of(it->path().filename().string(), prefix) &&
            it->symlink_status(type_ec).type() == std::filesystem::file_type::regular) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace pelmora::platform
