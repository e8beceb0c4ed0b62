#pragma once

#include "TOleServer.h"
#include "Worksheet.h"

namespace spreadsheet {

// The component that wraps one worksheet object. Unconnected, a call attaches
// it to the first sheet of a new hidden workbook of the running-or-new
// application: writes then land there, not in any workbook the program opened.
class TExcelWorksheet : public TOleServer<Worksheet> {
public:
    void Activate(qint32 lcid = 0) { server().Activate(lcid); }
    QVariant CellsItemValue(qint32 row, qint32 column) { return server().CellsItemValue(row, column); }
    void setCellsItemValue(qint32 row, qint32 column, const QVariant &value)
    {
        server().setCellsItemValue(row, column, value);
    }

protected:
    std::shared_ptr<Worksheet> connectRunningOrNew() override;
};

} // namespace spreadsheet
