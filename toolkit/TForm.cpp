#include "TForm.h"

#include "ActivationTracker.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

namespace toolkit {

class TForm::Private {
public:
    bool centred = false;
    QSize outerSize; // invalid unless an outer size is set
    bool outerResizable = false;
    // From a showing until the frame has held still for a tick: the size and
    // place follow each frame learned in that time, and are the user's after it.
    bool settling = false;
    QTimer settleTicks;
    int ticks = 0;
    QMargins frameAtLastTick;
    // The frame the size and place were last settled for in this showing.
    bool frameKnown = false;
    QMargins settledFrame;
    // Made at the first showing, a child of the form. Kept here rather than
    // looked up: it has no meta-object of its own, so findChild() would take
    // any child of the form for it.
    QObject *frameWatcher = nullptr;
};

namespace {

const Qt::WindowFlags closeBoxOnlyFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A window manager frames a window it has just mapped within a few
// milliseconds, reporting passing frames on the way; these ticks decide when
// it is done. The exposure, moves and activation on the way settle it sooner.
constexpr int settleTickMs = 150;
// A window manager that frames nothing (or takes longer than this) leaves the
// window as it was shown.
constexpr int settleTicksAtMost = 20;

// The frame as far as it is known: none before the window manager has framed
// the window. While it frames it, Qt may read the frame off a frame window not
// yet sized to the client (a 1x1 one, say), which gives negative margins:
// that is no frame yet either.
QMargins frameOf(const QWidget *widget)
{
    const QWindow *window = widget->windowHandle();
    if (!window)
        return {};
    const QMargins frame = window->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}

// The window learns its frame when the window manager announces it, which
// raises no event on the widget; the exposure of the framed window follows it.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QObject *parent, std::function<void()> settle)
        : QObject(parent)
        , m_settle(std::move(settle))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Settled from the event loop: not while the window handles its exposure.
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, this, m_settle);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_settle;
};

} // namespace

TForm::TForm(QWidget *parent)
    : QDialog(parent)
    , d(new Private)
{
    ActivationTracker::instance();
    d->settleTicks.setInterval(settleTickMs);
    connect(&d->settleTicks, &QTimer::timeout, this, [this]() { settleTick(); });
}

TForm::~TForm() { delete d; }

void TForm::setFixedClientSize(int width, int height)
{
    d->outerSize = QSize();
    setWindowFlags(closeBoxOnlyFlags);
    setFixedSize(width, height);
}

void TForm::setFixedOuterSize(int width, int height)
{
    d->outerSize = QSize(width, height);
    d->outerResizable = false;
    setWindowFlags(closeBoxOnlyFlags);
    applyOuterSize(frameOf(this));
}

void TForm::setOuterSize(int width, int height)
{
    d->outerSize = QSize(width, height);
    d->outerResizable = true;
    setWindowFlags(closeBoxOnlyFlags);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    applyOuterSize(frameOf(this));
}

void TForm::applyOuterSize(const QMargins &frame)
{
    if (!d->outerSize.isValid())
        return;
    const QSize client = d->outerSize.shrunkBy(frame).expandedTo(QSize(0, 0));
    if (d->outerResizable) {
        if (size() != client)
            resize(client);
    } else if (size() != client || minimumSize() != client || maximumSize() != client) {
        setFixedSize(client);
    }
}

void TForm::centreOnScreen() { d->centred = true; }

void TForm::placeBeforeShowing()
{
    // The frame is not known before the showing: centred as if there were none.
    if (!isVisible() && d->centred)
        centre(QMargins());
}

bool TForm::isSettling() const { return d->settling; }

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window system showing it again (after a minimise), not a showing
    // Before the window manager has framed the window its frame reads as none.
    const QMargins frame = frameOf(this);
    d->frameKnown = !frame.isNull();
    d->settledFrame = frame;
    applyOuterSize(frame);
    if (d->centred)
        centre(frame);
    startSettling();
    ActivationTracker::instance().formShown(this);
}

void TForm::startSettling()
{
    d->settling = false;
    d->settleTicks.stop();
    QWindow *window = windowHandle();
    if ((!d->outerSize.isValid() && !d->centred) || !window)
        return;
    if (!d->frameWatcher)
        d->frameWatcher = new FrameWatcher(this, [this]() { settleToFrame(); });
    // Installing again is harmless (a filter acts once), and the window may be new.
    window->installEventFilter(d->frameWatcher);
    d->settling = true;
    d->ticks = 0;
    d->frameAtLastTick = d->settledFrame;
    d->settleTicks.start();
}

void TForm::settleTick()
{
    settleToFrame();
    const QMargins frame = frameOf(this);
    const bool held = !frame.isNull() && frame == d->frameAtLastTick;
    d->frameAtLastTick = frame;
    if (held || ++d->ticks >= settleTicksAtMost || !isVisible()) {
        d->settling = false;
        d->settleTicks.stop();
    }
}

void TForm::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    settleToFrame();
}

void TForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        settleToFrame();
}

// Acts once for each frame it learns: the size it asks for may be refused or
// change the frame, and asking again for the same frame could go on forever.
void TForm::settleToFrame()
{
    if (!d->settling || !isVisible()
        || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins frame = frameOf(this);
    if (frame.isNull() || (d->frameKnown && frame == d->settledFrame))
        return;
    d->frameKnown = true;
    d->settledFrame = frame;
    applyOuterSize(frame);
    if (d->centred)
        centre(frame);
}

// Works from the window's own frame rather than frameGeometry(), which goes on
// reporting the frame the widget knew of before the window manager's.
void TForm::centre(const QMargins &frame)
{
    const QScreen *shown = screen();
    if (!shown)
        return;
    const QRect outer = geometry().marginsAdded(frame);
    QRect centred = outer;
    centred.moveCenter(shown->availableGeometry().center());
    // move() places the frame as the widget knows it; a shift is right either way.
    const QPoint shift = centred.topLeft() - outer.topLeft();
    if (!shift.isNull())
        move(pos() + shift);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // A QDialog closes on Escape and presses its default button on Enter typed
    // in any field; a form closes with its close box and its buttons are
    // pressed by the user (Enter on a focused button still presses it).
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace toolkit
