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

// Qt's print dialog offers the printer's output file, when it has one, for
// "Print to File (PDF)", and otherwise makes a name up in the current or the
// home folder. Setting a ".pdf" file also switches the printer to PDF, which
// the dialog would then preselect over the real printer: a printer that
// prints natively (the system has one) goes back to doing so and keeps the
// file for the dialog, which drops it when a real printer is chosen.
void proposeOutputFile(QPrinter &printer, const QString &file)
{
    const bool native = printer.outputFormat() == QPrinter::NativeFormat;
    printer.setOutputFileName(file);
    if (native)
        printer.setOutputFormat(QPrinter::NativeFormat);
}

class QtPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &proposedFile) override
    {
        UkrainianQtDialogs language;
        OutOfActivation quiet;
        proposeOutputFile(printer, proposedFile);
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
