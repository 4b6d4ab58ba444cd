#include "record_texts.h"

#include "error_log.h"
#include "notices.h"

namespace pelmora::messages::record_texts {

namespace {

using Kind = records::RecordError::Kind;

const char* usual_text(Kind kind) {
    switch (kind) {
    case Kind::FolderNotCreated:
        return MSG_FOLDER;
    case Kind::ResultNotSaved:
        return MSG_RESULT_NOT_SAVED;
    case Kind::ResultsBusy:
        return MSG_RESULTS_BUSY;
    case Kind::ProgressNotSaved:
        return MSG_PROGRESS_NOT_SAVED;
    case Kind::ProgressNoFolder:
        return MSG_PROGRESS_NO_FOLDER;
    case Kind::ProgressUnreadable:
        return MSG_PROGRESS_UNREADABLE;
    case Kind::NoDate:
        return MSG_NO_DATE;
    default:
        return MSG_RESULTS_UNREADABLE;
    }
}

// A results log that does not parse: which file, where reading stopped, and that it
// stays as it is, so that the learner can mend it in an editor.
std::string damaged_text(const records::RecordError& e) {
    std::string text = e.kind() == Kind::ResultNotSaved ? "解答を記録できませんでした。"
                                                        : "学習記録を読み込めませんでした。";
    text += "学習記録 " + e.damaged_file() + " は";
    if (e.line() != 0)
        text += " " + std::to_string(e.line()) + " 行 " + std::to_string(e.column()) +
                " 文字目で読み込みが止まりました（JSON として正しくありません）。";
    else
        text += " JSON として正しくないため、読み込めませんでした。";
    text += MSG_LOG_LEFT_AS_IT_IS;
    return text;
}

} // namespace

std::string user_text(const records::RecordError& e) {
    const std::string& file = e.file();
    switch (e.kind()) {
    case Kind::WordsMissing:
        return file + " が見つかりません。";
    case Kind::WordsUnreadable:
        return file + " を読み込めませんでした。";
    case Kind::WordsNotJson:
        return file + " は JSON として読めません。";
    case Kind::WordsNotList:
        return file + " は単語の一覧（JSON の配列）ではありません。";
    case Kind::WordInvalid:
        return file + " の " + std::to_string(e.item()) + " 番目の単語の \"" + e.field() +
               "\" がないか、正しくありません。";
    default:
        break;
    }
    if (!e.damaged_file().empty())
        return damaged_text(e);
    if (!file.empty())
        return file + " が通常のファイルではないため、" + usual_text(e.kind());
    return usual_text(e.kind());
}

} // namespace pelmora::messages::record_texts

namespace pelmora::messages {

void report_failure(const records::RecordError& error) {
    platform::error_log::error(error.what());
    messages::notices::error("エラー", messages::record_texts::user_text(error));
}

} // namespace pelmora::messages
