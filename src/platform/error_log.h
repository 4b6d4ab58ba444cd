#pragma once
// The error log: one line per message on standard error, "LEVEL:root:message".

#include <string>

namespace error_log {

void error(const std::string& message);
void warning(const std::string& message);

} // namespace error_log
