// The server setting: the URL and where it leads (an embedded file, or a
// PostgreSQL server's address for libpq), the namespace, and the settings file.
#include <server/Server.h>
#include <storage/PgConnection.h>
#include <storage/Storage.h>
#include <storage/StorageFactory.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using storage::StorageFactory;

namespace {

int modeOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// Runs one server line the way the client does; its value.
QString run(server::Server &server, const QString &line, const QString &p0)
{
    server::Registers registers{p0, QString(), QString(), QString()};
    return server.run(line, registers);
}

// A folder and its database as a user sees them who may read but not write
// them: when the test runs as root (whom no permission stops), this thread's
// file-system identity becomes "nobody" and the folder is handed to it; the
// file is read-only, and so is the folder unless it stays writable. Undone
// when it goes.
class ReadOnlyFor {
public:
    ReadOnlyFor(const QString &folder, const QString &file, bool folderWritable)
        : m_folder(folder)
        , m_file(file)
    {
        const int folderMode = folderWritable ? 0755 : 0555;
        if (geteuid() == 0) {
            for (const QString &path : {folder, file}) {
                if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                    return;
            }
        }
        if (::chmod(QFile::encodeName(file).constData(), 0444) != 0
            || ::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) != 0)
            return;
        if (geteuid() == 0) {
            setfsuid(nobody);
            m_switched = true;
        }
        m_ready = geteuid() != 0 || int(setfsuid(uid_t(-1))) == int(nobody);
    }
    ~ReadOnlyFor()
    {
        if (m_switched)
            setfsuid(0);
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
        ::chmod(QFile::encodeName(m_file).constData(), 0600);
    }
    ReadOnlyFor(const ReadOnlyFor &) = delete;
    ReadOnlyFor &operator=(const ReadOnlyFor &) = delete;

    bool ready() const { return m_ready; }

private:
    static constexpr uid_t nobody = 65534;
    QString m_folder;
    QString m_file;
    bool m_switched = false;
    bool m_ready = false;
};

} // namespace

class TestServerSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void embeddedFile_data();
    void embeddedFile();
    void refusedUrlsAndNamespaces_data();
    void refusedUrlsAndNamespaces();
    void defaultUrlCreatesTheFileWithItsSchema();
    void newDatabaseIsItsOwnersAlone();
    void readOnlyDatabaseIsRead_data();
    void readOnlyDatabaseIsRead();
    void postgresAddress_data();
    void postgresAddress();
    void passwordInTheUrlIsRefused_data();
    void passwordInTheUrlIsRefused();
    void settingsRoundTrip();
};

void TestServerSettings::embeddedFile_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("file");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QTest::newRow("default") << QStringLiteral("sqlite:") << QStringLiteral("VUZ")
                             << data + QStringLiteral("/Platizhka/platizhka/VUZ.sqlite");
    QTest::newRow("namespace names the file") << QStringLiteral("sqlite:") << QStringLiteral("Office_2")
                                              << data + QStringLiteral("/Platizhka/platizhka/Office_2.sqlite");
    QTest::newRow("folder") << QStringLiteral("sqlite:/srv/platizhka") << QStringLiteral("VUZ")
                            << QStringLiteral("/srv/platizhka/VUZ.sqlite");
    QTest::newRow("folder with slash") << QStringLiteral("sqlite:/srv/platizhka/") << QStringLiteral("VUZ")
                                       << QStringLiteral("/srv/platizhka/VUZ.sqlite");
    QTest::newRow("file") << QStringLiteral("sqlite:/srv/office.sqlite") << QStringLiteral("VUZ")
                          << QStringLiteral("/srv/office.sqlite");
}

void TestServerSettings::embeddedFile()
{
    QFETCH(QString, url);
    QFETCH(QString, nameSpace);
    QFETCH(QString, file);
    QCOMPARE(StorageFactory::sqliteFilePath(url, nameSpace), file);
}

void TestServerSettings::refusedUrlsAndNamespaces_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("message");
    QTest::newRow("postgresql namespace") << QStringLiteral("postgresql://office@db:5432/platizhka")
                                          << QStringLiteral("VUZ;DROP") << QStringLiteral("Недопустима назва");
    QTest::newRow("unreadable postgresql url")
        << QStringLiteral("postgresql://office@db:5432/platizhka?nonsense=1") << QStringLiteral("VUZ")
        << QStringLiteral("Адресу сервера PostgreSQL не вдалося прочитати.");
    // Only the scheme is named: the rest of a URL may hold a password.
    QTest::newRow("unknown scheme") << QStringLiteral("mysql://office:Secret-1@db/x") << QStringLiteral("VUZ")
                                    << QStringLiteral("Невідома адреса сервера «mysql:...»: очікується");
    QTest::newRow("namespace climbing out") << QStringLiteral("sqlite:") << QStringLiteral("../VUZ")
                                            << QStringLiteral("Недопустима назва простору даних «../VUZ»");
    QTest::newRow("namespace with a slash")
        << QStringLiteral("sqlite:") << QStringLiteral("a/b") << QStringLiteral("Недопустима назва");
    QTest::newRow("empty namespace") << QStringLiteral("sqlite:") << QString() << QStringLiteral("Недопустима назва");
    QTest::newRow("namespace starting with a dash")
        << QStringLiteral("sqlite:") << QStringLiteral("-x") << QStringLiteral("Недопустима назва");
    // PostgreSQL keeps its catalogue in these schemas; an office moves
    // between the backends, so neither takes them.
    for (const char *reserved : {"information_schema", "pg_catalog", "pg_toast", "PG_Office"}) {
        for (const char *url : {"postgresql://office@db:5432/platizhka", "sqlite:"}) {
            QTest::addRow("reserved %s, %s", reserved, url)
                << QString::fromLatin1(url) << QString::fromLatin1(reserved)
                << QStringLiteral("Назву простору даних «%1» зарезервовано сервером PostgreSQL")
                       .arg(QLatin1String(reserved));
        }
    }
}

void TestServerSettings::refusedUrlsAndNamespaces()
{
    QFETCH(QString, url);
    QFETCH(QString, nameSpace);
    QFETCH(QString, message);
    storage::ServerSettings settings;
    settings.url = url;
    settings.nameSpace = nameSpace;
    try {
        server::Server::open(settings);
        QFAIL("opened");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        QVERIFY2(!QString::fromUtf8(error.what()).contains(QStringLiteral("Secret-1")), error.what());
    }
}

void TestServerSettings::defaultUrlCreatesTheFileWithItsSchema()
{
    storage::ServerSettings settings;
    settings.nameSpace = QStringLiteral("DefaultUrlTest");
    const QString file = StorageFactory::sqliteFilePath(settings.url, settings.nameSpace);
    QFile::remove(file);
    {
        auto server = server::Server::open(settings);
        QCOMPARE(server->name(), file);
        QCOMPARE(server->storage().schemaVersion(), storage::Storage::latestSchemaVersion());
    }
    QVERIFY(QFile::exists(file));
    QVERIFY(QFile::remove(file));
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

// Created with the usual umask (022) the file and its new folders were
// readable by every user of the machine; an office's records are its own.
void TestServerSettings::newDatabaseIsItsOwnersAlone()
{
    const mode_t umaskBefore = umask(022);
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("office/data"));
    const QString file = dir.filePath(QStringLiteral("office/data/VUZ.sqlite"));
    {
        const auto server = server::Server::open(settings);
        run(*server, QStringLiteral("$$PLR^TIVAN(.P0)"), QStringLiteral("1:a:b:c:d"));
        for (const QString &path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
            QVERIFY2(modeOf(path) == 0600, qPrintable(path + QStringLiteral(": %1").arg(modeOf(path), 0, 8)));
    }
    umask(umaskBefore);
    QCOMPARE(modeOf(dir.filePath(QStringLiteral("office"))), 0700);
    QCOMPARE(modeOf(dir.filePath(QStringLiteral("office/data"))), 0700);
    QCOMPARE(modeOf(dir.path()), 0755); // a folder that was there is left as it was
}

void TestServerSettings::readOnlyDatabaseIsRead_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("the file read-only") << true;
    QTest::newRow("the file and its folder read-only") << false;
}

// A database this user may read but not write: it opens, every list and
// record reads, and a write fails with a message that says why.
void TestServerSettings::readOnlyDatabaseIsRead()
{
    QFETCH(bool, folderWritable);
    QTemporaryDir dir;
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.path();
    const QString file = dir.filePath(QStringLiteral("VUZ.sqlite"));
    {
        const auto server = server::Server::open(settings);
        run(*server, QStringLiteral("$$PLR^TIVAN(.P0)"), QStringLiteral("1:a:b:c:d"));
    }
    ReadOnlyFor readOnly(dir.path(), file, folderWritable);
    QVERIFY(readOnly.ready());

    std::unique_ptr<server::Server> server;
    try {
        server = server::Server::open(settings);
    } catch (const std::runtime_error &error) {
        QFAIL(error.what());
    }
    QCOMPARE(run(*server, QStringLiteral("$$PLRSP^TIVAN(.P0)"), QString()), QStringLiteral("1"));
    QCOMPARE(run(*server, QStringLiteral("$$PLWSP^TIVAN(.P0)"), QStringLiteral("1")), QStringLiteral("1:a:b:c:d"));
    QString error;
    try {
        run(*server, QStringLiteral("$$PLR^TIVAN(.P0)"), QStringLiteral("2:a:b:c:d"));
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    QVERIFY2(error
                 == QStringLiteral("Базу даних «%1» можна лише читати (файл або його тека захищені від запису): "
                                   "змін не записано.")
                        .arg(file),
             qPrintable(error));
}

void TestServerSettings::settingsRoundTrip()
{
    // Test mode keeps the user's own settings file out of reach.
    QVERIFY2(storage::ServerSettings::filePath().contains(QStringLiteral("qttest")),
             qPrintable(storage::ServerSettings::filePath()));
    QFile::remove(storage::ServerSettings::filePath());
    const storage::ServerSettings defaults = storage::ServerSettings::load();
    QCOMPARE(defaults.url, QStringLiteral("sqlite:"));
    QCOMPARE(defaults.nameSpace, QStringLiteral("VUZ"));
    QCOMPARE(defaults.timeoutSeconds, 10);

    storage::ServerSettings changed;
    changed.url = QStringLiteral("sqlite:/srv/Бухгалтерія");
    changed.nameSpace = QStringLiteral("Office");
    changed.timeoutSeconds = 30;
    changed.save();
    const storage::ServerSettings loaded = storage::ServerSettings::load();
    QCOMPARE(loaded.url, changed.url);
    QCOMPARE(loaded.nameSpace, changed.nameSpace);
    QCOMPARE(loaded.timeoutSeconds, 30);
    QVERIFY(QFile::remove(storage::ServerSettings::filePath()));
}

void TestServerSettings::postgresAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("parameters"); // keyword=value, ';'-joined, in libpq's order
    QTest::addColumn<QString>("shown");
    QTest::newRow("uri") << QStringLiteral("postgresql://office@db.local:5433/platizhka")
                         << QStringLiteral("user=office;dbname=platizhka;host=db.local;port=5433")
                         << QStringLiteral("db.local:5433/platizhka");
    QTest::newRow("short scheme, defaults") << QStringLiteral("postgres:///platizhka")
                                            << QStringLiteral("dbname=platizhka") << QStringLiteral("/platizhka");
    QTest::newRow("service in the uri") << QStringLiteral("postgresql:///platizhka?service=office")
                                        << QStringLiteral("service=office;dbname=platizhka")
                                        << QStringLiteral("/platizhka (service=office)");
    QTest::newRow("keyword form") << QStringLiteral("service=office") << QStringLiteral("service=office")
                                  << QStringLiteral("/ (service=office)");
}

// What the factory hands to libpq, and what a message may show of it.
void TestServerSettings::postgresAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, parameters);
    QFETCH(QString, shown);
    QVERIFY(StorageFactory::isPostgresUrl(url));
    const storage::PgAddress address = StorageFactory::postgresAddress(url);
    QStringList got;
    for (const auto &[keyword, value] : address.parameters)
        got << QString::fromStdString(keyword + '=' + value);
    QCOMPARE(got.join(u';'), parameters);
    QCOMPARE(address.shown, shown);
    QVERIFY(!StorageFactory::isPostgresUrl(QStringLiteral("sqlite:/srv/a=b")));
}

void TestServerSettings::passwordInTheUrlIsRefused_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("secrets"); // no piece of which may appear in the message
    QTest::newRow("'/' in the password") << QStringLiteral("postgresql://office:my/secret1@host/db")
                                         << QStringList{QStringLiteral("my/secret1"), QStringLiteral("secret1")};
    QTest::newRow("'?' in the password") << QStringLiteral("postgresql://office:my?secret1@host/db")
                                         << QStringList{QStringLiteral("my?secret1"), QStringLiteral("secret1")};
    QTest::newRow("'@' in the password") << QStringLiteral("postgresql://office:my@secret1@host/db")
                                         << QStringList{QStringLiteral("my@secret1"), QStringLiteral("secret1")};
    QTest::newRow("'#' in the password") << QStringLiteral("postgresql://office:my#secret1@host/db")
                                         << QStringList{QStringLiteral("secret1")};
    QTest::newRow("a one-letter password")
        << QStringLiteral("postgresql://office:x@host/db") << QStringList{QStringLiteral("x"), QStringLiteral("***")};
    QTest::newRow("percent-encoded") << QStringLiteral("postgresql://office:my%2Fsecret1@host/db")
                                     << QStringList{QStringLiteral("secret1")};
    QTest::newRow("no user, a password") << QStringLiteral("postgres://:secret1@host/db")
                                         << QStringList{QStringLiteral("secret1")};
    QTest::newRow("password= in the query")
        << QStringLiteral("postgresql://office@host/db?password=secret1") << QStringList{QStringLiteral("secret1")};
    QTest::newRow("unreadable, with a password") << QStringLiteral("postgresql://office:secret1@host/db?nonsense=1")
                                                 << QStringList{QStringLiteral("secret1"), QStringLiteral("nonsense")};
    QTest::newRow("keyword form") << QStringLiteral("host=db dbname=platizhka password=secret1")
                                  << QStringList{QStringLiteral("secret1")};
    QTest::newRow("keyword form, quoted") << QStringLiteral("host=db password='se cret1'")
                                          << QStringList{QStringLiteral("se cret1"), QStringLiteral("cret1")};
    QTest::newRow("keyword form libpq cannot read")
        << QStringLiteral("host=db password='secret1") << QStringList{QStringLiteral("secret1")};
}

// A password belongs to libpq's password file, a service file or PGPASSWORD:
// a URL that carries one is refused, and the message says where it belongs
// without quoting any piece of the URL.
void TestServerSettings::passwordInTheUrlIsRefused()
{
    QFETCH(QString, url);
    QFETCH(QStringList, secrets);
    QVERIFY(StorageFactory::isPostgresUrl(url));
    storage::ServerSettings settings;
    settings.url = url;
    QString message;
    try {
        server::Server::open(settings);
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(message.startsWith(QStringLiteral("Адреса сервера PostgreSQL містить пароль")), qPrintable(message));
    for (const char *place : {"~/.pgpass", "файла служб PostgreSQL", "PGPASSWORD"})
        QVERIFY2(message.contains(QString::fromUtf8(place)), qPrintable(message));
    for (const QString &secret : secrets)
        QVERIFY2(!message.contains(secret), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
