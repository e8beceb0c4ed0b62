#pragma once

#include <spreadsheet/Automation.h>
#include <spreadsheet/OpenArguments.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace spreadsheet {

// A recording stand-in for the spreadsheet application, for tests. It keeps
// a small model of one application instance (running or not, caption,
// visibility, open workbooks with their sheets and cells) and logs every
// operation, in order, as one line:
//
//   connect Application: new | connect Application: running
//   connect Workbook: [Book1]           connect Worksheet: [Book2]Sheet1
//   Application.Caption:=<text>
//   Application.Workbooks.Open("<file>", 1, false, 1, "", "", true, 2, "", false, true, 1, false, 0)
//   Application.Workbooks.Count -> 1
//   Application.Workbooks.Item(1) -> [Mivanta.xls]
//   Application.Worksheets.Item("Tivan") -> [Mivanta.xls]Tivan
//   [Mivanta.xls].FullName -> <path>
//   [Mivanta.xls].Worksheets.Item("Tivan") -> [Mivanta.xls]Tivan
//   [Mivanta.xls]Tivan.Activate(0)
//   Application.Visible:=true
//   [Mivanta.xls]Tivan.Cells.Item(2,4).Value -> <text>
//   [Mivanta.xls]Tivan.Cells.Item(2,4).Value:=<text>
//   Application.Quit
//   release Application | release [Mivanta.xls] | release [Mivanta.xls]Tivan
//
// A failing operation logs its line with " !! <error>" appended and throws
// Error (ConnectError for the connects). Objects of an instance that has
// quit, or that the user closed (closeApplication), and those of a workbook
// the user closed (closeWorkbook) fail every call with Disconnected.
//
// Handles may outlive the fake: they keep its state alive.
class FakeSpreadsheet : public Automation {
public:
    FakeSpreadsheet();
    ~FakeSpreadsheet() override; // uninstalls itself when installed

    // Makes this fake Automation::current() until it is destroyed.
    void install();

    // A workbook file that Workbooks.Open can open, with its sheets in order.
    // Opening any other file fails, as a missing file does.
    void addFile(const QString &path, const QStringList &sheets);
    // Sets a cell of a file's workbook: of the open workbook when the file is
    // open, else of the file (what the next Open of it finds).
    void setCell(const QString &path, const QString &sheet, int row, int column, const QVariant &value);
    // A cell of the open workbook of that file, else of the file.
    QVariant cell(const QString &path, const QString &sheet, int row, int column) const;

    // Makes the next call of an operation fail with the given error text (an
    // invented one when empty). The operation is named as in the log without
    // object names and results: "connect Application", "connect Workbook",
    // "connect Worksheet", "Application.Caption:=", "Application.Workbooks.Open",
    // "Application.Workbooks.Count", "Application.Workbooks.Item",
    // "Application.Worksheets.Item", "Workbook.FullName",
    // "Workbook.Worksheets.Item", "Worksheet.Activate", "Application.Visible:=",
    // "Worksheet.Cells.Item(2,4).Value", "Worksheet.Cells.Item(11,7).Value:="
    // (each cell its own), "Application.Quit".
    void failNext(const QString &operation, const QString &error = QString());
    // Makes every connect fail, as on a machine without the application.
    void setInstalled(bool installed);

    // The user ends the running application (its objects stop answering).
    void closeApplication();
    // The user closes the open workbook of that file, without saving (the
    // workbook's objects stop answering; the application runs on).
    void closeWorkbook(const QString &path);

    bool running() const;
    bool visible() const;
    QString caption() const;
    int applicationsStarted() const;
    // File names ("Mivanta.xls", "Book1") of the open workbooks, in opening order.
    QStringList openWorkbooks() const;
    // The arguments of every Workbooks.Open, in order.
    QList<OpenArguments> opened() const;

    QStringList log() const;
    void clearLog();

    // Automation
    std::shared_ptr<Application> connectApplication() override;
    std::shared_ptr<Workbook> connectWorkbook() override;
    std::shared_ptr<Worksheet> connectWorksheet() override;

    struct State;

private:
    std::shared_ptr<State> d;
    bool m_installed = false;
};

} // namespace spreadsheet
