#pragma once
// Whole reads of the results log, off the window's thread. The window takes a snapshot
// of the log (a moment's shared lock, on its own thread), and one thread of the
// program's own, the history reader, reads that snapshot with a parser of its own
// while the window goes on taking keys and painting. What the read gives comes back
// to the window's thread through a QFutureWatcher owned by the window: a window that
// has gone never gets it, and its read is told to stop.
//
// Only the window's thread and the history reader touch the record files: the
// window grades and takes snapshots; the reader reads the files a snapshot opened,
// and logs the grades that would have read the whole log on the window's thread
// (save), on a Records of its own that shares what the window's knows of the log.

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/qtconcurrenttask.h>

#include "record_error.h"
#include "records.h"

class QThreadPool;

namespace pelmora::quiz {

namespace history_reader {

// What a read gave: its value, or the failure that stopped it.
template <class T> struct Outcome {
    std::optional<T> value;
    std::optional<records::RecordError> failure;
};

// A read still running after this long shows that it is working.
inline constexpr std::chrono::milliseconds BUSY_AFTER{300};

// Called with true once a read has taken BUSY_AFTER, and with false when it ends.
using Busy = std::function<void(bool)>;

// Reads begun and not yet handed to their window (or dropped with it).
int pending();

// Where a job stands in the reader's queue: a job that comes first goes before every
// queued job that does not, and after the ones that do, in the order asked.
enum class Turn { InOrder, First };

namespace detail {

// The history reader: one thread, reads one at a time in the order asked.
QThreadPool& reader();

// One read's tie to the window that waits for it: a child of the window's object,
// so that it goes with the window and tells the read to stop.
class Waiting : public QObject {
public:
    Waiting(QObject* context, Busy busy);
    ~Waiting() override;
    std::shared_ptr<std::atomic<bool>> stop() const { return stop_; }
    // The same for work that is not a read of the log's text (a fit).
    std::stop_token stop_token() const { return stop_source_.get_token(); }
    // The read is over: the busy state, if shown, ends.
    void finish();

private:
    Busy busy_;
    bool shown_ = false;
    bool finished_ = false;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::stop_source stop_source_;
};

// Runs `job`, turning what it throws into a failure for the window.
template <class T, class Job> Outcome<T> run(Job& job, records::LogSnapshot& log) {
    try {
        return {job(log), std::nullopt};
    } catch (const records::RecordError& e) {
        return {std::nullopt, e};
    } catch (const records::ReadStopped&) {
        return {};
    } catch (const std::exception& e) {
        // Out of memory, for one: the history cannot be read this time.
        return {std::nullopt,
                records::RecordError(records::RecordError::Kind::ResultsUnreadable, e.what())};
    }
}

// Runs `work` on the history reader in its turn; `done` gets what it gave on
// `context`'s thread, unless `context` is gone by then. `work` is given the stop
// token of the window's tie and the flag its snapshot, if any, reads.
template <class T>
void start(QObject* context, std::function<Outcome<T>(std::stop_token)> work,
           std::function<void(Outcome<T>)> done, Busy busy, Turn turn,
           const std::shared_ptr<records::LogSnapshot>& snapshot = nullptr) {
    auto* waiting = new Waiting(context, std::move(busy));
    if (snapshot)
        snapshot->stop_when(waiting->stop());
    auto* watcher = new QFutureWatcher<Outcome<T>>(waiting);
    QObject::connect(watcher, &QFutureWatcherBase::finished, waiting,
                     [watcher, waiting, done = std::move(done)] {
                         Outcome<T> outcome = watcher->result();
                         waiting->finish();
                         waiting->deleteLater();
                         done(std::move(outcome));
                     });
    watcher->setFuture(QtConcurrent::task([stop = waiting->stop_token(), work = std::move(work)] {
                           return work(stop);
                       })
                           .onThreadPool(reader())
                           .withPriority(turn == Turn::First ? 1 : 0)
                           .spawn());
}

} // namespace detail

// Runs `job` on the history reader with no snapshot of the log, ahead of the reads
// queued in order (Turn::First); `done` gets what it gave on `context`'s thread,
// unless `context` is gone by then. The job itself goes on to its end whatever
// becomes of `context`: it is for a grade, which is never cut off, and holds what it
// needs itself.
template <class T>
void save(QObject* context, std::function<T()> job, std::function<void(Outcome<T>)> done) {
    detail::start<T>(
        context,
        std::function<Outcome<T>(std::stop_token)>([job = std::move(job)](std::stop_token) {
            try {
                return Outcome<T>{job(), std::nullopt};
            } catch (const records::RecordError& e) {
                return Outcome<T>{std::nullopt, e};
            } catch (const std::exception& e) {
                return Outcome<T>{
                    std::nullopt,
                    records::RecordError(records::RecordError::Kind::ResultNotSaved, e.what())};
            }
        }),
        std::move(done), {}, Turn::First);
}

// Takes a snapshot of the log of `records` now and runs `job(snapshot)` on the history
// reader; `done` gets its outcome on `context`'s thread, unless `context` is gone by
// then. A snapshot that cannot be taken gives its failure to `done` at once.
// The same for a job that also stops when `stop` asks it to: long work after the
// read, such as a fit.
// `turn`: Turn::First for a read that the grades saved on the reader must come
// after (the check that lets them append in place).
template <class T>
void read(QObject* context, records::Records& records,
          std::function<T(records::LogSnapshot&, std::stop_token)> job,
          std::function<void(Outcome<T>)> done, Busy busy = {}, Turn turn = Turn::InOrder) {
    std::shared_ptr<records::LogSnapshot> snapshot;
    try {
        snapshot = std::make_shared<records::LogSnapshot>(records.snapshot_log());
    } catch (const records::RecordError& e) {
        done({std::nullopt, e});
        return;
    }
    detail::start<T>(context,
                     std::function<Outcome<T>(std::stop_token)>(
                         [snapshot, job = std::move(job)](std::stop_token stop) {
                             auto stoppable = [&](records::LogSnapshot& log) {
                                 return job(log, stop);
                             };
                             return detail::run<T>(stoppable, *snapshot);
                         }),
                     std::move(done), std::move(busy), turn, snapshot);
}

template <class T>
void read(QObject* context, records::Records& records, std::function<T(records::LogSnapshot&)> job,
          std::function<void(Outcome<T>)> done, Busy busy = {}, Turn turn = Turn::InOrder) {
    read<T>(context, records,
            std::function<T(records::LogSnapshot&, std::stop_token)>(
                [job = std::move(job)](records::LogSnapshot& log, std::stop_token) {
                    return job(log);
                }),
            std::move(done), std::move(busy), turn);
}

} // namespace history_reader

} // namespace pelmora::quiz
