/*
 * Lays two speech buttons over a window and keeps them in step with the card and the engine.
 * show_card stores the word and step, from which text_for works out what each button would say; an
 * empty text disables the button. New cards and status changes both end in update_buttons, and a
 * resize of the window ends in place(). Mouse and keys share one path, through the button's click
 * to speak().
 */
#include "speech_buttons.h"

#include <algorithm>

#include <QEvent>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "speech_engine.h"
#include "widget_style.h"

namespace pelmora::speech {

using speech::speech_text::CardStep;
using speech::speech_text::Part;

namespace {

// Distance from the window's top and right edges, and between the two buttons:
// small, and with a small font, so the buttons stay above the sub-line.
constexpr int TOP = 4;
constexpr int RIGHT = 6;
constexpr int GAP = 4;

const QString WORD_TIP = QStringLiteral("単語の発音を聞く（ショートカットキー: P）");
const QString EXAMPLE_TIP = QStringLiteral("例文の発音を聞く（ショートカットキー: E）");

// An empty result means the engine itself gives no reason for silence, and the tip then stays a
// single line.
QString why_silent(SpeechEngine::Status status) {
    switch (status) {
    case SpeechEngine::Status::Starting:
        return QStringLiteral("音声を準備しています。");
    case SpeechEngine::Status::NoVoice:
        return QStringLiteral("英語の音声合成エンジンを使えないため、発音を再生できません。");
    case SpeechEngine::Status::NoOutput:
        return QStringLiteral("音声出力（PulseAudio）に接続できないため、発音を再生できません。");
    case SpeechEngine::Status::Ready:
        break;
    }
    return {};
}

QPushButton* make_button(QWidget* root, const QString& name, const QString& text,
                         const QString& accessible_name) {
    auto* button = new QPushButton(text, root);
    button->setObjectName(name);
    button->setAccessibleName(accessible_name);
    theme::set_font(button, 10);
    theme::set_button_colors(button, QStringLiteral("lavender"));
    // Pressed with the mouse or its key only: Space stays the card's key.
    button->setFocusPolicy(Qt::NoFocus);
    // No layout manages the button, so it is sized here, after the font and style that its size
    // hint depends on.
    button->resize(button->sizeHint());
    return button;
}

} // namespace

SpeechButtons::SpeechButtons(QWidget* root, SpeechEngine& engine)
    : QObject(root), root_(root), engine_(engine) {
    word_btn = make_button(root, QStringLiteral("speak_word_btn"), QStringLiteral("🔊"),
                           QStringLiteral("単語の発音を聞く"));
    example_btn = make_button(root, QStringLiteral("speak_example_btn"), QStringLiteral("🔊 例文"),
                              QStringLiteral("例文の発音を聞く"));
    // One height for both, whatever their texts' fonts ask for.
    const int height = std::max(word_btn->height(), example_btn->height());
    word_btn->resize(word_btn->width(), height);
    example_btn->resize(example_btn->width(), height);
    connect(word_btn, &QPushButton::clicked, this, [this] { speak(Part::Word); });
    connect(example_btn, &QPushButton::clicked, this, [this] { speak(Part::Example); });
    const std::pair<Qt::Key, QPushButton*> keys[] = {{Qt::Key_P, word_btn},
                                                     {Qt::Key_E, example_btn}};
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), root);
        // Each new request cuts off the one before, so a held key would otherwise keep restarting
        // the text.
        shortcut->setAutoRepeat(false);
        // The button is the context object, so the connection ends with it. The init capture
        // copies the pointer, as the loop's binding is gone when the key is pressed.
        connect(shortcut, &QShortcut::activated, button, [button = button] {
            if (button->isEnabled())
                button->click();
        });
    }
    connect(&engine_, &SpeechEngine::status_changed, this, &SpeechButtons::update_buttons);
    // The window's resize events go to the window, not to this object, so they are watched from
    // outside.
    root->installEventFilter(this);
    place();
    update_buttons();
}

void SpeechButtons::show_card(const records::Word& word, CardStep step) {
    word_ = word;
    step_ = step;
    // Does something only when there was no output the last time. The answer comes later through
    // status_changed, so the update below still shows the old status.
    engine_.recheck();
    update_buttons();
}

bool SpeechButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_ && event->type() == QEvent::Resize)
        place();
    // The event is only looked at, not consumed, so the window still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void SpeechButtons::place() {
    // Worked from the right edge inwards: in a window 400 wide, a word button of 40 goes to x =
    // 400 - 6 - 40 = 354, and an example button of 70 to 354 - 4 - 70 = 280. The word button must
    // move first, as the second line reads its new x.
    word_btn->move(root_->width() - RIGHT - word_btn->width(), TOP);
    example_btn->move(word_btn->x() - GAP - example_btn->width(), TOP);
}

void SpeechButtons::update_buttons() {
    const SpeechEngine::Status status = engine_.status();
    const QString why = why_silent(status);
    const bool ready = status == SpeechEngine::Status::Ready;
    word_btn->setEnabled(ready && !text_for(Part::Word).isEmpty());
    example_btn->setEnabled(ready && !text_for(Part::Example).isEmpty());
    word_btn->setToolTip(why.isEmpty() ? WORD_TIP : WORD_TIP + QLatin1Char('\n') + why);
    example_btn->setToolTip(why.isEmpty() ? EXAMPLE_TIP : EXAMPLE_TIP + QLatin1Char('\n') + why);
}

QString SpeechButtons::text_for(Part part) const {
    return QString::fromStdString(speech::speech_text::spoken_text(word_, step_, part));
}

void SpeechButtons::speak(Part part) {
    // Worked out at the press from the card now shown. An empty text is not sent on, so it does
    // not cut off speech that is still playing.
    const QString text = text_for(part);
    if (!text.isEmpty())
        engine_.say(text);
}

} // namespace pelmora::speech
