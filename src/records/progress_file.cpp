#include "records.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "file_io.h"
#include "json_text.h"

namespace records {

using nlohmann::ordered_json;

long long Records::load_progress() const {
    ensure_data_folder();
    const std::string progress = paths_.progress_file().string();
    std::optional<std::string> text;
    try {
        text = file_io::read_if_exists(progress);
    } catch (const file_io::FileError& e) {
        throw RecordError(RecordError::Kind::ProgressUnreadable, e.what());
    }
    if (!text)
        return 0;
    const std::optional<ordered_json> parsed = json::parse_tree(*text);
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

void Records::save_progress(long long index) {
    ensure_data_folder();
    const std::string text = "{\"index\": " + std::to_string(index) + "}";
    try {
        // Under the data folder's lock, a temporary progress file is one that a
        // program left behind when it ended part-way, never one being written.
        file_io::Lock lock(paths_.lock_file());
        file_io::remove_stale_temporaries(paths_.progress_file());
        file_io::replace(paths_.progress_file(), text);
    } catch (const file_io::NotPlainFile& e) {
        throw RecordError(RecordError::Kind::ProgressNotSaved, e.what()).about(e.path().string());
    } catch (const file_io::FileError& e) {
        // A file or a link to nothing in the data folder's place: nothing has ever
        // been kept there, answers included, and the user is told so.
        std::error_code ec;
        if (!std::filesystem::is_directory(paths_.data_folder, ec))
            throw RecordError(RecordError::Kind::ProgressNoFolder, e.what());
        throw RecordError(RecordError::Kind::ProgressNotSaved, e.what());
    }
}

} // namespace records
