#include "data_manager.h"

#include "error_log.h"
#include "notices.h"
#include "record_texts.h"

namespace pelmora::messages::data_manager {

using Kind = records::RecordError::Kind;

WordList load_words(const records::Records& records) {
    try {
        return records.load_words();
    } catch (const records::RecordError& e) {
        // Only a failure to read has a detail of its own; the others say it all.
        if (e.kind() == Kind::WordsUnreadable)
            platform::error_log::error(e.what());
        const std::string message = messages::record_texts::user_text(e);
        platform::error_log::error(message);
        messages::notices::error("エラー", message);
        return {};
    }
}

long long load_progress(const records::Records& records) {
    try {
        return records.load_progress();
    } catch (const records::RecordError& e) {
        if (e.kind() != Kind::ProgressUnreadable)
            throw;
        // A progress file that cannot be used is not a silent restart: the next grade
        // replaces the position it held.
        platform::error_log::warning(std::string(e.what()) + "; starting from the first word");
        messages::notices::info("お知らせ", messages::record_texts::MSG_PROGRESS_UNREADABLE);
        return 0;
    }
}

} // namespace pelmora::messages::data_manager
