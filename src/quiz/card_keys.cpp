#include "card_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace pelmora::quiz {

namespace {

// A button outside the card takes Space, Return and Enter while it has the focus,
// as buttons do everywhere on the desktop: the card's keys then stand back.
class FocusedButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key != Qt::Key_Space && !enter)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the key goes to the button, not to a shortcut
            return true;
        }
        // A push button presses itself on Space, but on Return and Enter only in a
        // dialog.
        if (enter) {
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                static_cast<QPushButton*>(watched)->click();
            return true;
        }
        return false;
    }
};

void bind_key(QWidget* root, const QKeySequence& key, const QList<QPushButton*>& buttons) {
    // A window shortcut is seen before the focused button: Space and Return act on
    // the card even when a card button has the focus, unless one of the other
    // buttons claims them (FocusedButtonKeys).
    auto* shortcut = new QShortcut(key, root);
    // A held-down key presses once: its repeats would otherwise run through the card.
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [buttons] {
        // Only a usable button is pressed, so the card's order of steps holds.
        for (QPushButton* button : buttons) {
            if (button->isEnabled()) {
                button->click();
                return;
            }
        }
    });
}

} // namespace

void bind_card_keys(QWidget* root, const CardButtons& b) {
    // Space and Return move the card on, whichever of its two steps is due; ○ and ×
    // grade it, and so do the arrows, as the grading buttons stand left and right.
    const QList<QPushButton*> advance{b.show_answer, b.next};
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        bind_key(root, key, advance);
    for (const auto key : {Qt::Key_O, Qt::Key_Left})
        bind_key(root, key, {b.correct});
    for (const auto key : {Qt::Key_X, Qt::Key_Right})
        bind_key(root, key, {b.incorrect});
    b.show_answer->setToolTip(QStringLiteral("ショートカットキー: Space / Enter"));
    b.next->setToolTip(QStringLiteral("ショートカットキー: Space / Enter"));
    b.correct->setToolTip(QStringLiteral("ショートカットキー: O / ←"));
    b.incorrect->setToolTip(QStringLiteral("ショートカットキー: X / →"));
}

void bind_give_up_key(QWidget* root, QPushButton* give_up) {
    bind_key(root, QKeySequence(Qt::ALT | Qt::Key_D), {give_up});
    give_up->setToolTip(QStringLiteral("答えを見て不正解にする（ショートカットキー: Alt+D）"));
}

void takes_keys_when_focused(QPushButton* button) {
    // A click leaves the card's keys with the card.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(new FocusedButtonKeys(button));
}

} // namespace pelmora::quiz
