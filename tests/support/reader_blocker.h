#pragma once
// A read that holds the history reader busy, for the window tests of what waits
// behind it.

#include <future>

#include <QObject>

#include "history_reader.h"
#include "records.h"

namespace pelmora::test_support {

// Holds the history reader busy until released (at the latest when it goes), so that
// the reads a window asks for wait behind it.
class Blocker {
public:
    explicit Blocker(records::Records& records) {
        std::shared_future<void> go = go_.get_future().share();
        quiz::history_reader::read<int>(
            &context_, records,
            [go](records::LogSnapshot&) {
                go.wait();
                return 0;
            },
            [](quiz::history_reader::Outcome<int>) {});
    }
    ~Blocker() { release(); }
    void release() {
        if (!released_)
            go_.set_value();
        released_ = true;
    }

private:
    QObject context_;
    std::promise<void> go_;
    bool released_ = false;
};

} // namespace pelmora::test_support
