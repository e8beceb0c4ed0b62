#include "PrintDialogs.h"

#include <toolkit/ActivationTracker.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

namespace payorder {

namespace {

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

class QtPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        UkrainianQtDialogs language;
        OutOfActivation quiet;
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Друк платіжної інструкції"));
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        return dialog.exec() == QDialog::Accepted;
    }

    QString choosePdfFile(QWidget *parent, const QString &proposed) override
    {
        UkrainianQtDialogs language;
        OutOfActivation quiet;
        QFileDialog dialog(parent, QStringLiteral("Зберегти PDF"), QFileInfo(proposed).absolutePath());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(QFileInfo(proposed).fileName());
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return dialog.selectedFiles().value(0);
    }
};

PrintDialogs *installed = nullptr;

} // namespace

PrintDialogs &PrintDialogs::current()
{
    static QtPrintDialogs real;
    return installed ? *installed : real;
}

void PrintDialogs::install(PrintDialogs *dialogs) { installed = dialogs; }

} // namespace payorder
