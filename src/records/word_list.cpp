#include "data_manager.h"

#include <optional>

#include "error_log.h"
#include "file_io.h"
#include "json_text.h"
#include "notices.h"

namespace data_manager {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

fs::path& resource_folder_override() {
    static fs::path folder;
    return folder;
}

// What is wrong with a word record, or nullptr.
const char* bad_field(const ordered_json& r) {
    if (!r.is_object())
        return "word";
    for (const char* key : {"word", "meaning"}) {
        const auto it = r.find(key);
        if (it == r.end() || !it->is_string())
            return key;
    }
    const auto d = r.find("derivatives");
    if (d == r.end() || !d->is_array())
        return "derivatives";
    for (const auto& item : *d)
        if (!item.is_string())
            return "derivatives";
    const auto ex = r.find("example");
    if (ex == r.end() || !ex->is_string())
        return "example";
    const auto rank = r.find("rank");
    if (rank != r.end() && !rank->is_number_integer() && !rank->is_string())
        return "rank";
    return nullptr;
}

WordList word_list_problem(const std::string& message) {
    error_log::error(message);
    notices::error("エラー", message);
    return {};
}

} // namespace

void set_resource_folder(const fs::path& folder) {
    resource_folder_override() = folder;
}

std::string get_resource_path(const std::string& filename) {
    const fs::path& folder = resource_folder_override();
    return ((folder.empty() ? fs::current_path() : folder) / filename).string();
}

WordList load_words() {
    const std::string path = get_resource_path(WORDS_FILE);
    std::optional<std::string> text;
    try {
        text = file_io::read_if_exists(path);
    } catch (const file_io::FileError& e) {
        error_log::error(e.what());
        return word_list_problem(path + " を読み込めませんでした。");
    }
    if (!text)
        return word_list_problem(path + " が見つかりません。");
    std::optional<ordered_json> parsed = json::parse_tree(*text);
    if (!parsed)
        return word_list_problem(path + " は JSON として読めません。");
    if (!parsed->is_array())
        return word_list_problem(path + " は単語の一覧（JSON の配列）ではありません。");
    WordList words;
    words.reserve(parsed->size());
    for (std::size_t i = 0; i < parsed->size(); ++i) {
        if (const char* field = bad_field((*parsed)[i]))
            return word_list_problem(path + " の " + std::to_string(i + 1) + " 番目の単語の \"" +
                                     field + "\" がないか、正しくありません。");
        words.push_back(std::move((*parsed)[i]));
    }
    return words;
}

} // namespace data_manager
