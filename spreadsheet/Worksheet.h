#pragma once

#include <QVariant>

namespace spreadsheet {

// A worksheet object of the spreadsheet application. The handle holds a
// reference to it; dropping the last std::shared_ptr releases the reference
// (and nothing else: the sheet stays open in the application).
//
// Rows and columns count from 1, as Cells.Item(row, column) does. Every
// member throws Error when the application reports a failure or does not
// answer; the handle is then usually dead and every later call fails too.
class Worksheet {
public:
    virtual ~Worksheet() = default;

    // Worksheet.Activate: makes this the sheet the user sees in its workbook.
    virtual void Activate(qint32 lcid) = 0;

    // Cells.Item(row, column).Value: the cell's value, an invalid QVariant for
    // an empty cell; it converts to text with toString().
    virtual QVariant CellsItemValue(qint32 row, qint32 column) = 0;

    // Cells.Item(row, column).Value := value. A text goes in as text, never
    // interpreted as a number or date.
    virtual void setCellsItemValue(qint32 row, qint32 column, const QVariant &value) = 0;
};

} // namespace spreadsheet
