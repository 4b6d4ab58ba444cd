#pragma once

#include <stdexcept>
#include <string>

// A study record operation that could not be carried out. `what()` is the detail
// for the error log; `user_message()` is the one Japanese sentence the user sees.
class StudyError : public std::runtime_error {
public:
    StudyError(std::string user_message, const std::string& detail)
        : std::runtime_error(detail), user_message_(std::move(user_message)) {}

    const std::string& user_message() const { return user_message_; }

private:
    std::string user_message_;
};

// Tells the user and the error log that an operation failed; what is on disk stays.
void report_failure(const StudyError& error);
