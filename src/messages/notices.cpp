#include "notices.h"

#include <utility>

namespace pelmora::messages::notices {

namespace {
Handler& current() {
    static Handler handler;
    return handler;
}
void show(Kind kind, const std::string& title, const std::string& text) {
    if (current())
        current()(kind, title, text);
}
} // namespace

Handler set_handler(Handler handler) {
    return std::exchange(current(), std::move(handler));
}

void info(const std::string& title, const std::string& text) {
    show(Kind::Information, title, text);
}
void error(const std::string& title, const std::string& text) {
    show(Kind::Error, title, text);
}

} // namespace pelmora::messages::notices
