#pragma once
// What a dictation card (🎧) adds to the typed card's field: the word spoken as the
// card shows, a button (and Shift+P) that speaks it slower, and one line when the
// sound cannot be played. Made only when a dictation card first shows.

#include <QObject>
#include <QString>

#include "speech_engine.h"
#include "word.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pelmora::quiz {

class ListeningCard : public QObject {
    Q_OBJECT

public:
    // Its widgets go at the end of `layout`, in `parent`; it speaks through `engine`,
    // which must outlive it.
    ListeningCard(QWidget* parent, QVBoxLayout* layout, speech::SpeechEngine& engine);

    // A new card: its word is spoken at once.
    void ask(const records::Word& card);
    // Speaks the card's word again, slowly or not.
    void speak(speech::SpeechEngine::Pace pace);
    // After the check the word is shown, and 🔊 in the corner speaks it: the slow
    // button gives its room to the answer.
    void checked();
    // Another kind of card is on show.
    void hide();
    // Whether a dictation card is on show.
    bool shown() const { return shown_; }

    QPushButton* slow_btn;
    QLabel* sound_label;

private:
    void show_sound();

    speech::SpeechEngine& engine_;
    QString word_;
    bool shown_ = false;
};

// The line a due review shows when it left the dictation cards out for want of
// sound, and the one a dictation card shows while its word cannot be played.
QString no_sound_text();
QString no_sound_card_text();

} // namespace pelmora::quiz
