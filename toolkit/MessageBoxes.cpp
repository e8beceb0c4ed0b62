#include "MessageBoxes.h"

#include "ActivationTracker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace toolkit {

namespace {

QWidget *ownerWindow(QWidget *parent)
{
    if (parent)
        return parent->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString title()
{
    return QGuiApplication::applicationDisplayName();
}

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
        // Counts as a window of the program: when it closes, the focus goes
        // back to the form under it and the form is activated again.
        QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, ownerWindow(parent));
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

void MessageBoxes::install(MessageBoxes *boxes)
{
    installed = boxes;
}

} // namespace toolkit
