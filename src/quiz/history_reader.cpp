#include "history_reader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace pelmora::quiz {

namespace history_reader {

namespace {

int waiting_reads = 0; // touched on the window's thread only

} // namespace

int pending() {
    return waiting_reads;
}

namespace detail {

QThreadPool& reader() {
    // Made at the first read and deleted with the application, which waits for a read
    // still running; its window is gone by then, so the read stops within a piece.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("Pelmora history reader"));
        // One read at a time: two at once would hold two histories in memory.
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
    }
    return *pool;
}

Waiting::Waiting(QObject* context, Busy busy)
    : QObject(context), busy_(std::move(busy)), stop_(std::make_shared<std::atomic<bool>>(false)) {
    ++waiting_reads;
    if (busy_)
        QTimer::singleShot(BUSY_AFTER, this, [this] {
            if (finished_)
                return;
            shown_ = true;
            busy_(true);
        });
}

Waiting::~Waiting() {
    stop_->store(true);
    stop_source_.request_stop();
    if (!finished_)
        --waiting_reads;
}

void Waiting::finish() {
    if (finished_)
        return;
    finished_ = true;
    --waiting_reads;
    if (shown_)
        busy_(false);
}

} // namespace detail

} // namespace history_reader

} // namespace pelmora::quiz
