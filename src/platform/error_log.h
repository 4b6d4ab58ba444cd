#pragma once
// The error log: one line per message on standard error, "LEVEL:root:message".

#include <string>

namespace pelmora::platform::error_log {

void error(const std::string& message);
void warning(const std::string& message);

} // namespace pelmora::platform::error_log
