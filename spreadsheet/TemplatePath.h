#pragma once

#include <QString>

namespace spreadsheet {

// The workbook the print fills: the setting print/template of the program's
// settings file when it is set, else the template shipped with the program
// ("D:\DIra\Mivanta.xls" on Windows; elsewhere Mivanta.xls in the installed
// data folder, or the copy built next to the program when it runs from its
// build folder).
QString templatePath();

// The worksheet of the template that the print fills.
inline QString templateSheetName() { return QStringLiteral("Tivan"); }

} // namespace spreadsheet
