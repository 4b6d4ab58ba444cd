#pragma once
// The part of a flashcard that a typed card (日→英) adds under the answer: the field
// the learner types the English word into and, after the check, the typed word
// against the right one letter by letter and the note that names a mistake. Made
// only when a typed card first shows, so that the other cards keep their look.

#include <QObject>
#include <QString>

#include "typed_answer.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace pelmora::quiz {

class TypedCard : public QObject {
    Q_OBJECT

public:
    // Its widgets go at the end of `layout`, in `parent`.
    TypedCard(QWidget* parent, QVBoxLayout* layout);

    // A new card: an empty field with the focus.
    void ask();
    // An answer that is not graded: says why (`note`) and waits for another try.
    void try_again(const QString& note);
    // Nothing was typed: the field keeps the focus, and nothing else changes.
    void keep_asking();
    // The check's outcome and its note, if any, and the meaning of the word typed
    // when it is another word of the list; the field takes no more input.
    void show_check(const study::TypedCheck& check, const QString& note,
                    const QString& typed_meaning = QString());
    // Another kind of card is on show.
    void hide();
    void set_theme(const QString& background, bool dark);

    QString typed() const;

    QLineEdit* answer_edit;
    QLabel* comparison_label;
    QLabel* note_label;
    QLabel* meaning_label;

private:
    void show_comparison();

    study::TypedCheck check_;
    bool dark_ = false;
};

// The typed word and the right one as two lines of rich text, every letter escaped:
// matching letters plain, wrong and extra ones struck through in the typed line,
// missing and wrong ones underlined in the right line, so that they can be told
// apart without colour too. A space shows as "␣" and an invisible character as
// "◌", so that neither can hide; each line runs left to right in its letters'
// order, whatever their direction, set apart so that it turns nothing around it.
QString comparison_html(const study::TypedCheck& check, bool dark);

} // namespace pelmora::quiz
