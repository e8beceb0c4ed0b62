#pragma once

#include "TOleServer.h"
#include "Workbook.h"

namespace spreadsheet {

// The component that wraps one workbook object. Unconnected, a call attaches
// it to a new hidden workbook of the running-or-new application, which is not
// any workbook the program opened: attach it with ConnectTo first.
class TExcelWorkbook : public TOleServer<Workbook> {
public:
    QString FullName() { return server().FullName(); }
    std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) { return server().WorksheetsItem(name); }

protected:
    std::shared_ptr<Workbook> connectRunningOrNew() override;
};

} // namespace spreadsheet
