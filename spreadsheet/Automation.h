#pragma once

#include <memory>

namespace spreadsheet {

class Application;
class Workbook;
class Worksheet;

// How the components reach the spreadsheet application's automation classes.
// Each connect* follows the "running or new" rule: it attaches to an object
// of the running application, starting the application when none runs.
// Each throws ConnectError when the application cannot be reached at all.
class Automation {
public:
    virtual ~Automation() = default;

    // The Application object.
    virtual std::shared_ptr<Application> connectApplication() = 0;
    // A workbook object of its own: a new empty workbook, hidden.
    virtual std::shared_ptr<Workbook> connectWorkbook() = 0;
    // A worksheet object of its own: the first sheet of a new hidden workbook.
    virtual std::shared_ptr<Worksheet> connectWorksheet() = 0;

    // The implementation in use: the one installed, else the platform's own
    // (LibreOffice Calc where the program was built with it; where it was
    // not, one whose every connect fails with ConnectError).
    static Automation &current();
    // Installs an implementation (not owned); nullptr restores the platform's.
    static void install(Automation *automation);
};

} // namespace spreadsheet
