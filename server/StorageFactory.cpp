/*
 * Turns the configured URL and namespace into a storage that is ready to use. open() trims the
 * URL, refuses PostgreSQL and unknown schemes, and leaves it to sqliteFilePath() to check the
 * namespace and work out the file. It then creates the folder, joins connection and dialect in a
 * Storage, and upgrades that before handing it out. No state is kept between calls, and the
 * refusals made here are std::runtime_error with translated text.
 */
#include "StorageFactory.h"

#include "Dialect.h"
#include "SqliteConnection.h"
#include "Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace server {

namespace {

const QLatin1String sqliteScheme("sqlite:");

[[noreturn]] void refuse(const QString &text) { throw std::runtime_error(text.toStdString()); }

QString dataFolder()
{
    // GenericDataLocation adds no organisation or application name, so the fixed suffix below
    // gives the same folder in whichever program calls this.
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (generic.isEmpty())
        refuse(QCoreApplication::translate("server", "Не знайдено теки для даних користувача."));
    return generic + QStringLiteral("/Platizhka/platizhka");
}

} // namespace

bool StorageFactory::isValidNamespace(const QString &nameSpace)
{
    if (nameSpace.isEmpty() || nameSpace.size() > 63)
        return false;
    for (int i = 0; i < nameSpace.size(); ++i) {
        const QChar c = nameSpace.at(i);
        // Plain ASCII ranges, because QChar::isLetterOrNumber() would also let Cyrillic and other
        // scripts through.
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        // '_' and '-' pass only from index 1 on: "a-b" is accepted, "-ab" is refused at i == 0.
        if (!plain && (i == 0 || (c != u'_' && c != u'-')))
            return false;
    }
    return true;
}

QString StorageFactory::sqliteFilePath(const QString &url, const QString &nameSpace)
{
    if (!url.startsWith(sqliteScheme))
        refuse(QCoreApplication::translate("server", "«%1» не є адресою вбудованої бази даних.").arg(url));
    if (!isValidNamespace(nameSpace))
        refuse(QCoreApplication::translate("server",
                                           "Недопустима назва простору даних «%1»: дозволено латинські літери, "
                                           "цифри, «_» і «-».")
                   .arg(nameSpace));
    const QString path = url.mid(sqliteScheme.size());
    const QString fileName = nameSpace + QStringLiteral(".sqlite");
    // Has to come before the steps below, where an empty path would resolve to the current folder.
    if (path.isEmpty())
        return dataFolder() + u'/' + fileName;
    // The suffix test is case-sensitive: "/a/x.sqlite" is taken as the file itself, while
    // "/a/x.db" becomes the folder of "/a/x.db/<namespace>.sqlite". Relative paths start from the
    // process's working folder.
    if (path.endsWith(QLatin1String(".sqlite")))
        return QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return QDir::cleanPath(QDir::current().absoluteFilePath(path) + u'/' + fileName);
}

std::unique_ptr<Storage> StorageFactory::open(const ServerSettings &settings)
{
    const QString url = settings.url.trimmed();
    if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"))) {
        refuse(QCoreApplication::translate("server",
                                           "Сервер PostgreSQL ще не підтримується (адреса «%1»). Вкажіть "
                                           "вбудовану базу даних: url=sqlite:")
                   .arg(url));
    }
    if (!url.startsWith(sqliteScheme)) {
        refuse(QCoreApplication::translate("server",
                                           "Невідома адреса сервера «%1»: очікується «sqlite:...» або "
                                           "«postgresql://...».")
                   .arg(url));
    }
    const QString file = sqliteFilePath(url, settings.nameSpace);
    const QString folder = QFileInfo(file).absolutePath();
    // SQLite creates a missing file but not its folder; mkpath() also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(folder))
        refuse(QCoreApplication::translate("server", "Не вдалося створити теку «%1».").arg(folder));
    // Clamped before multiplying, so the product fits an int: -5 gives 0, and 5000 gives 3600 *
    // 1000 = 3600000 ms.
    const int timeoutMs = qBound(0, settings.timeoutSeconds, 3600) * 1000;
    auto storage = std::make_unique<Storage>(std::make_unique<SqliteConnection>(file, timeoutMs),
                                             std::make_unique<SqliteDialect>(), settings.nameSpace);
    // If this throws, the unique_ptr destroys the storage and the caller receives none.
    storage->upgrade();
    return storage;
}

} // namespace server
