#pragma once

#include <QDialog>

namespace toolkit {

// Base of every window opened from the menu. It raises activate() right after
// it is shown and again whenever it becomes the program's active window after
// another window of the program had the focus. Switching to another program
// and back does not count; neither do popups (a combo box's list, a menu) nor
// the default error box and questions (see MessageBoxes). The activate()
// events come from the event loop (see ActivationTracker): after show(), a
// test processes events before looking.
// Escape does not close a form, and Enter typed in a field presses no button.
class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // Fixed-size window with a close box as its only border icon.
    void setFixedClientSize(int width, int height);
    // Fixed outer (frame) size, close box only. The frame is subtracted once
    // the window system has framed the window; until then (and always where
    // there is no frame) the client gets the outer size.
    void setFixedOuterSize(int width, int height);
    // Centre on the screen when shown.
    void centreOnScreen();

signals:
    void activate();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyOuterSize();
    void centre();
    void adjustToFrame();

    class Private;
    Private *d;
};

} // namespace toolkit
