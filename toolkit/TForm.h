#pragma once

#include <QDialog>

class QMargins;

namespace toolkit {

// Base of every window opened from the menu. It raises activate() right after
// it is shown and again whenever it becomes the program's active window after
// another window of the program had the focus. Switching to another program
// and back does not count; neither do popups (a combo box's list, a menu) nor
// the message boxes (see MessageBoxes). The activate()
// events come from the event loop (see ActivationTracker): after show(), a
// test processes events before looking.
// Escape does not close a form, and Enter typed in a field presses no button.
//
// Sizes and places that include the window's frame (outer sizes, centring)
// are right only once the window system has framed the window, which a window
// manager does some time after the showing, passing through frames that are
// not yet its last. Until the frame is known it counts as none; from the
// showing until the frame has held still for a moment, the form settles its
// size and place to each frame it learns (when the window is exposed, moved,
// activated or changes state, or on a short tick), once for each frame, so a
// window manager that will not take a size leads to no loop. After that the
// window is the user's.
class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // Fixed-size window with a close box as its only border icon.
    void setFixedClientSize(int width, int height);
    // Fixed outer (frame) size, close box only. The frame comes off the client
    // once it is known; until then (and always where there is no frame) the
    // client gets the outer size.
    void setFixedOuterSize(int width, int height);
    // Resizable window, close box only, that opens with this outer size: the
    // frame comes off the client once, when it is known; from then on the
    // user resizes freely.
    void setOuterSize(int width, int height);
    // Centre on the screen, frame included, when shown.
    void centreOnScreen();
    // A window not shown yet moves to the place its showing will give it (a
    // centred one to the screen's centre), so that what is put over it in
    // the meantime, an error box raised while it is created, stands where
    // the window will. Does nothing for a window that is shown.
    void placeBeforeShowing();
    // Whether the form is still settling its size and place to the frames it
    // learns; once it is not, the window is the user's.
    bool isSettling() const;

signals:
    void activate();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startSettling();
    void settleTick();
    void settleToFrame();
    void applyOuterSize(const QMargins &frame);
    void centre(const QMargins &frame);

    class Private;
    Private *d;
};

} // namespace toolkit
