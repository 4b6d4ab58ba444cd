#include "data_manager.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "error_log.h"
#include "file_io.h"
#include "json_text.h"
#include "notices.h"
#include "record_files.h"

namespace data_manager {

using nlohmann::ordered_json;

long long load_progress() {
    ensure_data_folder();
    // A progress file that cannot be used is not a silent restart: the next grade
    // replaces the position it held.
    auto start_over = [](const std::string& why) {
        error_log::warning(why + "; starting from the first word");
        notices::info("お知らせ", MSG_PROGRESS_UNREADABLE);
        return 0LL;
    };
    std::optional<std::string> text;
    try {
        text = file_io::read_if_exists(PROGRESS_FILE);
    } catch (const file_io::FileError& e) {
        return start_over(e.what());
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
    return start_over(PROGRESS_FILE + " is damaged");
}

void save_progress(long long index) {
    ensure_data_folder();
    const std::string text = "{\"index\": " + std::to_string(index) + "}";
    try {
        // Under the data folder's lock, a temporary progress file is one that a
        // program left behind when it ended part-way, never one being written.
        file_io::Lock lock(LOCK_FILE);
        file_io::remove_stale_temporaries(PROGRESS_FILE);
        file_io::replace(PROGRESS_FILE, text);
    } catch (const file_io::NotPlainFile& e) {
        throw StudyError(not_plain_file_message(e.path().string(), MSG_PROGRESS_NOT_SAVED),
                         e.what());
    } catch (const file_io::FileError& e) {
        throw StudyError(MSG_PROGRESS_NOT_SAVED, e.what());
    }
}

} // namespace data_manager
