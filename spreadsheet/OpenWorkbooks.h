#pragma once

#include <QString>

#include <memory>

namespace spreadsheet {

class TExcelApplication;
class Workbook;

// The workbook open in the application whose file is `path`, or null when
// that file is not open. Paths are compared after resolving links and "..",
// so two spellings of one file match. Connects the component first when it
// has no connection.
std::shared_ptr<Workbook> openWorkbookOf(TExcelApplication &application, const QString &path);

} // namespace spreadsheet
