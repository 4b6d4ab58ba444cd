#pragma once
// English speech for the cards, offline: Flite's "slt" voice turns the text into
// samples and PulseAudio plays them. Both run on a worker thread of the engine's
// own, so a window never waits for either; a new text cuts off the one before.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <QObject>
#include <QString>

class SpeechEngine : public QObject {
    Q_OBJECT

public:
    enum class Status {
        Starting, // looking for the voice and an audio output
        Ready,
        NoVoice,  // the speech synthesiser could not be set up
        NoOutput, // no audio output could be opened
    };

    // The program's one engine, made on first use and deleted with the application.
    static SpeechEngine& instance();

    Status status() const { return status_; }
    // Speaks `text`, cutting off whatever is still being spoken.
    void say(const QString& text);
    // Looks for an audio output again, when there was none the last time.
    void recheck();

signals:
    void status_changed(SpeechEngine::Status status);
    // The last text asked for has been played out, or could not be.
    void finished();

private:
    explicit SpeechEngine(QObject* parent);
    ~SpeechEngine() override;

    void run();
    bool probe_output();
    // Plays `text` unless a newer request or the end comes first; false when the
    // audio output failed.
    bool speak(const std::string& text, std::uint64_t generation);
    bool cancelled(std::uint64_t generation) const;
    void post_status(Status status);
    void post_finished(std::uint64_t generation);

    Status status_ = Status::Starting;
    std::uint64_t asked_ = 0; // generation of the last say, on the window's thread

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool has_pending_ = false;
    bool probe_wanted_ = false;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> quit_{false};
    std::thread worker_;
};
