#pragma once

#include <QString>

class QWidget;

namespace toolkit {

// Every message the program shows goes through here, so that tests can answer
// them without a person (install a recording implementation).
//
// Every box is titled with the program's name and stands over its window,
// also over a window still being created (where that window will appear).
// None of them counts as another window of the program for the activation
// rule: a form under a box is not activated again when the box closes, so
// what the user typed in it stays.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // The default error box for an error raised in a handler.
    virtual void errorBox(QWidget *parent, const QString &text) = 0;

    // A message of the handler's own with the error icon and one OK button
    // ("No Microsoft Excel").
    virtual void errorDialog(QWidget *parent, const QString &text) = 0;

    // A yes/no question; true for yes.
    virtual bool question(QWidget *parent, const QString &text) = 0;

    // The implementation in use (real message boxes unless a test installed one).
    static MessageBoxes &current();
    // Installs an implementation (not owned); nullptr restores the real one.
    static void install(MessageBoxes *boxes);
};

} // namespace toolkit
