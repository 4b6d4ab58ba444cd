#include "append_journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include <zlib.h>

namespace pelmora::records::append_journal {

namespace {

void step(const Watch& watch, const char* name) {
    if (watch.step_hook)
        watch.step_hook(name);
}

constexpr std::string_view MAGIC = "pelmora append journal 2\n";
// Bytes of the old file kept before the overwritten ones, to tell that a record
// still describes the file it is found beside.
constexpr long long CONTEXT = 64;
// Every record is written padded to this size, so that the journal keeps its size
// and flushing a record never has to flush the journal's size too.
constexpr std::size_t JOURNAL_SIZE = 512;

struct Record {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long old_size = 0;
    long long at = 0;    // where the new end begins
    std::string old_end; // the old file from from() to old_size
    long long new_size = 0;
    unsigned long new_end_sum = 0; // of the bytes written from `at`
    long long from() const { return old_size - static_cast<long long>(old_end.size()); }
};

unsigned long checksum(std::string_view text) {
    return ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                   static_cast<uInt>(text.size()));
}

std::string hex(unsigned long sum) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lx", sum);
    return buf;
}

std::string encode(const Record& r) {
    std::string out(MAGIC);
    out += "device " + std::to_string(r.device) + "\n";
    out += "inode " + std::to_string(r.inode) + "\n";
    out += "old-size " + std::to_string(r.old_size) + "\n";
    out += "at " + std::to_string(r.at) + "\n";
    out += "new-size " + std::to_string(r.new_size) + "\n";
    out += "new-end-crc32 " + hex(r.new_end_sum) + "\n";
    out += "old-end " + std::to_string(r.old_end.size()) + "\n";
    out += r.old_end;
    out += "\ncrc32 " + hex(checksum(out)) + "\n";
    if (out.size() < JOURNAL_SIZE)
        out.resize(JOURNAL_SIZE, '\0');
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
    template <class T> bool number(T& v, int base = 10) {
        const auto r = std::from_chars(t_.data() + p_, t_.data() + t_.size(), v, base);
        if (r.ec != std::errc() || r.ptr == t_.data() + p_)
            return false;
        p_ = static_cast<std::size_t>(r.ptr - t_.data());
        return true;
    }
    template <class T> bool field(std::string_view name, T& v, int base = 10) {
        return literal(name) && literal(" ") && number(v, base) && v >= 0 && literal("\n");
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

private:
    std::string_view t_;
    std::size_t p_ = 0;
};

// Nothing when the record is cut short or otherwise not one that replace_end
// wrote whole.
std::optional<Record> decode(std::string_view text) {
    Record r;
    Reader in(text);
    if (!in.literal(MAGIC) || !in.field("device", r.device) || !in.field("inode", r.inode) ||
        !in.field("old-size", r.old_size) || !in.field("at", r.at) ||
        !in.field("new-size", r.new_size) || !in.field("new-end-crc32", r.new_end_sum, 16) ||
        !in.bytes("old-end", r.old_end) || !in.literal("\n"))
        return std::nullopt;
    const std::size_t summed = in.pos() - 1;
    unsigned long sum = 0;
    if (!in.field("crc32", sum, 16) || sum != checksum(text.substr(0, summed)))
        return std::nullopt;
    if (r.at < r.from() || r.at > r.old_size || r.new_size < r.at)
        return std::nullopt;
    return r;
}

bool cleared(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; });
}

// Writes in two halves when a test watches the steps, so that it can stop between.
void write_watched(const Watch& watch, platform::OpenFile& file, long long offset,
                   std::string_view bytes, const char* between) {
    if (watch.step_hook && bytes.size() > 1) {
        const std::size_t half = bytes.size() / 2;
        file.write_at(offset, bytes.substr(0, half));
        step(watch, between);
        file.write_at(offset + static_cast<long long>(half), bytes.substr(half));
        return;
    }
    file.write_at(offset, bytes);
}

void clear(platform::OpenFile& journal, std::size_t size) {
    journal.write_at(0, std::string(std::max(size, JOURNAL_SIZE), '\0'));
}

// Writes only what differs, so that putting back an end that never changed needs
// no write at all (a file-size limit below the file's size allows none).
void roll_back(const Watch& watch, platform::OpenFile& file, const Record& r) {
    if (file.identity().size != r.old_size)
        file.truncate(r.old_size);
    step(watch, "rollback-truncated");
    const std::string_view old =
        std::string_view(r.old_end).substr(static_cast<std::size_t>(r.at - r.from()));
    if (file.read_at(r.at, old.size()) != old)
        file.write_at(r.at, old);
    file.sync_data();
    step(watch, "rolled-back");
}

} // namespace

std::optional<Journal> Journal::open(const std::filesystem::path& path, Watch& watch) {
    std::optional<platform::OpenFile> file = platform::OpenFile::open_own(path);
    if (!file)
        return std::nullopt;
    if (!file->writable())
        throw platform::FileError("cannot write " + path.string());
    return Journal(std::move(*file), false, watch);
}

Journal Journal::open_or_create(const std::filesystem::path& path, Watch& watch) {
    bool created = false;
    platform::OpenFile file = platform::OpenFile::open_or_create_own(path, created);
    return Journal(std::move(file), created, watch);
}

void Journal::replace_end(platform::OpenFile& file, long long at, std::string_view bytes) {
    Record r;
    const platform::FileIdentity& id = file.opened_as();
    r.device = id.device;
    r.inode = id.inode;
    r.old_size = id.size;
    r.at = at;
    // The caller saw the file end at at + old end; a file changed since, by a program
    // that does not take the lock, is not written.
    if (at < 0 || at >= r.old_size || r.old_size - at > CONTEXT)
        throw platform::FileError("changed while being written: " + file.path().string());
    const long long from = at >= CONTEXT ? at - CONTEXT : 0;
    r.old_end = file.read_at(from, static_cast<std::size_t>(r.old_size - from));
    r.new_size = at + static_cast<long long>(bytes.size());
    r.new_end_sum = checksum(bytes);
    const std::string record = encode(r);

    // Until the record is durable the file is untouched, and a record cut short is
    // thrown away by whoever finds it; still, one that could not be written whole is
    // cleared at once where that can be done.
    try {
        write_watched(*watch_, file_, 0, record, "mid-journal");
        step(*watch_, "journal-written");
        file_.sync_data();
        step(*watch_, "journal-synced");
    } catch (const platform::FileError&) {
        try {
            clear(file_, record.size());
        } catch (const platform::FileError&) {
        }
        throw;
    }
    const Watch::JournalId this_journal{file_.opened_as().device, file_.opened_as().inode};
    if (created_ || watch_->durable != this_journal) {
        platform::sync_folder(platform::folder_of(file_.path()));
        watch_->durable = this_journal;
        created_ = false;
        step(*watch_, "journal-durable");
    }

    try {
        write_watched(*watch_, file, at, bytes, "mid-append");
        step(*watch_, "appended");
        file.sync_data();
        step(*watch_, "file-synced");
    } catch (const platform::FileError&) {
        try {
            roll_back(*watch_, file, r);
            clear(file_, record.size());
            file_.sync_data();
        } catch (const platform::FileError&) {
            // The record stays; the next access rolls back.
        }
        throw;
    }
    try {
        // Left unflushed: should the cleared journal not reach the disk, its record
        // is found to describe an end that is all there, and is cleared then.
        clear(file_, record.size());
    } catch (const platform::FileError&) {
    }
    step(*watch_, "journal-cleared");
}

namespace {

// The start of the journal, room enough for any record.
std::string read_journal(const platform::OpenFile& journal) {
    constexpr long long MOST = 4096;
    return journal.read_at(0, static_cast<std::size_t>(std::min(journal.opened_as().size, MOST)));
}

} // namespace

bool pending(const std::filesystem::path& path) {
    const std::optional<platform::OpenFile> journal = platform::OpenFile::open_own(path);
    return journal && !cleared(read_journal(*journal));
}

Outcome Journal::recover(const std::filesystem::path& path) {
    const std::string text = read_journal(file_);
    if (cleared(text))
        return Outcome::NoJournal;
    // A settled record is cleared durably, so that it never comes back to be applied
    // to a later file.
    auto settle = [&](Outcome outcome) {
        clear(file_, text.size());
        file_.sync_data();
        return outcome;
    };
    const std::optional<Record> r = decode(text);
    if (!r) {
        // Written in full and made durable before the file is touched, so a record
        // cut short means the file never was.
        return settle(Outcome::Torn);
    }
    std::optional<platform::OpenFile> file = platform::OpenFile::open(path);
    bool described = false;
    if (file) {
        const platform::FileIdentity& id = file->opened_as();
        const std::size_t context = static_cast<std::size_t>(r->at - r->from());
        // An append cut short leaves the file between its old and its new size.
        described =
            id.device == r->device && id.inode == r->inode && id.size >= r->old_size &&
            id.size <= r->new_size &&
            file->read_at(r->from(), context) == std::string_view(r->old_end).substr(0, context);
        if (described && !file->writable())
            throw platform::FileError("cannot put back the end of " + path.string() +
                                      ": it may not be written");
    }
    if (!described) {
        // Another program has put a different file there since: not ours to cut.
        return settle(Outcome::Stale);
    }
    if (file->opened_as().size == r->new_size &&
        checksum(file->read_at(r->at, static_cast<std::size_t>(r->new_size - r->at))) ==
            r->new_end_sum) {
        // Only the clearing of the record was missing; make sure the end is on disk.
        file->sync_data();
        return settle(Outcome::Completed);
    }
    roll_back(*watch_, *file, *r);
    return settle(Outcome::RolledBack);
}

} // namespace pelmora::records::append_journal
