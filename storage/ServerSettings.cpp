/*
 * Keeps the server settings in an INI file of the user's scope through QSettings. Reading, writing
 * and the path lookup each open it under the same names, so they must change together.
 */
#include "ServerSettings.h"

#include <QSettings>

namespace storage {

ServerSettings ServerSettings::load()
{
    ServerSettings result;
    const QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                         QStringLiteral("platizhka"));
    result.url = file.value(QStringLiteral("server/url"), result.url).toString();
    result.nameSpace = file.value(QStringLiteral("server/namespace"), result.nameSpace).toString();
    bool ok = false;
    const int timeout = file.value(QStringLiteral("server/timeout"), result.timeoutSeconds).toInt(&ok);
    // Text that is no number ("abc" clears ok) or a negative one (-5) leaves the default of 10; 0
    // is accepted.
    if (ok && timeout >= 0)
        result.timeoutSeconds = timeout;
    return result;
}

void ServerSettings::save() const
{
    QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                   QStringLiteral("platizhka"));
    file.setValue(QStringLiteral("server/url"), url);
    file.setValue(QStringLiteral("server/namespace"), nameSpace);
    file.setValue(QStringLiteral("server/timeout"), timeoutSeconds);
    file.sync();
}

QString ServerSettings::filePath()
{
    // Built only to learn the path QSettings chooses; no value is read or set.
    const QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                         QStringLiteral("platizhka"));
    return file.fileName();
}

} // namespace storage
