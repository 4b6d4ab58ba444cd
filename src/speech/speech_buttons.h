#pragma once
// The pronunciation buttons of a flashcard window: one speaks the card's word (key
// P), one its example sentence once the answer is shown (key E). They sit in the
// window's top-right corner, outside the packed layout, so nothing of the card
// moves; with no voice or no audio output they are disabled and say why.

#include <QObject>
#include <QString>

#include "speech_text.h"

class QPushButton;
class QWidget;

namespace pelmora::speech {

class SpeechEngine;

class SpeechButtons : public QObject {
    Q_OBJECT

public:
    // Speaks through `engine`, which must outlive the buttons.
    SpeechButtons(QWidget* root, SpeechEngine& engine);

    // The card on screen and the step it is at.
    void show_card(const records::Word& word, speech::speech_text::CardStep step);

    QPushButton* word_btn;
    QPushButton* example_btn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void update_buttons();
    void speak(speech::speech_text::Part part);
    QString text_for(speech::speech_text::Part part) const;

    QWidget* root_;
    SpeechEngine& engine_;
    records::Word word_;
    speech::speech_text::CardStep step_ = speech::speech_text::CardStep::None;
};

} // namespace pelmora::speech
