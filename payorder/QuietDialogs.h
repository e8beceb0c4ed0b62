#pragma once

#include <toolkit/ActivationTracker.h>

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

// What the order window's own dialogs (printing, a PDF file, a QR code) share:
// Qt's texts in Ukrainian while one is open, and no activation of the window
// when one closes, so that the order on screen stays as it is.
namespace payorder {

// Qt's own dialogs speak the language of Qt's translations: Ukrainian while
// one of them is open, and nothing else of the program changes.
class UkrainianQtDialogs {
public:
    UkrainianQtDialogs()
    {
        if (m_translator.load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            m_installed = QCoreApplication::installTranslator(&m_translator);
    }
    ~UkrainianQtDialogs()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }
    UkrainianQtDialogs(const UkrainianQtDialogs &) = delete;
    UkrainianQtDialogs &operator=(const UkrainianQtDialogs &) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

// Every window shown while a dialog is open (the dialog itself, a printer's
// properties, an overwrite question) is kept out of the activation rule.
class OutOfActivation : public QObject {
public:
    OutOfActivation() { qApp->installEventFilter(this); }
    ~OutOfActivation() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
                toolkit::ActivationTracker::setNotCounting(widget);
        }
        return false;
    }
};
} // namespace payorder
