/*
 * Raises a form's activate() along two paths, both queued to the event loop. Showing a form queues
 * its activation directly; a focus change is first filtered, then compared with the last counted
 * window. The two share the list of forms just shown, which keeps one showing from raising two
 * activations.
 */
#include "ActivationTracker.h"

#include "TForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace toolkit {

namespace {

const char *const notCountingProperty = "toolkitNotCountingForActivation";

QWidget *widgetOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

} // namespace

ActivationTracker &ActivationTracker::instance()
{
    // The tracker is a child of the application object and dies with it; the guarded pointer then
    // turns null and the next call makes a new one.
    static QPointer<ActivationTracker> tracker;
    if (!tracker)
        tracker = new ActivationTracker;
    return *tracker;
}

ActivationTracker::ActivationTracker()
    : QObject(QCoreApplication::instance())
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActivationTracker::focusWindowChanged);
    m_last = QGuiApplication::focusWindow();
}

void ActivationTracker::setNotCounting(QWidget *window) { window->setProperty(notCountingProperty, true); }

void ActivationTracker::formShown(TForm *form)
{
    m_justShown.removeAll(QPointer<TForm>());
    // A form shown twice before the loop runs has one entry: the first queued call removes it and
    // emits, the second finds nothing.
    if (!m_justShown.contains(form))
        m_justShown.append(form);
    QPointer<TForm> shown(form);
    QMetaObject::invokeMethod(
        this,
        [this, shown]() {
            if (!shown || !m_justShown.contains(shown))
                return;
            m_justShown.removeAll(shown);
            if (!shown->isVisible())
                return;
            // Focus arriving after this call then matches the last window and raises nothing more.
            m_last = shown->windowHandle();
            emit shown->activate();
        },
        Qt::QueuedConnection);
}

void ActivationTracker::focusWindowChanged(QWindow *window)
{
    if (!window)
        return; // another application has the focus
    const Qt::WindowType type = window->type();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return;
    QWidget *widget = widgetOf(window);
    if (widget && widget->property(notCountingProperty).toBool())
        return;
    if (window == m_last)
        return;
    // Recorded before the form check, so a visit to a plain dialog counts and returning to the
    // form activates it.
    m_last = window;
    auto *form = qobject_cast<TForm *>(widget);
    if (!form || m_justShown.contains(form))
        return; // a form just shown gets its activation from formShown()
    activateLater(form);
}

void ActivationTracker::activateLater(TForm *form)
{
    QPointer<TForm> target(form);
    QMetaObject::invokeMethod(
        this,
        [target]() {
            if (target && target->isVisible())
                emit target->activate();
        },
        Qt::QueuedConnection);
}

} // namespace toolkit
