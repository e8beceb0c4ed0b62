#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace payorder {

// The dialogs of the printed form: the print dialog and the file dialog for a
// PDF. Every one of them goes through here, so that tests can answer them
// without a person (install a recording implementation).
//
// Neither dialog counts as another window of the program for the activation
// rule: printing leaves the order on screen as it is, edits included, rather
// than loading it again when the dialog closes.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    // Lets the user choose the printer and its settings; false when cancelled.
    // Printing into a file is offered as `proposedFile`, the file that
    // choosePdfFile() offers for the same print; the printer the system
    // prints on by default stays the one chosen at first.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &proposedFile) = 0;
    // The file to write the PDF into, offered as `proposed`; the empty text
    // when cancelled.
    virtual QString choosePdfFile(QWidget *parent, const QString &proposed) = 0;

    // The implementation in use (the real dialogs unless a test installed one).
    static PrintDialogs &current();
    // Installs an implementation (not owned); nullptr restores the real one.
    static void install(PrintDialogs *dialogs);
};

} // namespace payorder
