#include "TForm.h"

#include "ActivationTracker.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace toolkit {

class TForm::Private {
public:
    bool centred = false;
    bool centreWhenFramed = false; // shown centred before the frame was known
    QSize outerSize; // invalid unless the outer size is fixed
};

namespace {

const Qt::WindowFlags fixedFrameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

TForm::TForm(QWidget *parent)
    : QDialog(parent)
    , d(new Private)
{
    ActivationTracker::instance();
}

TForm::~TForm()
{
    delete d;
}

void TForm::setFixedClientSize(int width, int height)
{
    d->outerSize = QSize();
    setWindowFlags(fixedFrameFlags);
    setFixedSize(width, height);
}

void TForm::setFixedOuterSize(int width, int height)
{
    d->outerSize = QSize(width, height);
    setWindowFlags(fixedFrameFlags);
    applyOuterSize();
}

// The frame is known only once the window system has framed the window (never
// under the offscreen platform, where the outer size is the client size).
void TForm::applyOuterSize()
{
    if (!d->outerSize.isValid())
        return;
    QMargins frame;
    if (const QWindow *window = windowHandle())
        frame = window->frameMargins();
    const QSize client(qMax(0, d->outerSize.width() - frame.left() - frame.right()),
                       qMax(0, d->outerSize.height() - frame.top() - frame.bottom()));
    if (size() != client || minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
}

void TForm::centreOnScreen()
{
    d->centred = true;
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window system showing it again (after a minimise), not a showing
    applyOuterSize();
    if (d->centred) {
        centre();
        d->centreWhenFramed = true;
    }
    ActivationTracker::instance().formShown(this);
}

void TForm::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    adjustToFrame();
}

void TForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        adjustToFrame();
}

// A window manager frames a window after it is shown, and the window learns
// its frame late (at the latest when it is first activated): the outer size
// and the centred place are right only from then on.
void TForm::adjustToFrame()
{
    const QWindow *window = windowHandle();
    if (!window || !isVisible() || window->frameMargins().isNull())
        return;
    applyOuterSize();
    if (d->centreWhenFramed) {
        d->centreWhenFramed = false;
        centre();
    }
}

void TForm::centre()
{
    const QScreen *shown = screen();
    if (!shown)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(shown->availableGeometry().center());
    if (frame.topLeft() != pos())
        move(frame.topLeft());
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // A QDialog closes on Escape and presses its default button on Enter typed
    // in any field; a form closes with its close box and its buttons are
    // pressed by the user (Enter on a focused button still presses it).
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace toolkit
