#include "StorageFactory.h"

#include "Dialect.h"
#include "PgConnection.h"
#include "PgDialect.h"
#include "SqliteConnection.h"
#include "Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <stdexcept>

namespace storage {

namespace {

const QLatin1String sqliteScheme("sqlite:");

[[noreturn]] void refuse(const QString &text) { throw std::runtime_error(text.toStdString()); }

QString dataFolder()
{
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (generic.isEmpty())
        refuse(QCoreApplication::translate("server", "Не знайдено теки для даних користувача."));
    return generic + QStringLiteral("/Platizhka/platizhka");
}

// The office's records are for its user alone: the folders this program
// creates are the owner's (0700), and so is a new database file (0600), which
// SQLite's -wal and -shm files then copy. What exists already is left as it is.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool makeOwnersFolders(const QString &folder)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString &path : missing) {
        if (!QDir().mkdir(path, ownerOnly | QFileDevice::ExeOwner) && !QFileInfo(path).isDir())
            return false;
    }
    return QFileInfo(folder).isDir();
}

// Creates an empty file (SQLite takes it for an empty database); one that
// cannot be created is left for SQLite to report.
void createOwnersFile(const QString &file)
{
    if (QFileInfo::exists(file))
        return;
    QFile created(file);
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        created.close();
}

void requireValidNamespace(const QString &nameSpace)
{
    if (StorageFactory::isReservedNamespace(nameSpace)) {
        refuse(QCoreApplication::translate("server",
                                           "Назву простору даних «%1» зарезервовано сервером PostgreSQL для його "
                                           "власних схем (information_schema і назви, що починаються з pg_); "
                                           "виберіть іншу.")
                   .arg(nameSpace));
    }
    if (!StorageFactory::isValidNamespace(nameSpace)) {
        refuse(QCoreApplication::translate("server",
                                           "Недопустима назва простору даних «%1»: дозволено латинські літери, "
                                           "цифри, «_» і «-».")
                   .arg(nameSpace));
    }
}

// libpq's keyword=value form: the URL begins with a keyword and '='.
bool isKeywordForm(const QString &url)
{
    static const QRegularExpression form(QStringLiteral("^\\s*[a-z_]+\\s*="));
    return form.match(url).hasMatch();
}

// Whether the URL carries a password anywhere: one that libpq reads (the
// user part, a password= parameter or keyword), or a user part that libpq
// cannot take apart because the password holds '/', '?' or '@' (libpq then
// reads pieces of it as the host, port or database). The user part is what
// stands before the last '@' after "//"; a ':' in it starts a password.
bool carriesPassword(const QString &url, const PQconninfoOption *parsed)
{
    for (const PQconninfoOption *o = parsed; o && o->keyword; ++o) {
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            return true;
    }
    const int authority = url.indexOf(QLatin1String("://"));
    if (StorageFactory::isPostgresUrl(url) && !isKeywordForm(url) && authority >= 0) {
        const QString rest = url.mid(authority + 3);
        const int at = rest.lastIndexOf(u'@');
        if (at >= 0 && rest.left(at).contains(u':'))
            return true;
    }
    static const QRegularExpression keyword(QStringLiteral("(^|[\\s?&])password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    return keyword.match(url).hasMatch();
}

[[noreturn]] void refusePassword()
{
    refuse(QCoreApplication::translate("server",
                                       "Адреса сервера PostgreSQL містить пароль, тож її не використано (і не "
                                       "показано). Пароль не записують в адресу: %1")
               .arg(PgConnection::passwordHint()));
}

} // namespace

bool StorageFactory::isPostgresUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    return trimmed.startsWith(QLatin1String("postgresql://")) || trimmed.startsWith(QLatin1String("postgres://"))
           || isKeywordForm(trimmed);
}

PgAddress StorageFactory::postgresAddress(const QString &url)
{
    // Neither the URL nor libpq's reading of it is ever quoted: either may
    // hold a password, or pieces of one.
    const QString trimmed = url.trimmed();
    const QByteArray text = trimmed.toUtf8();
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.constData(), &error);
    PQfreemem(error);
    const bool password = carriesPassword(trimmed, options);
    if (password || !options) {
        PQconninfoFree(options);
        if (password)
            refusePassword();
        refuse(QCoreApplication::translate("server",
                                           "Адресу сервера PostgreSQL не вдалося прочитати. Очікується "
                                           "postgresql://користувач@сервер:порт/база (параметри після «?» — ті, "
                                           "що знає libpq) або параметри libpq у формі ключ=значення."));
    }
    PgAddress address;
    QString host;
    QString port;
    QString database;
    QString service;
    for (const PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        address.parameters.emplace_back(o->keyword, o->val);
        const QString value = QString::fromUtf8(o->val);
        const std::string keyword = o->keyword;
        if (keyword == "host" || (keyword == "hostaddr" && host.isEmpty()))
            host = value;
        else if (keyword == "port")
            port = value;
        else if (keyword == "dbname")
            database = value;
        else if (keyword == "service")
            service = value;
    }
    PQconninfoFree(options);
    // What a message may show before libpq has resolved the rest (defaults, a service).
    address.shown = host + (port.isEmpty() ? QString() : u':' + port) + u'/' + database;
    if (!service.isEmpty())
        address.shown += QStringLiteral(" (service=") + service + u')';
    return address;
}

bool StorageFactory::isReservedNamespace(const QString &nameSpace)
{
    return nameSpace.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
           || nameSpace.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
}

bool StorageFactory::isValidNamespace(const QString &nameSpace)
{
    if (nameSpace.isEmpty() || nameSpace.size() > 63 || isReservedNamespace(nameSpace))
        return false;
    for (int i = 0; i < nameSpace.size(); ++i) {
        const QChar c = nameSpace.at(i);
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!plain && (i == 0 || (c != u'_' && c != u'-')))
            return false;
    }
    return true;
}

QString StorageFactory::sqliteFilePath(const QString &url, const QString &nameSpace)
{
    if (!url.startsWith(sqliteScheme))
        refuse(QCoreApplication::translate("server", "«%1» не є адресою вбудованої бази даних.").arg(url));
    requireValidNamespace(nameSpace);
    const QString path = url.mid(sqliteScheme.size());
    const QString fileName = nameSpace + QStringLiteral(".sqlite");
    if (path.isEmpty())
        return dataFolder() + u'/' + fileName;
    if (path.endsWith(QLatin1String(".sqlite")))
        return QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return QDir::cleanPath(QDir::current().absoluteFilePath(path) + u'/' + fileName);
}

std::unique_ptr<Storage> StorageFactory::open(const ServerSettings &settings)
{
    auto storage = connect(settings);
    storage->upgrade();
    return storage;
}

std::unique_ptr<Storage> StorageFactory::connect(const ServerSettings &settings)
{
    const QString url = settings.url.trimmed();
    const int timeoutSeconds = qBound(0, settings.timeoutSeconds, 3600);
    if (isPostgresUrl(url)) {
        requireValidNamespace(settings.nameSpace);
        auto storage = std::make_unique<Storage>(std::make_unique<PgConnection>(postgresAddress(url), timeoutSeconds),
                                                 std::make_unique<PgDialect>(), settings.nameSpace);
        // Each list item is a call of its own; over a network the calls of a
        // walk are served from keys read ahead in batches, few and large.
        storage->setReadAhead(true, ReadAhead::overNetwork);
        return storage;
    }
    if (!url.startsWith(sqliteScheme)) {
        // Only the scheme is named: the rest may hold a password.
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
        const QString named = scheme.match(url).captured();
        refuse(QCoreApplication::translate("server", "Невідома адреса сервера%1: очікується «sqlite:...» або "
                                                     "«postgresql://...».")
                   .arg(named.isEmpty() ? QString() : QStringLiteral(" «") + named + QStringLiteral("...»")));
    }
    const QString file = sqliteFilePath(url, settings.nameSpace);
    const QString folder = QFileInfo(file).absolutePath();
    if (!makeOwnersFolders(folder))
        refuse(QCoreApplication::translate("server", "Не вдалося створити теку «%1».").arg(folder));
    createOwnersFile(file);
    auto storage = std::make_unique<Storage>(std::make_unique<SqliteConnection>(file, timeoutSeconds * 1000),
                                             std::make_unique<SqliteDialect>(), settings.nameSpace);
    // Even in this process a point query costs a read transaction of its own;
    // the payment order window walks tens of thousands of keys when it opens.
    storage->setReadAhead(true);
    return storage;
}

} // namespace storage
