#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace toolkit {

class TForm;

// Follows which window of the program has the focus, for TForm's activation
// event. Qt's WindowActivate also comes back after a visit to another
// application, so the tracker watches the program's focus window instead:
// a null focus window (another application has the focus), popups (a combo
// box's list, a menu, a tool tip) and windows marked as not counting (the
// message boxes) leave the last window as it was. A TForm that gets the focus
// after a different window of the program had it raises activate().
//
// Every activate() is delivered from the event loop, right after the change
// that caused it: a test processes events before looking.
class ActivationTracker : public QObject {
    Q_OBJECT
public:
    static ActivationTracker &instance();

    // The window (a top-level widget) does not count as another window of the
    // program: the focus going to it and coming back raises no activation.
    static void setNotCounting(QWidget *window);

    // TForm: the form was shown; it raises activate() once, and the focus
    // reaching it afterwards does not raise another.
    void formShown(TForm *form);

private:
    ActivationTracker();
    void focusWindowChanged(QWindow *window);
    void activateLater(TForm *form);

    QPointer<QWindow> m_last;
    QList<QPointer<TForm>> m_justShown;
};

} // namespace toolkit
