#pragma once
// Modal messages to the user. The program installs a handler that shows a real
// message box and returns when the user has closed it; tests install a recorder.

#include <functional>
#include <string>

namespace pelmora::messages::notices {

enum class Kind { Information, Error };

using Handler = std::function<void(Kind, const std::string& title, const std::string& text)>;

// Installs `handler` and returns the one it replaces.
Handler set_handler(Handler handler);

void info(const std::string& title, const std::string& text);
void error(const std::string& title, const std::string& text);

} // namespace pelmora::messages::notices
