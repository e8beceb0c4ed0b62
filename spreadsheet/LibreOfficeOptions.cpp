/*
 * Fills the driver's options from the user's INI settings, a build-time program folder and the
 * user id, leaving the timeouts and display mode at their defaults.
 */
#include "LibreOfficeAutomation.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

namespace spreadsheet {

LibreOfficeOptions LibreOfficeOptions::fromSettings()
{
    LibreOfficeOptions options;
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                             QStringLiteral("platizhka"));
    options.program = settings.value(QStringLiteral("print/office")).toString();
    // A missing key and an empty value both read as an empty string, so either selects the
    // built-in program.
    if (options.program.isEmpty())
        options.program = QStringLiteral(PLATIZHKA_OFFICE_PROGRAM_DIR "/soffice");
    // One pipe per user: two users of one machine each get their own office.
    options.pipeName = QStringLiteral("platizhka-%1").arg(::getuid());
    options.profileDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/Platizhka/platizhka/office-profile");
    return options;
}

} // namespace spreadsheet
