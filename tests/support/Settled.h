#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace testsupport {

// Whether `window` has the program's focus, with everything that the focus
// coming to it set off delivered: a form's activation comes from the event
// loop right after the focus change that causes it (toolkit's
// ActivationTracker), as would a reload it starts. A check after this that
// no (further) activation or reload happened does not depend on how long it
// waited. False when the focus does not come within QTest's default wait.
inline bool settled(QWidget *window)
{
    const bool focused = QTest::qWaitFor(
        [window] { return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle(); });
    if (!focused)
        return false;
    // Twice: what the first round delivers may queue a call of its own.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace testsupport
