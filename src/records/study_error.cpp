/*
 * Writes the error's detail to the log, then shows its user sentence.
 */
#include "study_error.h"

#include "error_log.h"
#include "notices.h"

void report_failure(const StudyError& error) {
    error_log::error(error.what());
    notices::error("エラー", error.user_message());
}
