#pragma once
// What the study record files share inside the core and show no caller: the texts
// the user is shown when one of them fails, each written once, the clock that
// stamps result entries, and reading the results file for review and the tally.

#include <string>

#include "results_reader.h"

namespace data_manager {

inline const char* const MSG_FOLDER = "データフォルダ Pelmora_data を作成できませんでした。";
inline const char* const MSG_RESULT_NOT_SAVED =
    "解答を記録できませんでした（これまでの記録はそのまま残っています）。";
inline const char* const MSG_PROGRESS_NOT_SAVED =
    "進捗を保存できませんでした（保存済みの進捗はそのまま残っています）。";
inline const char* const MSG_RESULTS_UNREADABLE =
    "学習記録を読み込めませんでした（記録ファイルは変更していません）。";

// The timestamp for a new result entry, from the clock set_clock installed.
std::string stamp_now();

// Reads the results file into `log` with its entries. False when there is none;
// throws StudyError (MSG_RESULTS_UNREADABLE) when it cannot be read, is not JSON or
// does not hold an array. Creates nothing.
bool read_results_log(ResultsLog& log);

} // namespace data_manager
