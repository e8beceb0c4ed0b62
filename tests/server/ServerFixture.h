#pragma once

// A fresh database per test, reached through the control exactly as the
// client reaches it: ServerCall and KeyWalk on a TVisM installed as the
// channel's control.
//
// Every behaviour test runs once on each backend: a test class lists the
// backends as its global data (initTestCase_data() { ServerFixture::backendRows(); })
// and opens its fixture in init() with SERVER_FIXTURE_INIT. The embedded
// backend gets a temporary file; PostgreSQL gets a schema of its own on the
// server that PLATIZHKA_TEST_PG_URL names (scripts/test-services starts one),
// dropped afterwards. Without that server the PostgreSQL rows are skipped, or
// fail when CI is "true": CI never skips them.

#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Dialect.h>
#include <storage/PgConnection.h>
#include <storage/PgDialect.h>
#include <storage/SqliteConnection.h>
#include <storage/Storage.h>
#include <storage/StorageFactory.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <optional>

// Skips (or under CI fails) the running test when its backend is not here.
#define SKIP_UNAVAILABLE_BACKEND()                                                                                     \
    do {                                                                                                               \
        QFETCH_GLOBAL(QString, backend);                                                                               \
        const QString unavailable_ = ServerFixture::unavailable(backend);                                              \
        if (!unavailable_.isEmpty()) {                                                                                 \
            if (ServerFixture::mustNotSkip())                                                                          \
                QFAIL(qPrintable(unavailable_ + QStringLiteral(" (CI=true: the PostgreSQL rows must run)")));          \
            QSKIP(qPrintable(unavailable_));                                                                           \
        }                                                                                                              \
    } while (false)

// For init(): a fresh fixture on the row's backend, or a skip.
#define SERVER_FIXTURE_INIT(fixture)                                                                                   \
    do {                                                                                                               \
        SKIP_UNAVAILABLE_BACKEND();                                                                                    \
        QFETCH_GLOBAL(QString, backend);                                                                               \
        (fixture) = std::make_unique<ServerFixture>(backend);                                                          \
    } while (false)

class ServerFixture {
public:
    static void backendRows()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    static QString postgresUrl() { return qEnvironmentVariable("PLATIZHKA_TEST_PG_URL"); }
    static bool mustNotSkip() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

    // Why the backend cannot run here; empty when it can.
    static QString unavailable(const QString &backend)
    {
        if (backend == QLatin1String("postgresql") && postgresUrl().isEmpty())
            return QStringLiteral("PLATIZHKA_TEST_PG_URL is not set: no PostgreSQL server to test against "
                                  "(scripts/test starts one through scripts/test-services)");
        return QString();
    }

    explicit ServerFixture(const QString &backend = QStringLiteral("sqlite"))
        : m_backend(backend)
    {
        QVERIFY2(m_dir.isValid(), "no temporary folder");
        if (isPostgres()) {
            settings.url = postgresUrl();
            // A schema of its own: tests that run at once never meet.
            settings.nameSpace = QStringLiteral("t") + QUuid::createUuid().toString(QUuid::Id128);
        } else {
            settings.url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("test.sqlite"));
        }
        control = std::make_unique<dblink::TVisM>(server::Server::open(settings));
        dblink::Channel::setOverride(control.get());
    }

    ~ServerFixture()
    {
        dblink::Channel::setOverride(nullptr);
        control.reset();
        if (isPostgres()) {
            try {
                storage::PgConnection admin(storage::StorageFactory::postgresAddress(settings.url), 10);
                admin.execute("DROP SCHEMA IF EXISTS " + admin.quoteIdentifier(settings.nameSpace) + " CASCADE");
            } catch (const std::exception &error) {
                qWarning("could not drop the test schema: %s", error.what());
            }
        }
    }
    ServerFixture(const ServerFixture &) = delete;
    ServerFixture &operator=(const ServerFixture &) = delete;

    bool isPostgres() const { return m_backend == QLatin1String("postgresql"); }
    // Makes this fixture's control the one the channel calls (when two are open).
    void use() { dblink::Channel::setOverride(control.get()); }
    server::Server &server() { return control->server(); }
    storage::Storage &storage() { return server().storage(); }
    QString folder() const { return m_dir.path(); }

    // Another workstation: a server of its own on the same database and
    // namespace, with the fixture's time-out unless given another.
    std::unique_ptr<server::Server> openAnother(std::optional<int> timeoutSeconds = std::nullopt) const
    {
        storage::ServerSettings other = settings;
        if (timeoutSeconds)
            other.timeoutSeconds = *timeoutSeconds;
        return server::Server::open(other);
    }

    // A connection of its own to the same namespace, for what no routine does.
    std::unique_ptr<storage::SqlConnection> rawConnection() const
    {
        std::unique_ptr<storage::SqlConnection> connection;
        if (isPostgres()) {
            connection =
                std::make_unique<storage::PgConnection>(storage::StorageFactory::postgresAddress(settings.url), 10);
            storage::PgDialect().enterNamespace(*connection, settings.nameSpace);
        } else {
            connection = std::make_unique<storage::SqliteConnection>(
                storage::StorageFactory::sqliteFilePath(settings.url, settings.nameSpace), 10000);
        }
        return connection;
    }

    static QString call(const QString &line, const QString &p0 = QStringLiteral(""))
    {
        return dblink::ServerCall(line, p0);
    }

    static QStringList walkA(const QString &line)
    {
        QStringList results;
        dblink::KeyWalkA(line, [&](const QString &r) { results << r; });
        return results;
    }
    static QStringList walkB(const QString &line, const QString &start)
    {
        QStringList results;
        dblink::KeyWalkB(line, start, [&](const QString &r) { results << r; });
        return results;
    }
    static QStringList walkC(const QString &line, const QString &start)
    {
        QStringList results;
        dblink::KeyWalkC(line, start, [&](const QString &r) { results << r; });
        return results;
    }
    static QStringList walkD(const QString &line)
    {
        QStringList results;
        dblink::KeyWalkD(line, [&](const QString &r) { results << r; });
        return results;
    }

    // Stores an order through the save line, as the order window does.
    static void saveOrder(const QString &key, const QString &payer, const QString &payee, const QString &purpose)
    {
        dblink::ServerCall(record::lines::DOR, key, payer, payee, purpose);
    }

private:
    QString m_backend;
    QTemporaryDir m_dir; // before the control: the database closes before its folder goes

public:
    storage::ServerSettings settings;
    std::unique_ptr<dblink::TVisM> control;
};
