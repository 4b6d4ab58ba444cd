#include "error_log.h"

#include <cstdio>

namespace pelmora::platform::error_log {

namespace {
void write(const char* level, const std::string& message) {
    const std::string line = std::string(level) + ":root:" + message + "\n";
    // A log that cannot be written must not stop the caller.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
} // namespace

void error(const std::string& message) {
    write("ERROR", message);
}
void warning(const std::string& message) {
    write("WARNING", message);
}

} // namespace pelmora::platform::error_log
