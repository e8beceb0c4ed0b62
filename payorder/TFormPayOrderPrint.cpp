// Printing an order: the window's texts go into fixed cells of the template's
// sheet "Tivan", shown in the spreadsheet application, from which the user
// prints it. The client never prints, saves or closes the workbook itself.

#include "TFormPayOrder.h"

#include <orders/OrderHistory.h>
#include <spreadsheet/Errors.h>
#include <spreadsheet/OpenArguments.h>
#include <spreadsheet/OpenWorkbooks.h>
#include <spreadsheet/TemplatePath.h>
#include <spreadsheet/Workbook.h>
#include <spreadsheet/Worksheet.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QLabel>

#include <stdexcept>

int PrintOpen = 0;

namespace {

// The title the spreadsheet application's window gets, so that the user sees
// whose workbook it is.
const QString PrintCaption = QStringLiteral("Платіжка: друк платіжного доручення");

} // namespace

void TFormPayOrder::BitBtn4Click()
{
    if (!connectPrint())
        return;
    if (PrintOpen == 0) {
        PrintOpen = 1; // before the set-up: a set-up that fails half-way still counts as open
        setUpPrint();
    } else if (!ExcelWorksheet1.Connected()) {
        // The print is open, but this window holds no sheet: it was opened
        // after the window that set the print up, or its own set-up failed.
        // Unattached, the sheet component would connect to a new workbook of
        // its own and the texts would never reach the template.
        attachToOpenTemplate();
    }
    try {
        writePrintCells();
    } catch (const spreadsheet::Disconnected &) {
        // The user closed the template's workbook, or the whole application:
        // the sheet held here is gone. The print starts again as a first one.
        ExcelWorksheet1.Disconnect();
        ExcelWorkbook1.Disconnect();
        ExcelApplication1.Disconnect();
        if (!connectPrint())
            return;
        setUpPrint();
        writePrintCells();
    }
    orders::recordPrinted(ComboBox7->text(), {ComboBox1->text()}, record::history::inSpreadsheet, QString());
}

bool TFormPayOrder::connectPrint()
{
    // Only reaching the application is guarded: whatever goes wrong there,
    // the user learns that there is no spreadsheet to print with, and nothing
    // else happens (the box's text is the system's own, whatever the reason;
    // the reason goes to the program's log). Later failures end the handler
    // through the error box.
    try {
        ExcelApplication1.Connect();
        return true;
    } catch (const std::exception &e) {
        qWarning("Open print: no spreadsheet application: %s", e.what());
    } catch (...) {
        qWarning("Open print: no spreadsheet application: an unknown failure");
    }
    toolkit::MessageBoxes::current().errorDialog(this, QStringLiteral("No Microsoft Excel"));
    return false;
}

void TFormPayOrder::setUpPrint()
{
    ExcelApplication1.setCaption(PrintCaption);
    ExcelApplication1.WorkbooksOpen(spreadsheet::OpenArguments(spreadsheet::templatePath()));
    ExcelWorkbook1.ConnectTo(ExcelApplication1.WorkbooksItem(1));
    ExcelWorksheet1.ConnectTo(ExcelApplication1.WorksheetsItem(spreadsheet::templateSheetName()));
    ExcelWorksheet1.Activate(0);
    ExcelApplication1.setVisible(true);
    Label21->setText(ExcelWorksheet1.CellsItemValue(payorder::NumberCellRow, payorder::NumberCellColumn).toString());
}

void TFormPayOrder::attachToOpenTemplate()
{
    const std::shared_ptr<spreadsheet::Workbook> book =
        spreadsheet::openWorkbookOf(ExcelApplication1, spreadsheet::templatePath());
    if (!book) {
        // The template is no longer open (the user closed it or the whole
        // application): the print starts over.
        setUpPrint();
        return;
    }
    std::shared_ptr<spreadsheet::Worksheet> sheet = book->WorksheetsItem(spreadsheet::templateSheetName());
    ExcelWorkbook1.ConnectTo(book);
    ExcelWorksheet1.ConnectTo(std::move(sheet));
}

void TFormPayOrder::writePrintCells()
{
    // One write per cell, no batching: a failing write leaves the cells before
    // it written and the rest as they were.
    for (const payorder::PrintCell &cell : payorder::PrintCellMap)
        ExcelWorksheet1.setCellsItemValue(cell.row, cell.column, printText(cell.source));
}

QString TFormPayOrder::printText(const payorder::PrintSource &source) const
{
    const auto *control = findChild<const QWidget *>(QLatin1String(source.control));
    if (const auto *memo = qobject_cast<const toolkit::TMemo *>(control))
        return memo->line(source.memoLine);
    if (const auto *edit = qobject_cast<const toolkit::TEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const toolkit::TComboBox *>(control))
        return box->text();
    throw std::logic_error(std::string("The print names no text control of the window: ") + source.control);
}

void TFormPayOrder::BitBtn5Click()
{
    ExcelWorksheet1.Disconnect();
    ExcelWorkbook1.Disconnect();
    // With no connection this reaches the running application, or starts one,
    // only to tell it to quit.
    ExcelApplication1.Quit();
    ExcelApplication1.Disconnect();
    PrintOpen = 0;
}
