#include "PrintDialogs.h"

#include "QuietDialogs.h"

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
