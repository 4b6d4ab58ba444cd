#include "append_journal.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include <zlib.h>

namespace append_journal {

namespace {

StepHook step_hook = nullptr;

void step(const char* name) {
    if (step_hook)
        step_hook(name);
}

constexpr std::string_view MAGIC = "pelmora append journal 1\n";
// Bytes of the old file kept before the overwritten ones, to tell that a journal
// still describes the file it is found beside.
constexpr long long CONTEXT = 64;

struct Record {
    unsigned long long inode = 0;
    long long old_size = 0;
    long long at = 0;    // where the new end begins
    std::string old_end; // the old file from old_size - old_end.size() to old_size
    std::string new_end; // the bytes written from `at`
    long long from() const { return old_size - static_cast<long long>(old_end.size()); }
};

unsigned long checksum(std::string_view text) {
    return ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                   static_cast<uInt>(text.size()));
}

std::string encode(const Record& r) {
    std::string out(MAGIC);
    out += "inode " + std::to_string(r.inode) + "\n";
    out += "old-size " + std::to_string(r.old_size) + "\n";
    out += "at " + std::to_string(r.at) + "\n";
    out += "old-end " + std::to_string(r.old_end.size()) + "\n";
    out += r.old_end;
    out += "\nnew-end " + std::to_string(r.new_end.size()) + "\n";
    out += r.new_end;
    char sum[32];
    std::snprintf(sum, sizeof sum, "\ncrc32 %08lx\n", checksum(out));
    out += sum;
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view t) : t_(t) {}
    bool literal(std::string_view s) {
        if (t_.substr(p_, s.size()) != s)
            return false;
        p_ += s.size();
        return true;
    }
    template <class T> bool number(T& v) {
        const auto r = std::from_chars(t_.data() + p_, t_.data() + t_.size(), v);
        if (r.ec != std::errc() || r.ptr == t_.data() + p_)
            return false;
        p_ = static_cast<std::size_t>(r.ptr - t_.data());
        return true;
    }
    bool field(std::string_view name, long long& v) {
        return literal(name) && literal(" ") && number(v) && v >= 0 && literal("\n");
    }
    bool bytes(std::string_view name, std::string& out) {
        std::size_t n = 0;
        if (!literal(name) || !literal(" ") || !number(n) || !literal("\n") || t_.size() - p_ < n)
            return false;
        out.assign(t_.substr(p_, n));
        p_ += n;
        return true;
    }
    std::size_t pos() const { return p_; }
    bool at_end() const { return p_ == t_.size(); }

private:
    std::string_view t_;
    std::size_t p_ = 0;
};

// Nothing when the journal is cut short or otherwise not one that replace_end wrote
// whole.
std::optional<Record> decode(std::string_view text) {
    Record r;
    Reader in(text);
    long long inode = 0;
    if (!in.literal(MAGIC) || !in.field("inode", inode) || !in.field("old-size", r.old_size) ||
        !in.field("at", r.at) || !in.bytes("old-end", r.old_end) || !in.literal("\n") ||
        !in.bytes("new-end", r.new_end))
        return std::nullopt;
    const std::size_t summed = in.pos();
    unsigned long sum = 0;
    if (!in.literal("\ncrc32 "))
        return std::nullopt;
    const auto res = std::from_chars(text.data() + in.pos(), text.data() + text.size(), sum, 16);
    if (res.ec != std::errc() ||
        std::string_view(res.ptr, text.data() + text.size() - res.ptr) != "\n")
        return std::nullopt;
    if (sum != checksum(text.substr(0, summed)))
        return std::nullopt;
    r.inode = static_cast<unsigned long long>(inode);
    if (r.at < r.from() || r.at > r.old_size)
        return std::nullopt;
    return r;
}

// Writes in two halves when a test watches the steps, so that it can stop between.
void write_watched(file_io::OpenFile& file, long long offset, std::string_view bytes,
                   const char* between) {
    if (step_hook && bytes.size() > 1) {
        const std::size_t half = bytes.size() / 2;
        file.write_at(offset, bytes.substr(0, half));
        step(between);
        file.write_at(offset + static_cast<long long>(half), bytes.substr(half));
        return;
    }
    file.write_at(offset, bytes);
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : ".";
}

// Writes only what differs, so that putting back an end that never changed needs
// no write at all (a file-size limit below the file's size allows none).
void roll_back(file_io::OpenFile& file, const Record& r) {
    if (file.identity().size != r.old_size)
        file.truncate(r.old_size);
    step("rollback-truncated");
    const std::string_view old =
        std::string_view(r.old_end).substr(static_cast<std::size_t>(r.at - r.from()));
    if (file.read_at(r.at, old.size()) != old)
        file.write_at(r.at, old);
    file.sync();
    step("rolled-back");
}

} // namespace

StepHook set_step_hook(StepHook hook) {
    const StepHook old = step_hook;
    step_hook = hook;
    return old;
}

void replace_end(file_io::OpenFile& file, const std::filesystem::path& journal, long long at,
                 std::string_view bytes) {
    Record r;
    const file_io::FileIdentity id = file.identity();
    r.inode = id.inode;
    r.old_size = id.size;
    r.at = at;
    // The caller saw the file end at at + old end; a file changed since, by a program
    // that does not take the lock, is not written.
    if (at < 0 || at >= r.old_size || r.old_size - at > CONTEXT)
        throw file_io::FileError("changed while being written: " + file.path().string());
    const long long from = at >= CONTEXT ? at - CONTEXT : 0;
    r.old_end = file.read_at(from, static_cast<std::size_t>(r.old_size - from));
    r.new_end = bytes;
    const std::string text = encode(r);
    {
        file_io::OpenFile j = file_io::OpenFile::create_new(journal);
        try {
            write_watched(j, 0, text, "mid-journal");
            step("journal-written");
            j.sync();
            step("journal-synced");
            file_io::sync_folder(folder_of(journal));
            step("journal-durable");
        } catch (const file_io::FileError&) {
            // The file is untouched; a journal cut short would be thrown away anyway.
            try {
                file_io::remove(journal);
            } catch (const file_io::FileError&) {
            }
            throw;
        }
    }
    try {
        write_watched(file, at, bytes, "mid-append");
        step("appended");
        file.sync();
        step("file-synced");
    } catch (const file_io::FileError&) {
        try {
            roll_back(file, r);
            file_io::remove(journal);
        } catch (const file_io::FileError&) {
            // The journal stays; the next access rolls back.
        }
        throw;
    }
    try {
        file_io::remove(journal);
    } catch (const file_io::FileError&) {
        // The new end is durable; a journal left over is found complete and removed.
    }
    step("journal-removed");
}

Outcome recover(const std::filesystem::path& path, const std::filesystem::path& journal) {
    const std::optional<std::string> text = file_io::read_if_exists(journal);
    if (!text)
        return Outcome::NoJournal;
    const std::optional<Record> r = decode(*text);
    if (!r) {
        // Written in full and made durable before the file is touched, so a journal
        // cut short means the file never was.
        file_io::remove(journal);
        return Outcome::Torn;
    }
    std::optional<file_io::OpenFile> file = file_io::OpenFile::open(path);
    bool described = false;
    if (file) {
        const file_io::FileIdentity id = file->identity();
        described =
            id.inode == r->inode && id.size >= r->old_size &&
            file->read_at(r->from(), static_cast<std::size_t>(r->at - r->from())) ==
                std::string_view(r->old_end).substr(0, static_cast<std::size_t>(r->at - r->from()));
        if (described && !file->writable())
            throw file_io::FileError("cannot put back the end of " + path.string() +
                                     ": it may not be written");
    }
    if (!described) {
        // Another program has put a different file there since: not ours to cut.
        file_io::remove(journal);
        return Outcome::Stale;
    }
    const long long new_size = r->at + static_cast<long long>(r->new_end.size());
    if (file->identity().size == new_size &&
        file->read_at(r->at, r->new_end.size()) == r->new_end) {
        // Only the journal's removal was missing; make sure the end is on disk first.
        file->sync();
        file_io::remove(journal);
        return Outcome::Completed;
    }
    roll_back(*file, *r);
    file_io::remove(journal);
    return Outcome::RolledBack;
}

} // namespace append_journal
