#pragma once

#include "Application.h"
#include "TOleServer.h"

namespace spreadsheet {

class Workbook;
class Worksheet;

// The component that wraps the spreadsheet application's Application object.
// Every call connects first when the component has no connection (see
// TOleServer); AutoQuit is off, so releasing never asks the application to quit.
class TExcelApplication : public TOleServer<Application> {
public:
    void setCaption(const QString &text) { server().setCaption(text); }
    void WorkbooksOpen(const OpenArguments &arguments) { server().WorkbooksOpen(arguments); }
    qint32 WorkbooksCount() { return server().WorkbooksCount(); }
    std::shared_ptr<Workbook> WorkbooksItem(qint32 index) { return server().WorkbooksItem(index); }
    std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) { return server().WorksheetsItem(name); }
    void setVisible(bool visible) { server().setVisible(visible); }
    void Quit() { server().Quit(); }

protected:
    std::shared_ptr<Application> connectRunningOrNew() override;
};

} // namespace spreadsheet
