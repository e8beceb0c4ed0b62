#pragma once

#include "OpenArguments.h"

#include <QString>

#include <memory>

namespace spreadsheet {

class Workbook;
class Worksheet;

// The spreadsheet application's Application object, held like a Worksheet:
// dropping the last handle releases the reference and never ends the
// application (only Quit does).
//
// Every member throws Error when the application reports a failure (its own
// error text) or does not answer in time.
class Application {
public:
    virtual ~Application() = default;

    // Application.Caption := text: the title of the application's window.
    virtual void setCaption(const QString &text) = 0;

    // Application.Workbooks.Open(...): opens the file, which becomes the
    // active workbook. The workbook object it returns is not needed by the
    // client, so it is not passed on.
    virtual void WorkbooksOpen(const OpenArguments &arguments) = 0;

    // Application.Workbooks.Count and .Item(index): the open workbooks in the
    // order they were opened, index from 1.
    virtual qint32 WorkbooksCount() = 0;
    virtual std::shared_ptr<Workbook> WorkbooksItem(qint32 index) = 0;

    // Application.Worksheets.Item(name): the sheet of that name in the active
    // workbook, as a worksheet. Throws Error when there is no such sheet, or
    // when the sheet is not a worksheet.
    virtual std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) = 0;

    // Application.Visible := visible.
    virtual void setVisible(bool visible) = 0;

    // Application.Quit: asks the application to end. What it asks the user
    // about unsaved workbooks is its own business; the call does not wait
    // for the user's answer.
    virtual void Quit() = 0;
};

} // namespace spreadsheet
