// Fills the print template in a visible LibreOffice Calc, as the print does, so
// that scripts/shot-spreadsheet can take its picture; exports the page as PDF.
//   spreadsheet_shot_fill fill PIPE PROFILE PDF   set up, fill, show, export; the office stays open
//   spreadsheet_shot_fill quit PIPE PROFILE       Quit, as Close print does (does not wait for the office's questions)

#include <spreadsheet/Errors.h>
#include <spreadsheet/LibreOfficeAutomation.h>
#include <spreadsheet/TExcelApplication.h>
#include <spreadsheet/TExcelWorkbook.h>
#include <spreadsheet/TExcelWorksheet.h>
#include <spreadsheet/TemplatePath.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace spreadsheet;

namespace {

struct Cell {
    int row;
    int column;
    const char *text;
};

// A filled order as the payment order window would print it.
const Cell sample[] = {
    {2, 4, "17"},
    {4, 2, "17.12.2026"},
    {7, 2, "ТОВ «Мрія-Їжак» (м. Біла Церква)"},
    {9, 2, "00032129"},
    {11, 1, "АТ КБ «ПриватБанк», м. Київ"},
    {11, 5, "305299"},
    {11, 7, "UA213052990000026007233566001"},
    {11, 8, "1 234,56"},
    {13, 2, "ФОП Дем'яненко Ґалина Євгенівна"},
    {15, 2, "3012345678"},
    {17, 1, "АТ «Ощадбанк»"},
    {17, 5, "300465"},
    {17, 7, "UA903004650000026001234567890"},
    {19, 3, "Одна тисяча двісті тридцять чотири гривні 56 копійок"},
    {21, 2, "Оплата за рахунком № 45 від 01.12.2026 за канцелярське приладдя"},
    {22, 2, "у т.ч. ПДВ 20% — 205,76 грн"},
    {23, 2, ""},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = application.arguments();
    if (args.size() < 4 || (args[1] == u"fill" && args.size() < 5)) {
        err << "usage: spreadsheet_shot_fill fill PIPE PROFILE PDF | quit PIPE PROFILE\n";
        return 2;
    }
    LibreOfficeOptions options = LibreOfficeOptions::fromSettings();
    options.pipeName = args[2];
    options.profileDir = args[3];
    options.display = LibreOfficeOptions::Display::Windows;
    options.connectDeadlineMs = 240000;
    options.callTimeoutMs = 60000;
    LibreOfficeAutomation automation(options);
    Automation::install(&automation);

    try {
        TExcelApplication app;
        if (args[1] == u"quit") {
            QElapsedTimer clock;
            clock.start();
            app.Quit();
            app.Disconnect();
            out << "Quit returned after " << clock.elapsed() << " ms\n";
            return 0;
        }
        TExcelWorkbook book;
        TExcelWorksheet sheet;
        app.Connect();
        app.setCaption(QStringLiteral("Платіжка: друк доручення"));
        app.WorkbooksOpen(OpenArguments{templatePath()});
        book.ConnectTo(app.WorkbooksItem(1));
        sheet.ConnectTo(app.WorksheetsItem(templateSheetName()));
        sheet.Activate();
        app.setVisible(true);
        for (const Cell &cell : sample)
            sheet.setCellsItemValue(cell.row, cell.column, QString::fromUtf8(cell.text));
        exportPdf(*book.DefaultInterface(), args[4]);
        out << "filled " << templatePath() << "\n";
    } catch (const std::exception &e) {
        err << "spreadsheet_shot_fill: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    Automation::install(nullptr);
    return 0;
}
