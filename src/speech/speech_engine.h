#pragma once
// English speech for the cards, offline: Flite's "slt" voice turns the text into
// samples and PulseAudio plays them. Both run on a worker thread of the engine's
// own, so a window never waits for either, not even to end; a new text cuts off
// the one before.

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

namespace pelmora::speech {

class SpeechEngine : public QObject {
    Q_OBJECT

public:
    enum class Status {
        Starting, // looking for the voice and an audio output
        Ready,
        NoVoice,  // the speech synthesiser could not be set up
        NoOutput, // no audio output could be opened
    };

    // Where the speech goes: the voice and the audio output, or nowhere (for a window
    // that is not to be heard, such as one a test builds). Recorded goes nowhere
    // either but says it is ready, so that a window test sees what a ready window
    // asks to be heard (`asked`).
    enum class Output { Speakers, Silent, Recorded };

    // The program makes one and hands it to its windows. A silent engine starts no
    // worker and says it has no output; a recorded one starts none and is ready.
    explicit SpeechEngine(Output output = Output::Speakers, QObject* parent = nullptr);
    ~SpeechEngine() override;

    // How fast a text is spoken: as the voice speaks, or slower, for a learner
    // writing down what is heard.
    enum class Pace { Normal, Slow };

    Status status() const { return status_; }
    // Speaks `text`, cutting off whatever is still being spoken.
    void say(const QString& text, Pace pace = Pace::Normal);
    // Looks for an audio output again, when there was none the last time.
    void recheck();

signals:
    void status_changed(SpeechEngine::Status status);
    // A text was asked for, silent engine or not: what a window asked to be heard.
    void asked(const QString& text, SpeechEngine::Pace pace);
    // The last text asked for has been played out, or could not be.
    void finished();

private:
    // What the worker thread shares with the engine. The worker holds it too, so
    // the engine can go without waiting for a worker held up by the sound server.
    struct Shared;

    void set_status(Status status);
    void report_finished(std::uint64_t generation);

    Status status_ = Status::Starting;
    std::uint64_t asked_ = 0; // generation of the last say, on the window's thread
    std::shared_ptr<Shared> shared_;
};

} // namespace pelmora::speech
