#include "records.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "file_failure.h"
#include "file_io.h"
#include "json_text.h"

namespace pelmora::records {

using nlohmann::ordered_json;

long long Records::load_progress() const {
    ensure_data_folder();
    const std::string progress = paths_.progress_file().string();
    std::optional<std::string> text;
    try {
        text = platform::read_if_exists(progress);
    } catch (const platform::FileError&) {
        throw unreadable(RecordError::Kind::ProgressUnreadable);
    }
    if (!text)
        return 0;
    const std::optional<ordered_json> parsed = records::json_text::parse_tree(*text);
    if (parsed && parsed->is_object()) {
        const auto it = parsed->find("index");
        if (it == parsed->end())
            return 0;
        if (it->is_number_unsigned() && it->get<std::uint64_t>() <= INT64_MAX)
            return it->get<long long>();
        if (it->is_number_integer() && it->get<long long>() >= 0)
            return it->get<long long>();
        if (it->is_number_float()) {
            const double d = it->get<double>();
            if (d >= 0 && d <= 9007199254740992.0 && std::floor(d) == d)
                return static_cast<long long>(d);
        }
    }
    throw RecordError(RecordError::Kind::ProgressUnreadable, progress + " is damaged");
}

void Records::write_progress_locked(long long index, bool look_for_temporaries) {
    // Under the data folder's lock, a temporary progress file is one that a program
    // left behind when it ended part-way, never one being written.
    if (look_for_temporaries)
        platform::remove_stale_temporaries(paths_.progress_file());
    platform::replace(paths_.progress_file(), "{\"index\": " + std::to_string(index) + "}");
}

void Records::save_progress(long long index) {
    ensure_data_folder();
    try {
        platform::Lock lock(paths_.lock_file());
        write_progress_locked(index, true);
    } catch (const platform::FileError&) {
        throw not_saved(RecordError::Kind::ProgressNotSaved);
    }
}

} // namespace pelmora::records
