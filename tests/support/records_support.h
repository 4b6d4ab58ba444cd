#pragma once
// The record files in a test: a temporary working directory with a Records on the
// program's own paths there, a clock that stamps answers with a fixed time or one
// that can be moved, and the log's entries (log_entries.h). For
// the tests of the record files and of the study sessions; nothing above them.

#include <string>
#include <utility>

#include "files.h"
#include "log_entries.h"
#include "records.h"

namespace pelmora::test_support {

// A fresh temporary working directory for its lifetime.
class TempWorkDir : public TempDir {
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

// The record files of the working directory, with a clock that stands at `now` until
// moved. Not copied: the clock reads this object's own `now`.
struct ClockedRecords {
    explicit ClockedRecords(std::string at = {}) : now(std::move(at)) {}
    ClockedRecords(const ClockedRecords&) = delete;
    ClockedRecords& operator=(const ClockedRecords&) = delete;
    void set(std::string at) { now = std::move(at); }

    std::string now;
    records::Records records{{}, {.clock = [this] {
                                 return now;
                             }}};
};

// The failure "the results file cannot be read": its kind, about no file in
// particular (whose message would name it instead).
inline bool results_unreadable(const records::RecordError& e) {
    return e.kind() == records::RecordError::Kind::ResultsUnreadable && e.file().empty();
}

} // namespace pelmora::test_support
