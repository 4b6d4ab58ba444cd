#pragma once
// Shared by the tests: a temporary working directory, whole-file reads and writes,
// and a recorder in place of the message boxes.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "notices.h"
#include "records.h"

namespace test_support {

// Makes a fresh temporary directory the working directory for its lifetime.
class TempWorkDir {
public:
    TempWorkDir() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~TempWorkDir() { QDir::setCurrent(old_); }
    std::filesystem::path path() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
    QString old_;

public:
    // The record files on the program's own paths, which resolve here.
    records::Records records;
};

// Options whose clock stamps every answer with `stamp`.
inline records::RecordOptions stamped(std::string stamp) {
    return {.clock = [stamp = std::move(stamp)] {
        return stamp;
    }};
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Notice {
    notices::Kind kind;
    std::string title;
    std::string text;
};

// Records every notice instead of showing it, for its lifetime. `on_notice` runs
// while the "box" is up, for tests that look at the window at that moment.
class NoticeRecorder {
public:
    NoticeRecorder() {
        old_ = notices::set_handler(
            [this](notices::Kind kind, const std::string& title, const std::string& text) {
                shown.push_back({kind, title, text});
                if (on_notice)
                    on_notice(shown.back());
            });
    }
    ~NoticeRecorder() { notices::set_handler(std::move(old_)); }
    std::vector<Notice> shown;
    std::function<void(const Notice&)> on_notice;

private:
    notices::Handler old_;
};

} // namespace test_support
