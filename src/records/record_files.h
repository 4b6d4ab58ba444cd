#pragma once
// What the study record files share inside the core and show no caller: the texts
// the user is shown when one of them fails, each written once, the clock that
// stamps result entries, and reading the results file for review and the tally.

#include <string>

#include "data_manager.h"
#include "results_reader.h"

namespace data_manager {

// Taken by every write to the data folder, so that no running program sees a
// temporary file of another one's write as stale.
inline const std::string LOCK_FILE = DATA_FOLDER + "/.quiz_results.lock";

inline const char* const MSG_FOLDER = "データフォルダ Pelmora_data を作成できませんでした。";
inline const char* const MSG_RESULT_NOT_SAVED =
    "解答を記録できませんでした（これまでの記録はそのまま残っています）。";
inline const char* const MSG_RESULTS_BUSY =
    "ほかのプログラムが学習記録を書き込み中のため、解答を記録できませんでした。";
inline const char* const MSG_PROGRESS_NOT_SAVED =
    "進捗（学習の位置）を保存できませんでした。解答の記録はそのまま残っています。";
inline const char* const MSG_PROGRESS_UNREADABLE =
    "保存された進捗（Pelmora_data/progress.json）を読み込めなかったため、最初の問題から始めます。";
inline const char* const MSG_RESULTS_UNREADABLE =
    "学習記録を読み込めませんでした（記録ファイルは変更していません）。";

// The sentence for a failure because something else stands where one of the
// program's own files in the data folder belongs (a link, a folder, a pipe): that
// file named, then `message`, the failure's usual sentence.
inline std::string not_plain_file_message(const std::string& file, const char* message) {
    return file + " が通常のファイルではないため、" + message;
}

// The timestamp for a new result entry, from the clock set_clock installed.
std::string stamp_now();

// Reads the results file into `log` with its entries. False when there is none;
// throws StudyError (MSG_RESULTS_UNREADABLE) when it cannot be read, is not JSON or
// does not hold an array. Creates nothing.
bool read_results_log(ResultsLog& log);

// Every grade rewrites the whole results file, as before appends in place; for the
// benchmark and the tests that compare the two.
void set_whole_file_writes(bool on);

// As at a program's start: the next grade checks the results file whole before it
// appends. For the benchmark of a program's first grade.
void forget_known_results_file();

} // namespace data_manager
