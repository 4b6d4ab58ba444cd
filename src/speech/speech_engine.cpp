#include "speech_engine.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>

#include <pulse/error.h>
#include <pulse/simple.h>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
void unregister_cmu_us_slt(cst_voice* voice);
}

namespace {

// Samples go out in pieces this long, so a newer request cuts in quickly.
constexpr int CHUNK_MS = 40;
// The server holds this much ahead of what is heard: short, so that a cut-off or
// the end of a text is not held up by a long queue.
constexpr int BUFFER_MS = 120;

pa_sample_spec spec_for(int rate) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(rate);
    spec.channels = 1;
    return spec;
}

pa_simple* open_output(int rate) {
    const pa_sample_spec spec = spec_for(rate);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(BUFFER_MS * 1000, &spec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    return pa_simple_new(nullptr, "Pelmora", PA_STREAM_PLAYBACK, nullptr, "pronunciation", &spec,
                         nullptr, &attr, &error);
}

// The voice's own rate; Flite's slt voice speaks at 16 kHz.
constexpr int VOICE_RATE = 16000;

cst_voice* voice = nullptr; // touched only by the worker thread

} // namespace

SpeechEngine& SpeechEngine::instance() {
    static QPointer<SpeechEngine> engine;
    if (!engine)
        engine = new SpeechEngine(QCoreApplication::instance());
    return *engine;
}

SpeechEngine::SpeechEngine(QObject* parent) : QObject(parent) {
    worker_ = std::thread([this] { run(); });
}

SpeechEngine::~SpeechEngine() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SpeechEngine::say(const QString& text) {
    {
        std::lock_guard lock(mutex_);
        pending_ = text.toStdString();
        has_pending_ = true;
        asked_ = ++generation_;
    }
    wake_.notify_one();
}

void SpeechEngine::recheck() {
    if (status_ != Status::NoOutput)
        return;
    {
        std::lock_guard lock(mutex_);
        probe_wanted_ = true;
    }
    wake_.notify_one();
}

void SpeechEngine::run() {
    flite_init();
    voice = register_cmu_us_slt(nullptr);
    if (!voice)
        post_status(Status::NoVoice);
    else
        post_status(probe_output() ? Status::Ready : Status::NoOutput);
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return quit_ || has_pending_ || probe_wanted_; });
        if (quit_)
            break;
        if (probe_wanted_ && !has_pending_) {
            probe_wanted_ = false;
            lock.unlock();
            if (voice)
                post_status(probe_output() ? Status::Ready : Status::NoOutput);
            continue;
        }
        const std::string text = std::move(pending_);
        has_pending_ = false;
        probe_wanted_ = false;
        const std::uint64_t generation = generation_;
        lock.unlock();
        if (voice) {
            const bool played = speak(text, generation);
            post_status(played ? Status::Ready : Status::NoOutput);
        }
        post_finished(generation);
    }
    if (voice) {
        unregister_cmu_us_slt(voice);
        voice = nullptr;
    }
}

bool SpeechEngine::probe_output() {
    pa_simple* out = open_output(VOICE_RATE);
    if (!out)
        return false;
    pa_simple_free(out);
    return true;
}

bool SpeechEngine::cancelled(std::uint64_t generation) const {
    return quit_ || generation_ != generation;
}

bool SpeechEngine::speak(const std::string& text, std::uint64_t generation) {
    cst_wave* wave = flite_text_to_wave(text.c_str(), voice);
    if (!wave)
        return true; // nothing to say is no fault of the output
    bool ok = true;
    if (!cancelled(generation) && wave->num_samples > 0) {
        pa_simple* out = open_output(wave->sample_rate);
        if (!out) {
            ok = false;
        } else {
            const int chunk = std::max(1, wave->sample_rate * CHUNK_MS / 1000);
            int error = 0;
            for (int at = 0; at < wave->num_samples; at += chunk) {
                if (cancelled(generation)) {
                    pa_simple_flush(out, &error);
                    break;
                }
                const int n = std::min(chunk, wave->num_samples - at);
                if (pa_simple_write(out, wave->samples + at, sizeof(short) * std::size_t(n),
                                    &error) < 0) {
                    ok = false;
                    break;
                }
            }
            if (ok && !cancelled(generation))
                ok = pa_simple_drain(out, &error) >= 0;
            pa_simple_free(out);
        }
    }
    delete_wave(wave);
    return ok;
}

void SpeechEngine::post_status(Status status) {
    if (quit_)
        return; // the engine is going: nobody is left to tell
    QMetaObject::invokeMethod(
        this,
        [this, status] {
            if (status_ == status)
                return;
            status_ = status;
            emit status_changed(status);
        },
        Qt::QueuedConnection);
}

void SpeechEngine::post_finished(std::uint64_t generation) {
    if (quit_)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == asked_)
                emit finished();
        },
        Qt::QueuedConnection);
}
