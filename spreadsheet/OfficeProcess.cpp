/*
 * Launches LibreOffice as a detached process and later learns about it only through its process id
 * and a log file. start() checks the program, prepares the profile and sends the office's error
 * output to office.log in the profile folder; lastWords() reads the end of that same log. Nothing
 * is remembered here, so the caller keeps the id and passes the same options to both.
 */
#include "OfficeProcess.h"

#include "Errors.h"
#include "LibreOfficeAutomation.h"
#include "OfficeProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <csignal>

namespace spreadsheet {

namespace {

QString logPath(const LibreOfficeOptions &options) { return options.profileDir + QStringLiteral("/office.log"); }

} // namespace

namespace OfficeProcess {

bool headless(const LibreOfficeOptions &options)
{
    switch (options.display) {
    case LibreOfficeOptions::Display::Headless: return true;
    case LibreOfficeOptions::Display::Windows: return false;
    case LibreOfficeOptions::Display::Auto: break;
    }
    // Auto picks headless only when both variables are unset or empty: DISPLAY=":0" alone is
    // enough to get windows.
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

qint64 start(const LibreOfficeOptions &options, bool headless)
{
    const QFileInfo program(options.program);
    if (!program.isFile() || !program.isExecutable())
        throw ConnectError(QStringLiteral("Програму LibreOffice «%1» не знайдено.").arg(options.program));
    // Must come before the launch: the office reads these settings as it starts, and on a fresh
    // profile this creates the folder that holds the log.
    OfficeProfile::prepare(options.profileDir);

    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(options.profileDir).toString(QUrl::FullyEncoded),
        QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(options.pipeName),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nofirststartwizard"),
    };
    if (headless)
        arguments << QStringLiteral("--headless");

    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::tempPath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    // Truncating drops the output of earlier runs, so lastWords() cannot quote an old failure.
    process.setStandardErrorFile(logPath(options), QIODevice::Truncate);
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0)
        throw ConnectError(QStringLiteral("Не вдалося запустити LibreOffice «%1».").arg(options.program));
    return pid;
}

QString lastWords(const LibreOfficeOptions &options)
{
    constexpr qint64 tail = 400;
    QFile log(logPath(options));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    // Only the last 400 bytes are kept: a log of 1000 bytes is read from offset 600.
    if (log.size() > tail)
        log.seek(log.size() - tail);
    const QString words = QString::fromLocal8Bit(log.readAll()).simplified();
    return words.isEmpty() ? QString() : QStringLiteral(" LibreOffice: ") + words;
}

// Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but may
// not be signalled. Ids of 0 or below are refused first because kill() takes them as process
// groups.
bool alive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

} // namespace OfficeProcess

} // namespace spreadsheet
