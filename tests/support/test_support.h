#pragma once
// Shared by the tests above the record files: the temporary working directory and
// file helpers, and a recorder in place of the message boxes.

#include <functional>
#include <string>
#include <vector>

#include "notices.h"
#include "records_support.h"

namespace pelmora::test_support {

struct Notice {
    messages::notices::Kind kind;
    std::string title;
    std::string text;
};

// Records every notice instead of showing it, for its lifetime. `on_notice` runs
// while the "box" is up, for tests that look at the window at that moment.
class NoticeRecorder {
public:
    NoticeRecorder() {
        old_ = messages::notices::set_handler([this](messages::notices::Kind kind,
                                                     const std::string& title,
                                                     const std::string& text) {
            shown.push_back({kind, title, text});
            if (on_notice)
                on_notice(shown.back());
        });
    }
    ~NoticeRecorder() { messages::notices::set_handler(std::move(old_)); }
    std::vector<Notice> shown;
    std::function<void(const Notice&)> on_notice;

private:
    messages::notices::Handler old_;
};

} // namespace pelmora::test_support
