#pragma once
// What the user is told when a record call fails: one Japanese sentence for each
// kind of failure, each written once.

#include <string>

#include "record_error.h"

namespace pelmora::messages::record_texts {

inline const char* const MSG_FOLDER = "データフォルダ Pelmora_data を作成できませんでした。";
inline const char* const MSG_RESULT_NOT_SAVED =
    "解答を記録できませんでした（これまでの記録はそのまま残っています）。";
inline const char* const MSG_RESULTS_BUSY =
    "ほかのプログラムが学習記録を書き込み中のため、解答を記録できませんでした。";
inline const char* const MSG_PROGRESS_NOT_SAVED =
    "進捗（学習の位置）を保存できませんでした。解答の記録はそのまま残っています。";
inline const char* const MSG_PROGRESS_NO_FOLDER =
    "Pelmora_data がフォルダではないため、進捗（学習の位置）を保存できませんでした。";
inline const char* const MSG_PROGRESS_UNREADABLE =
    "保存された進捗（Pelmora_data/progress.json）を読み込めなかったため、最初の問題から始めます。";
inline const char* const MSG_RESULTS_UNREADABLE =
    "学習記録を読み込めませんでした（記録ファイルは変更していません）。";
// Ends the text for a results log that does not parse.
inline const char* const MSG_LOG_LEFT_AS_IT_IS = "ファイルは変更せず、そのまま残しています。";
// The clock gives no date: nothing can be said to be due today.
inline const char* const MSG_NO_DATE =
    "今日の日付を時計から読み取れないため、今日の復習を数えられません。";

// The sentence the user sees for `error`. Where something else stands in place of
// one of the program's own files (a link, a folder, a pipe), that file is named
// first. A results log that does not parse is named with the line and column where
// reading stopped.
std::string user_text(const records::RecordError& error);

} // namespace pelmora::messages::record_texts

namespace pelmora::messages {

// Tells the user and the error log that an operation failed; what is on disk stays.
void report_failure(const records::RecordError& error);

} // namespace pelmora::messages
