#include "MessageBoxes.h"

#include "ActivationTracker.h"
#include "TForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace toolkit {

namespace {

QWidget *ownerWindow(QWidget *parent)
{
    if (parent) {
        QWidget *window = parent->window();
        // A box raised while its window is being created would stand over
        // the place Qt keeps a window not yet shown (the screen's corner).
        if (auto *form = qobject_cast<TForm *>(window); form && !form->isVisible())
            form->placeBeforeShowing();
        return window;
    }
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The program's name as its users know it. Not the application's display
// name: the file's name stands there, and setting it would make Qt add it to
// every window's caption.
QString title() { return QStringLiteral("Платіжка"); }

class QtMessageBoxes : public MessageBoxes {
public:
    void errorBox(QWidget *parent, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, ownerWindow(parent));
        ActivationTracker::setNotCounting(&box);
        box.exec();
    }

    void errorDialog(QWidget *parent, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, ownerWindow(parent));
        ActivationTracker::setNotCounting(&box);
        box.exec();
    }

    void information(QWidget *parent, const QString &text) override
    {
        QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, ownerWindow(parent));
        ActivationTracker::setNotCounting(&box);
        box.exec();
    }

    bool question(QWidget *parent, const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, ownerWindow(parent));
        QPushButton *yes = box.addButton(QStringLiteral("Так"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("Ні"), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        ActivationTracker::setNotCounting(&box);
        box.exec();
        return box.clickedButton() == yes;
    }
};

MessageBoxes *installed = nullptr;

} // namespace

MessageBoxes &MessageBoxes::current()
{
    static QtMessageBoxes real;
    return installed ? *installed : real;
}

void MessageBoxes::install(MessageBoxes *boxes) { installed = boxes; }

} // namespace toolkit
