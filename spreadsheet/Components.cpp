/*
 * Implements connectRunningOrNew() for the three components by asking Automation::current() on
 * each call, so a newly installed implementation serves the next connect.
 */
#include "Automation.h"
#include "TExcelApplication.h"
#include "TExcelWorkbook.h"
#include "TExcelWorksheet.h"

namespace spreadsheet {

std::shared_ptr<Application> TExcelApplication::connectRunningOrNew()
{
    return Automation::current().connectApplication();
}

std::shared_ptr<Workbook> TExcelWorkbook::connectRunningOrNew() { return Automation::current().connectWorkbook(); }

std::shared_ptr<Worksheet> TExcelWorksheet::connectRunningOrNew() { return Automation::current().connectWorksheet(); }

} // namespace spreadsheet
