#include "TemplatePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace spreadsheet {

namespace {

QString shippedTemplate()
{
#ifdef Q_OS_WIN
    return QStringLiteral("D:\\DIra\\Mivanta.xls");
#else
    // A program started from the build folder uses the template built there,
    // so that a developer never prints into an older installed copy.
    const QString buildDir = QDir::cleanPath(QStringLiteral(PLATIZHKA_BUILD_DIR));
    const QString programDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    if (!programDir.isEmpty() && (programDir == buildDir || programDir.startsWith(buildDir + u'/')))
        return QStringLiteral(PLATIZHKA_BUILT_TEMPLATE);
    return QStringLiteral(PLATIZHKA_INSTALLED_TEMPLATE);
#endif
}

} // namespace

QString templatePath()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                             QStringLiteral("platizhka"));
    const QString configured = settings.value(QStringLiteral("print/template")).toString();
    return configured.isEmpty() ? shippedTemplate() : configured;
}

} // namespace spreadsheet
