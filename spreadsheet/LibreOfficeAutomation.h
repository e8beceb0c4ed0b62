#pragma once

#include "Automation.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace spreadsheet {

class Workbook;

// Where and how the driver finds or starts its office.
struct LibreOfficeOptions {
    // The office program (soffice) started when none listens on the pipe.
    QString program;
    // The name of the pipe the office listens on. It is the program's own,
    // so the user's own office and its documents are never touched.
    QString pipeName;
    // The office's profile folder; it is the program's own as well, so that
    // quitting it never closes the user's own office.
    QString profileDir;
    // Headless runs the office without windows; Auto does so only when there
    // is no display to show them on.
    enum class Display { Auto, Headless, Windows };
    Display display = Display::Auto;
    // How long connecting may take in all, including starting the office.
    int connectDeadlineMs = 60000;
    // How long an office that closes every new connection while it still
    // listens is taken for one that is ending (connecting waits for it to go
    // and then starts a new one); past that, connecting fails, saying so.
    int endingWaitMs = 30000;
    // How long any other call may wait for the office to answer; after that the
    // connection is dropped and the call fails.
    int callTimeoutMs = 20000;
    // How long Quit waits for the office's answer before it goes on without it
    // (the office may be asking the user whether to save).
    int quitWaitMs = 3000;

    // The defaults: the office the program was built against, the pipe
    // "platizhka-<user>", and a profile in the program's data folder; the
    // setting print/office names another office program.
    static LibreOfficeOptions fromSettings();
};

// The spreadsheet application on Linux: LibreOffice Calc, driven through UNO
// over a pipe. The program keeps one connection to each office and every
// connect goes through it: releasing what a connect handed out leaves it open
// (and the office running), and it ends with the office, with the program, or
// when the office stops answering. (The UNO runtime hands out an office's
// object already held through another connection as that connection's object,
// so a connection closed while the office runs would leave objects that
// fail, and every new connection to that office would be handed them again.)
// Each connect's calls run on a worker thread of its own and wait at most
// callTimeoutMs, so a hung office fails the call instead of hanging the window.
class LibreOfficeAutomation : public Automation {
public:
    explicit LibreOfficeAutomation(LibreOfficeOptions options);
    ~LibreOfficeAutomation() override;

    std::shared_ptr<Application> connectApplication() override;
    std::shared_ptr<Workbook> connectWorkbook() override;
    std::shared_ptr<Worksheet> connectWorksheet() override;

    const LibreOfficeOptions &options() const;
    // The process id of the office program this object started last, 0 when it
    // started none (it attached to an office already listening).
    qint64 startedProcessId() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes a workbook of the LibreOffice driver as a PDF file: the pages as the
// office would print them. For looking at the template, not used by the program.
void exportPdf(Workbook &workbook, const QString &pdfPath);

// The id under which the UNO runtime (and so the office) knows the calls of a
// connect made now, taken on that connect's own thread. For tests; not used by
// the program.
QByteArray connectThreadId();

// Closes a workbook of the LibreOffice driver without saving, as the user
// closing its window does. For tests; not used by the program.
void closeWorkbook(Workbook &workbook);

} // namespace spreadsheet
