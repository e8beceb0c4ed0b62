#pragma once

#include <QString>

#include <memory>

namespace spreadsheet {

class Worksheet;

// A workbook object of the spreadsheet application, held like a Worksheet.
class Workbook {
public:
    virtual ~Workbook() = default;

    // Workbook.FullName: the path of the workbook's file, empty for a new
    // workbook never saved. A workbook opened from a file as a template (see
    // OpenArguments::Editable) gives that file until it is saved elsewhere.
    virtual QString FullName() = 0;

    // Workbook.Worksheets.Item(name): the worksheet of that name; throws
    // Error when the workbook has none.
    virtual std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) = 0;
};

} // namespace spreadsheet
