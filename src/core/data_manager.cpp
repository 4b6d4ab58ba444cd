#include "data_manager.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>
#include <sys/time.h>

#include "error_log.h"
#include "file_io.h"
#include "json_text.h"
#include "notices.h"

namespace data_manager {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Taken by every write to the data folder, so that no running program sees a
// temporary file of another one's write as stale.
const std::string LOCK_FILE = DATA_FOLDER + "/.quiz_results.lock";

const char* const MSG_FOLDER = "データフォルダ Pelmora_data を作成できませんでした。";
const char* const MSG_RESULT_NOT_SAVED =
    "解答を記録できませんでした（これまでの記録はそのまま残っています）。";
const char* const MSG_RESULTS_BUSY =
    "ほかのプログラムが学習記録を書き込み中のため、解答を記録できませんでした。";
const char* const MSG_PROGRESS_NOT_SAVED =
    "進捗（学習の位置）を保存できませんでした。解答の記録はそのまま残っています。";
const char* const MSG_PROGRESS_UNREADABLE =
    "保存された進捗（Pelmora_data/progress.json）を読み込めなかったため、最初の問題から始めます。";
const char* const MSG_RESULTS_UNREADABLE =
    "学習記録を読み込めませんでした（記録ファイルは変更していません）。";

fs::path& resource_folder_override() {
    static fs::path folder;
    return folder;
}

std::function<std::string()>& clock() {
    static std::function<std::string()> c = local_timestamp_now;
    return c;
}

// Measures nesting so that the tree-building reader never recurses too deep.
struct DepthProbe {
    int depth = 0, max_depth = 0;
    void begin_array(std::size_t) { max_depth = std::max(max_depth, ++depth); }
    void end_array(std::size_t) { --depth; }
    void begin_object(std::size_t) { max_depth = std::max(max_depth, ++depth); }
    void end_object(std::size_t) { --depth; }
    void key(std::string_view, bool) {}
    void string(std::string_view, bool, std::size_t, std::size_t) {}
    void number(std::string_view, std::size_t) {}
    void boolean(bool, std::size_t) {}
    void null(std::size_t) {}
};

// Strict JSON (no byte-order mark, well-formed UTF-8) into a tree, or nothing.
std::optional<ordered_json> parse_tree(std::string_view text, int max_depth = 256) {
    DepthProbe probe;
    if (!json::parse(text, probe, nullptr) || probe.max_depth > max_depth)
        return std::nullopt;
    ordered_json value = ordered_json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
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

bool starts_with_bom(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF");
}

} // namespace

void set_resource_folder(const fs::path& folder) {
    resource_folder_override() = folder;
}

std::string get_resource_path(const std::string& filename) {
    const fs::path& folder = resource_folder_override();
    return ((folder.empty() ? fs::current_path() : folder) / filename).string();
}

void ensure_data_folder() {
    struct stat st {};
    if (::lstat(DATA_FOLDER.c_str(), &st) == 0)
        return; // whatever stands there is left alone
    std::error_code ec;
    fs::create_directories(DATA_FOLDER, ec);
    if (ec)
        throw StudyError(MSG_FOLDER, "cannot create " + DATA_FOLDER + ": " + ec.message());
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
    std::optional<ordered_json> parsed;
    if (!starts_with_bom(*text))
        parsed = parse_tree(*text);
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
    std::optional<ordered_json> parsed;
    if (!starts_with_bom(*text))
        parsed = parse_tree(*text);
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
    } catch (const file_io::FileError& e) {
        throw StudyError(MSG_PROGRESS_NOT_SAVED, e.what());
    }
}

void save_result(const WordRecord& word_data, bool correct) {
    ensure_data_folder();
    ordered_json entry = ordered_json::object();
    entry["word_data"] = word_data;
    entry["correct"] = correct;
    entry["timestamp"] = clock()();

    try {
        // Two running programs must not both read the old log and each drop the
        // other's entry.
        file_io::Lock lock(LOCK_FILE);
        // Every temporary results file is made under this lock, so any left now is
        // from a program that ended part-way through a write.
        file_io::remove_stale_temporaries(RESULTS_FILE);
        const std::optional<file_io::FileText> old = file_io::read_text_if_exists(RESULTS_FILE);
        std::string rendered; // only when the old text is not in the indented form
        std::string_view log_text = "[]";
        if (old) {
            json::ParseError err;
            bool unchanged = false;
            if (!json::canonicalize_unless_canonical(old->view(), rendered, unchanged, &err))
                throw StudyError(MSG_RESULT_NOT_SAVED, RESULTS_FILE + " is not valid JSON (" +
                                                           err.what + " at byte " +
                                                           std::to_string(err.offset) + ")");
            log_text = unchanged ? old->view() : std::string_view(rendered);
            if (log_text.empty() || log_text.front() != '[')
                throw StudyError(MSG_RESULT_NOT_SAVED, RESULTS_FILE + " does not hold an array");
        }
        // The log in the indented form ends in "]" alone on its line, or is "[]":
        // the new entry goes in before that bracket.
        log_text.remove_suffix(1);
        std::string tail;
        if (log_text.size() > 1) {
            log_text.remove_suffix(json::LINE_BREAK.size());
            tail += ',';
        }
        tail.append(json::LINE_BREAK);
        tail += "  ";
        json::render(entry, 1, tail);
        tail.append(json::LINE_BREAK);
        tail += ']';
        file_io::replace(RESULTS_FILE, {log_text, tail});
    } catch (const file_io::LockBusy& e) {
        throw StudyError(MSG_RESULTS_BUSY, e.what());
    } catch (const file_io::FileError& e) {
        throw StudyError(MSG_RESULT_NOT_SAVED, e.what());
    }
}

WordList extract_unique_incorrect(const ResultLog& results, int limit) {
    if (!results.is_array)
        throw StudyError(MSG_RESULTS_UNREADABLE, RESULTS_FILE + " does not hold an array");
    WordList unique_words;
    std::unordered_set<std::string> seen;
    for (auto it = results.entries.rbegin(); it != results.entries.rend(); ++it) {
        const ResultLog::Entry& e = *it;
        using C = ResultLog::Entry::Correct;
        if (!e.is_object || e.correct == C::Missing || e.correct == C::NotBoolean)
            throw StudyError(MSG_RESULTS_UNREADABLE,
                             RESULTS_FILE + " holds an entry without a true/false \"correct\"");
        if (e.correct == C::False) {
            if (!e.has_word_data || !e.has_word)
                throw StudyError(MSG_RESULTS_UNREADABLE,
                                 RESULTS_FILE + " holds a wrong answer without a word");
            if (seen.insert(results.decode(e.word)).second) {
                const std::string_view text =
                    std::string_view(results.text)
                        .substr(e.word_data_begin, e.word_data_end - e.word_data_begin);
                std::optional<ordered_json> record = parse_tree(text);
                if (!record)
                    throw StudyError(MSG_RESULTS_UNREADABLE,
                                     RESULTS_FILE + " holds a word record nested too deep");
                unique_words.push_back(std::move(*record));
            }
        }
        if (static_cast<int>(unique_words.size()) >= limit)
            break;
    }
    return unique_words;
}

ResultsRead read_results_file(ResultLog& log, const std::string& unreadable,
                              json::ParseError* error) {
    std::optional<file_io::FileText> text;
    try {
        text = file_io::read_text_if_exists(RESULTS_FILE);
    } catch (const file_io::FileError& e) {
        throw StudyError(unreadable, e.what());
    }
    if (!text)
        return ResultsRead::Missing;
    if (read_result_log(std::move(*text), log, error))
        return ResultsRead::Read;
    // Text that is not UTF-8 at all is a fault to report; text that merely is not
    // JSON (empty, cut off, with a byte-order mark) is for the caller to judge.
    if (!json::is_valid_utf8(log.text))
        throw StudyError(unreadable, RESULTS_FILE + " is not UTF-8");
    return ResultsRead::NotJson;
}

WordList load_recent_incorrect_words(int limit) {
    ensure_data_folder();
    ResultLog log;
    // A file that is not JSON holds no misses.
    if (read_results_file(log, MSG_RESULTS_UNREADABLE) != ResultsRead::Read)
        return {};
    return extract_unique_incorrect(log, limit);
}

std::string format_timestamp(const std::tm& t, long microseconds) {
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900,
                          t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (microseconds != 0)
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), ".%06ld",
                           microseconds);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string local_timestamp(std::time_t seconds, long microseconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return format_timestamp(local, microseconds);
}

std::string local_timestamp_now() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return local_timestamp(tv.tv_sec, tv.tv_usec);
}

std::function<std::string()> set_clock(std::function<std::string()> c) {
    return std::exchange(clock(), std::move(c));
}

} // namespace data_manager
