#include "speech_engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>

#include <pulse/error.h>
#include <pulse/simple.h>

#include "speech_text.h"

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
void unregister_cmu_us_slt(cst_voice* voice);
}

namespace pelmora::speech {

namespace {

// Flite and the PulseAudio client are loaded once the event loop runs, not
// with the program: with the twenty-odd libraries they bring (audio codecs among
// them), they cost a starting program more than the first card's own work. The calls
// the engine makes, found in them by name.
struct Libraries {
    decltype(&::flite_init) flite_init = nullptr;
    decltype(&::register_cmu_us_slt) register_cmu_us_slt = nullptr;
    decltype(&::unregister_cmu_us_slt) unregister_cmu_us_slt = nullptr;
    decltype(&::flite_text_to_wave) flite_text_to_wave = nullptr;
    decltype(&::delete_wave) delete_wave = nullptr;
    decltype(&::feat_set_float) feat_set_float = nullptr;
    decltype(&::pa_simple_new) pa_simple_new = nullptr;
    decltype(&::pa_simple_free) pa_simple_free = nullptr;
    decltype(&::pa_simple_write) pa_simple_write = nullptr;
    decltype(&::pa_simple_drain) pa_simple_drain = nullptr;
    decltype(&::pa_simple_flush) pa_simple_flush = nullptr;
    decltype(&::pa_usec_to_bytes) pa_usec_to_bytes = nullptr;

    // Whether the voice, and the audio output client, could be loaded. Libraries
    // loaded stay loaded for the rest of the program.
    bool voice = false;
    bool output = false;

    void load() {
        // A library's calls are found in it and in the libraries it brings.
        if (void* flite = ::dlopen("libflite_cmu_us_slt.so.1", RTLD_NOW | RTLD_LOCAL))
            voice = find(flite, "flite_init", flite_init) &&
                    find(flite, "register_cmu_us_slt", register_cmu_us_slt) &&
                    find(flite, "unregister_cmu_us_slt", unregister_cmu_us_slt) &&
                    find(flite, "flite_text_to_wave", flite_text_to_wave) &&
                    find(flite, "delete_wave", delete_wave) &&
                    find(flite, "feat_set_float", feat_set_float);
        if (void* pulse = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL))
            output = find(pulse, "pa_simple_new", pa_simple_new) &&
                     find(pulse, "pa_simple_free", pa_simple_free) &&
                     find(pulse, "pa_simple_write", pa_simple_write) &&
                     find(pulse, "pa_simple_drain", pa_simple_drain) &&
                     find(pulse, "pa_simple_flush", pa_simple_flush) &&
                     find(pulse, "pa_usec_to_bytes", pa_usec_to_bytes);
    }

private:
    template <typename F> static bool find(void* library, const char* name, F& out) {
        out = reinterpret_cast<F>(::dlsym(library, name));
        return out != nullptr;
    }
};

// Loaded once, by the first engine as the event loop begins, before any worker uses
// them.
const Libraries& libraries() {
    static const Libraries loaded = [] {
        Libraries l;
        l.load();
        return l;
    }();
    return loaded;
}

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
    if (!libraries().output)
        return nullptr;
    const pa_sample_spec spec = spec_for(rate);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength =
        static_cast<std::uint32_t>(libraries().pa_usec_to_bytes(BUFFER_MS * 1000, &spec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    return libraries().pa_simple_new(nullptr, "Pelmora", PA_STREAM_PLAYBACK, nullptr,
                                     "pronunciation", &spec, nullptr, &attr, &error);
}

// The voice's own rate; Flite's slt voice speaks at 16 kHz.
constexpr int VOICE_RATE = 16000;
// A long text is made into sound this many bytes at a time (some tenths of a
// second of work each), so that a newer request or the end never waits long.
constexpr std::size_t PIECE_BYTES = 200;
// How long the window's thread lets the worker end on its own before leaving it
// behind: enough for an idle or playing worker, not for one the server holds up.
constexpr std::chrono::milliseconds LET_END{200};

// How much longer each sound lasts when spoken slowly.
constexpr float SLOW_STRETCH = 1.6f;

cst_voice* voice = nullptr; // touched only by the worker thread

} // namespace

struct SpeechEngine::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::string pending;
    bool pending_slow = false;
    bool has_pending = false;
    bool probe_wanted = false;
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> quit{false};
    SpeechEngine* engine = nullptr; // null once the engine is going
    bool started = false;           // the worker thread has been begun
    bool ended = false;             // the worker has given the voice back
    std::condition_variable ended_changed;

    bool cancelled(std::uint64_t g) const { return quit || generation != g; }

    // Hands `call` to the engine on its own thread, unless it is going.
    template <typename Call> void post(Call call) {
        std::lock_guard lock(mutex);
        if (engine)
            QMetaObject::invokeMethod(
                engine, [e = engine, call] { call(e); }, Qt::QueuedConnection);
    }
    void post_status(Status status) {
        post([status](SpeechEngine* e) { e->set_status(status); });
    }

    void run();
    bool probe_output();
    // Plays `text` unless a newer request or the end comes first; false when the
    // audio output failed.
    bool speak(const std::string& text, bool slow, std::uint64_t generation);
    bool play(pa_simple* out, const cst_wave* wave, std::uint64_t generation);
};

SpeechEngine::SpeechEngine(Output output, QObject* parent) : QObject(parent) {
    if (output != Output::Speakers) {
        status_ = output == Output::Silent ? Status::NoOutput : Status::Ready;
        return;
    }
    shared_ = std::make_shared<Shared>();
    shared_->engine = this;
    // Begun once the event loop runs, when the first card is built: loading the voice
    // and the audio client is work that card does not need, and on a busy machine it
    // would take the processor from it. The libraries are loaded here, on the window's
    // thread, never beside the window's own work: the constructors of the twenty-odd
    // libraries they bring are not all safe to run while that thread draws. Detached:
    // the thread holds what it needs, and the engine never has to wait for it.
    QTimer::singleShot(0, this, [this] {
        (void)libraries();
        std::lock_guard lock(shared_->mutex);
        shared_->started = true;
        std::thread([shared = shared_] { shared->run(); }).detach();
    });
}

SpeechEngine::~SpeechEngine() {
    if (!shared_)
        return;
    std::unique_lock lock(shared_->mutex);
    shared_->engine = nullptr;
    shared_->quit = true;
    shared_->wake.notify_one();
    // A worker that is idle or playing ends at once and gives its voice back; one
    // that waits on a stalled sound server is left to end with the process.
    if (shared_->started)
        shared_->ended_changed.wait_for(lock, LET_END, [this] { return shared_->ended; });
}

void SpeechEngine::say(const QString& text, Pace pace) {
    emit asked(text, pace);
    if (!shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending = text.toStdString();
        shared_->pending_slow = pace == Pace::Slow;
        shared_->has_pending = true;
        asked_ = ++shared_->generation;
    }
    shared_->wake.notify_one();
}

void SpeechEngine::recheck() {
    if (status_ != Status::NoOutput || !shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->probe_wanted = true;
    }
    shared_->wake.notify_one();
}

void SpeechEngine::set_status(Status status) {
    if (status_ == status)
        return;
    status_ = status;
    emit status_changed(status);
}

void SpeechEngine::report_finished(std::uint64_t generation) {
    if (generation == asked_)
        emit finished();
}

void SpeechEngine::Shared::run() {
    if (libraries().voice) {
        libraries().flite_init();
        voice = libraries().register_cmu_us_slt(nullptr);
    }
    if (!voice)
        post_status(Status::NoVoice);
    else
        post_status(probe_output() ? Status::Ready : Status::NoOutput);
    for (;;) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return quit || has_pending || probe_wanted; });
        if (quit)
            break;
        if (probe_wanted && !has_pending) {
            probe_wanted = false;
            lock.unlock();
            if (voice)
                post_status(probe_output() ? Status::Ready : Status::NoOutput);
            continue;
        }
        const std::string text = std::move(pending);
        const bool slow = pending_slow;
        has_pending = false;
        probe_wanted = false;
        const std::uint64_t g = generation;
        lock.unlock();
        if (voice) {
            const bool played = speak(text, slow, g);
            post_status(played ? Status::Ready : Status::NoOutput);
        }
        post([g](SpeechEngine* e) { e->report_finished(g); });
    }
    if (voice) {
        libraries().unregister_cmu_us_slt(voice);
        voice = nullptr;
    }
    std::lock_guard lock(mutex);
    ended = true;
    ended_changed.notify_all();
}

bool SpeechEngine::Shared::probe_output() {
    pa_simple* out = open_output(VOICE_RATE);
    if (!out)
        return false;
    libraries().pa_simple_free(out);
    return true;
}

bool SpeechEngine::Shared::speak(const std::string& text, bool slow, std::uint64_t generation) {
    // Each phone held longer: the same voice and pitch, slower.
    libraries().feat_set_float(voice->features, "duration_stretch", slow ? SLOW_STRETCH : 1.0f);
    pa_simple* out = nullptr;
    int rate = 0;
    bool ok = true;
    for (const std::string& piece : speech::speech_text::pieces(text, PIECE_BYTES)) {
        if (cancelled(generation))
            break;
        cst_wave* wave = libraries().flite_text_to_wave(piece.c_str(), voice);
        if (!wave)
            continue; // nothing to say is no fault of the output
        if (!cancelled(generation) && wave->num_samples > 0) {
            if (out && rate != wave->sample_rate) {
                int error = 0;
                libraries().pa_simple_drain(out, &error);
                libraries().pa_simple_free(out);
                out = nullptr;
            }
            if (!out) {
                out = open_output(wave->sample_rate);
                rate = wave->sample_rate;
            }
            ok = out && play(out, wave, generation);
        }
        libraries().delete_wave(wave);
        if (!ok)
            break;
    }
    if (out) {
        int error = 0;
        if (ok && !cancelled(generation))
            ok = libraries().pa_simple_drain(out, &error) >= 0;
        else
            libraries().pa_simple_flush(out, &error);
        libraries().pa_simple_free(out);
    }
    return ok;
}

bool SpeechEngine::Shared::play(pa_simple* out, const cst_wave* wave, std::uint64_t generation) {
    const int chunk = std::max(1, wave->sample_rate * CHUNK_MS / 1000);
    int error = 0;
    for (int at = 0; at < wave->num_samples && !cancelled(generation); at += chunk) {
        const int n = std::min(chunk, wave->num_samples - at);
        if (libraries().pa_simple_write(out, wave->samples + at, sizeof(short) * std::size_t(n),
                                        &error) < 0)
            return false;
    }
    return true;
}

} // namespace pelmora::speech
