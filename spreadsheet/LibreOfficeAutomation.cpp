#include "LibreOfficeAutomation.h"

#include "OfficeProcess.h"
#include "UnoObjects.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <rtl/byteseq.h>
#include <uno/threadpool.h>

#include <limits>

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
    const auto seconds = [](qint64 ms) { return QString::number(double(ms) / 1000, 'f', 1); };
    constexpr int retryPauseMs = 200;

    // An office that closes the new connection is ending (a Close print just
    // before, say) or restarting itself: it is asked again until it answers
    // or stops listening, when a new one is started. One that goes on
    // closing every connection past the time an office takes to end is not
    // waited for to the end of the deadline: it is said so.
    QString lastError;
    int closed = 0;
    qint64 firstClosedAt = -1;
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
            ++closed;
            if (firstClosedAt < 0)
                firstClosedAt = clock.elapsed();
        } catch (const Error &e) {
            // An office holds the pipe but does not answer; a new one could
            // not take the pipe over, so starting one would not help.
            connectFailed(QStringLiteral("LibreOffice не відповідає: %1").arg(QString::fromUtf8(e.what())));
        }
        if (remaining() <= retryPauseMs || clock.elapsed() - firstClosedAt >= options.endingWaitMs) {
            connectFailed(QStringLiteral("LibreOffice не відповідає: він закрив новий зв'язок %1 раз(и) за %2 с, "
                                         "не завершившись. %3")
                              .arg(closed)
                              .arg(seconds(clock.elapsed() - firstClosedAt), lastError));
        }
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
    int notListening = 0;
    int closedAfterStart = 0;
    int notAnswering = 0;
    lastError.clear();
    for (;;) {
        QThread::msleep(retryPauseMs);
        if (remaining() <= 0) {
            // Which way it ran out, for whoever reads the reason.
            QStringList seen;
            if (notListening > 0)
                seen << QStringLiteral("не слухав на каналі %1 раз(и)").arg(notListening);
            if (closedAfterStart > 0)
                seen << QStringLiteral("закрив зв'язок %1 раз(и)").arg(closedAfterStart);
            if (notAnswering > 0)
                seen << QStringLiteral("не відповів %1 раз(и)").arg(notAnswering);
            const QString process = OfficeProcess::alive(pid)
                                        ? QStringLiteral("запущений LibreOffice (процес %1) ще працює").arg(pid)
                                        : QStringLiteral("запущений LibreOffice (процес %1) завершився").arg(pid);
            connectFailed(QStringLiteral("LibreOffice не відповів за %1 с: %2; %3.%4%5")
                              .arg((options.connectDeadlineMs + 999) / 1000)
                              .arg(process, seen.join(QStringLiteral(", ")),
                                   lastError.isEmpty() ? QString() : u' ' + lastError,
                                   OfficeProcess::lastWords(options)));
        }
        try {
            if (std::shared_ptr<lo::Session> session =
                    lo::Session::attach(options.pipeName, attempt(), options.callTimeoutMs))
                return session;
            ++notListening;
        } catch (const ConnectError &) {
            throw;
        } catch (const lo::ConnectionClosed &e) {
            ++closedAfterStart; // still starting, or restarting itself: try again
            lastError = QString::fromUtf8(e.what());
        } catch (const Error &e) {
            ++notAnswering; // still starting: try again
            lastError = QString::fromUtf8(e.what());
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

QByteArray connectThreadId()
{
    QByteArray id;
    lo::CallThread thread;
    thread.run(
        [&id] {
            sal_Sequence *current = nullptr;
            uno_getIdOfCurrentThread(&current);
            id = QByteArray(reinterpret_cast<const char *>(current->elements), current->nElements);
            rtl_byte_sequence_release(current);
            uno_releaseIdFromCurrentThread();
        },
        std::numeric_limits<int>::max());
    return id;
}

void closeWorkbook(Workbook &workbook)
{
    auto *uno = dynamic_cast<lo::UnoWorkbook *>(&workbook);
    if (!uno)
        throw Error(QStringLiteral("Закрити можна лише книгу LibreOffice."));
    uno->close();
}

} // namespace spreadsheet
