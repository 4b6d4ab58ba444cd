/*
 * Speaks a dictation card's word and keeps the slow button and the no-sound line in step with the
 * card and the engine. ask() stores the word and sets shown_, which the shortcut and the engine's
 * status signal consult later. checked() puts away only the button, while hide() clears shown_
 * too, so that later status changes leave the line hidden.
 */
#include "listening_card.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "speech_text.h"
#include "widget_style.h"

namespace pelmora::quiz {

QString no_sound_text() {
    return QStringLiteral("音声が使えないため、今回は聞き取り（🎧）のカードを出題しません。");
}

QString no_sound_card_text() {
    return QStringLiteral(
        "音声が使えないため、単語を再生できません。音声が戻ったら 🔊 で聞けます。");
}

ListeningCard::ListeningCard(QWidget* parent, QVBoxLayout* layout, speech::SpeechEngine& engine)
    : QObject(parent), engine_(engine) {
    slow_btn = new QPushButton(QStringLiteral("🔊 ゆっくり"), parent);
    slow_btn->setObjectName(QStringLiteral("speak_slow_btn"));
    slow_btn->setToolTip(QStringLiteral("単語をゆっくり聞く（Shift+P）"));
    slow_btn->setAccessibleName(QStringLiteral("単語をゆっくり聞く"));
    // Tab reaches the button but a click does not take the focus, so the cursor stays where the
    // learner is typing.
    slow_btn->setFocusPolicy(Qt::TabFocus);
    theme::set_font(slow_btn, 10);
    sound_label = new QLabel(parent);
    sound_label->setObjectName(QStringLiteral("sound_label"));
    sound_label->setTextFormat(Qt::PlainText);
    sound_label->setWordWrap(true);
    theme::set_font(sound_label, 11);
    sound_label->hide();
    layout->addWidget(slow_btn, 0, Qt::AlignHCenter);
    layout->addWidget(sound_label);
    connect(slow_btn, &QPushButton::clicked, this,
            [this] { speak(speech::SpeechEngine::Pace::Slow); });
    auto* slow_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_P), parent->window());
    slow_key->setAutoRepeat(false);
    connect(slow_key, &QShortcut::activated, this, [this] {
        // The shortcut belongs to the whole window and stays when another kind of card shows, so
        // this keeps the old word from being spoken. checked() leaves shown_ set, so the slow word
        // is still let through after the answer.
        if (shown_)
            speak(speech::SpeechEngine::Pace::Slow);
    });
    connect(&engine_, &speech::SpeechEngine::status_changed, this, [this] { show_sound(); });
}

void ListeningCard::ask(const records::Word& card) {
    word_ = QString::fromStdString(speech::speech_text::spoken_text(
        card, speech::speech_text::CardStep::Presented, speech::speech_text::Part::Word));
    // Set before show_sound(), which keeps the line hidden while shown_ is false.
    shown_ = true;
    slow_btn->show();
    show_sound();
    speak(speech::SpeechEngine::Pace::Normal);
}

void ListeningCard::speak(speech::SpeechEngine::Pace pace) {
    // Asked even while the sound is out: playing it is how the engine finds it back.
    if (!word_.isEmpty())
        engine_.say(word_, pace);
}

void ListeningCard::show_sound() {
    const bool silent = shown_ && (engine_.status() == speech::SpeechEngine::Status::NoOutput ||
                                   engine_.status() == speech::SpeechEngine::Status::NoVoice);
    sound_label->setText(no_sound_card_text());
    sound_label->setVisible(silent);
}

void ListeningCard::checked() {
    slow_btn->hide();
}

void ListeningCard::hide() {
    shown_ = false;
    slow_btn->hide();
    sound_label->hide();
}

} // namespace pelmora::quiz
