#include "LibreOfficeAutomation.h"

#include "OfficeProcess.h"
#include "UnoObjects.h"

#include <QElapsedTimer>
#include <QThread>

namespace spreadsheet {

struct LibreOfficeAutomation::Private {
    LibreOfficeOptions options;
    qint64 startedPid = 0;

    // Connecting: attach to the office on the program's pipe, starting it
    // when none listens. Every failure is a ConnectError.
    std::shared_ptr<lo::Session> open();
};

namespace {

[[noreturn]] void connectFailed(const QString &reason) { throw ConnectError(reason); }

} // namespace

std::shared_ptr<lo::Session> LibreOfficeAutomation::Private::open()
{
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] { return int(qMax<qint64>(0, options.connectDeadlineMs - clock.elapsed())); };
    const auto attempt = [&] { return qMin(options.callTimeoutMs, remaining()); };
    constexpr int retryPauseMs = 200;

    // An office that closes the new connection is ending (a Close print just
    // before, say) or restarting itself: it is asked again until it answers
    // or stops listening, when a new one is started.
    QString lastError;
    for (;;) {
        try {
            std::shared_ptr<lo::Session> session =
                lo::Session::attach(options.pipeName, attempt(), options.callTimeoutMs);
            if (session)
                return session;
            break;
        } catch (const ConnectError &) {
            throw;
        } catch (const lo::ConnectionClosed &e) {
            lastError = QString::fromUtf8(e.what());
        } catch (const Error &e) {
            // An office holds the pipe but does not answer; a new one could
            // not take the pipe over, so starting one would not help.
            connectFailed(QStringLiteral("LibreOffice не відповідає: %1").arg(QString::fromUtf8(e.what())));
        }
        if (remaining() <= retryPauseMs)
            connectFailed(QStringLiteral("LibreOffice не відповідає: %1").arg(lastError));
        QThread::msleep(retryPauseMs);
    }

    startedPid = 0;
    const qint64 pid = OfficeProcess::start(options, OfficeProcess::headless(options));
    startedPid = pid;

    // The office opens its pipe some seconds after it starts. A starter that
    // ended may have handed its work to an office already running on the
    // profile, so its end alone is not a failure; but an office that never
    // came up is not waited for to the end of the deadline.
    constexpr int graceAfterExitMs = 3000;
    qint64 exitedAt = -1;
    lastError.clear();
    for (;;) {
        QThread::msleep(retryPauseMs);
        if (remaining() <= 0) {
            connectFailed(QStringLiteral("LibreOffice не відповів за %1 с.%2")
                              .arg((options.connectDeadlineMs + 999) / 1000)
                              .arg(lastError.isEmpty() ? QString() : u' ' + lastError));
        }
        try {
            if (std::shared_ptr<lo::Session> session =
                    lo::Session::attach(options.pipeName, attempt(), options.callTimeoutMs))
                return session;
        } catch (const ConnectError &) {
            throw;
        } catch (const Error &e) {
            lastError = QString::fromUtf8(e.what()); // still starting: try again
        }
        if (!OfficeProcess::alive(pid)) {
            if (exitedAt < 0)
                exitedAt = clock.elapsed();
            else if (clock.elapsed() - exitedAt > graceAfterExitMs)
                connectFailed(QStringLiteral("LibreOffice завершився, не відкривши зв'язку.%1")
                                  .arg(OfficeProcess::lastWords(options)));
        }
    }
}

LibreOfficeAutomation::LibreOfficeAutomation(LibreOfficeOptions options)
    : d(std::make_unique<Private>())
{
    d->options = std::move(options);
}

LibreOfficeAutomation::~LibreOfficeAutomation() = default;

const LibreOfficeOptions &LibreOfficeAutomation::options() const { return d->options; }
qint64 LibreOfficeAutomation::startedProcessId() const { return d->startedPid; }

std::shared_ptr<Application> LibreOfficeAutomation::connectApplication()
{
    return std::make_shared<lo::UnoApplication>(d->open(), d->options.quitWaitMs);
}

std::shared_ptr<Workbook> LibreOfficeAutomation::connectWorkbook()
{
    std::shared_ptr<lo::Session> session = d->open();
    try {
        const auto model = lo::newHiddenWorkbook(*session);
        return std::make_shared<lo::UnoWorkbook>(session, model);
    } catch (const Error &e) {
        connectFailed(QString::fromUtf8(e.what()));
    }
}

std::shared_ptr<Worksheet> LibreOfficeAutomation::connectWorksheet()
{
    std::shared_ptr<lo::Session> session = d->open();
    try {
        const auto model = lo::newHiddenWorkbook(*session);
        const auto sheet = lo::firstSheet(*session, model);
        return std::make_shared<lo::UnoWorksheet>(session, model, sheet);
    } catch (const Error &e) {
        connectFailed(QString::fromUtf8(e.what()));
    }
}

void exportPdf(Workbook &workbook, const QString &pdfPath)
{
    auto *uno = dynamic_cast<lo::UnoWorkbook *>(&workbook);
    if (!uno)
        throw Error(QStringLiteral("Експорт у PDF можливий лише для книги LibreOffice."));
    uno->exportPdf(pdfPath);
}

void closeWorkbook(Workbook &workbook)
{
    auto *uno = dynamic_cast<lo::UnoWorkbook *>(&workbook);
    if (!uno)
        throw Error(QStringLiteral("Закрити можна лише книгу LibreOffice."));
    uno->close();
}

} // namespace spreadsheet
