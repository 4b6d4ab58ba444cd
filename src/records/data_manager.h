#pragma once
// The study record files: the shipped word list, the saved position and the log of
// graded answers, and the choice of words for review. Every call goes to the file
// system; nothing is kept in memory between calls.

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "study_error.h"

namespace data_manager {

// A word record is kept whole, keys in file order, as the word list holds it.
using WordRecord = nlohmann::ordered_json;
using WordList = std::vector<WordRecord>;

inline const std::string DATA_FOLDER = "Pelmora_data";
inline const std::string PROGRESS_FILE = DATA_FOLDER + "/progress.json";
inline const std::string RESULTS_FILE = DATA_FOLDER + "/quiz_results.json";
inline const std::string WORDS_FILE = "premium_words.json";

// Where the files that ship with the program lie; the working directory unless set.
void set_resource_folder(const std::filesystem::path& folder);
std::string get_resource_path(const std::string& filename);

// Creates the data folder when nothing of that name exists. Throws StudyError.
void ensure_data_folder();

// The word list in file order. A missing or unusable file is logged and shown to
// the user, and gives an empty list.
WordList load_words();

// The saved position; 0 without a progress file, or when the file is damaged or
// cannot be read, which the user is told.
long long load_progress();
// Throws StudyError; the file on disk is then unchanged.
void save_progress(long long index);

// Appends one result entry. Throws StudyError; the file on disk is then unchanged.
// When another program keeps the results file locked, gives up after a few seconds.
void save_result(const WordRecord& word_data, bool correct);

// Puts back the end of the results file when a program ended part-way through a
// grade; run at program start. Failures are logged; the next access tries again.
void settle_results_file();

// The up to `limit` distinct words most recently answered wrong, newest miss first.
// Empty without a results file; throws StudyError when it cannot be read or is
// damaged.
WordList load_recent_incorrect_words(int limit = 20);

// "YYYY-MM-DDTHH:MM:SS" plus ".ffffff" unless the microseconds are zero.
std::string format_timestamp(const std::tm& local, long microseconds);
// The local time at `seconds` since the epoch and `microseconds` past them.
std::string local_timestamp(std::time_t seconds, long microseconds);
std::string local_timestamp_now();
// Replaces the clock that stamps result entries (tests fix it); returns the old one.
std::function<std::string()> set_clock(std::function<std::string()> clock);

} // namespace data_manager
