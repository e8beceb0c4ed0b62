#pragma once

#include <QString>

class QWidget;

namespace toolkit {

// Every message the program shows goes through here, so that tests can answer
// them without a person (install a recording implementation).
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // The default error box for an error raised in a handler. It stands for a
    // plain system message box: it does not count as another window of the
    // program for the activation rule.
    virtual void errorBox(QWidget *parent, const QString &text) = 0;

    // A message dialog of the program with the error icon and one OK button
    // ("No Microsoft Excel"). It counts as another window of the program: when
    // it closes, the window under it is activated again.
    virtual void errorDialog(QWidget *parent, const QString &text) = 0;

    // A notice with the information icon and one OK button: something the
    // user must know about what a command did (where it put a file). Like the
    // error box, it does not count as another window for the activation rule.
    virtual void information(QWidget *parent, const QString &text) = 0;

    // A yes/no question; true for yes. Like the error box, it does not count as
    // another window for the activation rule.
    virtual bool question(QWidget *parent, const QString &text) = 0;

    // The implementation in use (real message boxes unless a test installed one).
    static MessageBoxes &current();
    // Installs an implementation (not owned); nullptr restores the real one.
    static void install(MessageBoxes *boxes);
};

} // namespace toolkit
