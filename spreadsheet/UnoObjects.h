#pragma once

// The object model over UNO; included only by the driver's own sources.

#include "Application.h"
#include "UnoSession.h"
#include "Workbook.h"
#include "Worksheet.h"

namespace spreadsheet::lo {

// Application: the office's desktop. Its workbooks are the spreadsheet
// documents of the desktop's frames, in the order the frames were made.
class UnoApplication : public Application {
public:
    UnoApplication(std::shared_ptr<Session> session, int quitWaitMs);

    void setCaption(const QString &text) override;
    void WorkbooksOpen(const OpenArguments &arguments) override;
    qint32 WorkbooksCount() override;
    std::shared_ptr<Workbook> WorkbooksItem(qint32 index) override;
    std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) override;
    void setVisible(bool visible) override;
    void Quit() override;

private:
    std::shared_ptr<Session> m_session;
    int m_quitWaitMs;
};

// Workbook: one spreadsheet document.
class UnoWorkbook : public Workbook {
public:
    UnoWorkbook(std::shared_ptr<Session> session, const css::uno::Reference<css::frame::XModel> &model);

    QString FullName() override;
    std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) override;

    // Stores the document as PDF (the office's own print layout).
    void exportPdf(const QString &pdfPath);
    // Closes the document without saving, as the user closing its window does.
    void close();

private:
    std::shared_ptr<Session> m_session;
    css::uno::Reference<css::frame::XModel> m_model;
};

// Worksheet: one sheet of a spreadsheet document.
class UnoWorksheet : public Worksheet {
public:
    UnoWorksheet(std::shared_ptr<Session> session, const css::uno::Reference<css::frame::XModel> &model,
                 const css::uno::Reference<css::sheet::XSpreadsheet> &sheet);

    void Activate(qint32 lcid) override;
    QVariant CellsItemValue(qint32 row, qint32 column) override;
    void setCellsItemValue(qint32 row, qint32 column, const QVariant &value) override;

private:
    std::shared_ptr<Session> m_session;
    css::uno::Reference<css::frame::XModel> m_model;
    css::uno::Reference<css::sheet::XSpreadsheet> m_sheet;
};

// A new hidden, empty spreadsheet document (what a workbook or worksheet
// component connects to by itself).
css::uno::Reference<css::frame::XModel> newHiddenWorkbook(Session &session);
// Its first sheet.
css::uno::Reference<css::sheet::XSpreadsheet> firstSheet(Session &session,
                                                         const css::uno::Reference<css::frame::XModel> &model);

} // namespace spreadsheet::lo
