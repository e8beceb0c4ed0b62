#pragma once

#include <QDialog>

namespace toolkit {

// Base of every window opened from the menu. It raises activate() right after
// it is shown and again whenever it becomes the program's active window after
// another window of the program had the focus. Switching to another program
// and back does not count; neither do popups (a combo box's list, a menu) nor
// the default error box and questions (see MessageBoxes).
class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // Fixed-size window with a close box as its only border icon.
    void setFixedClientSize(int width, int height);
    // Fixed outer (frame) size, close box only.
    void setFixedOuterSize(int width, int height);
    // Centre on the screen when shown.
    void centreOnScreen();

signals:
    void activate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Private;
    Private *d;
};

} // namespace toolkit
