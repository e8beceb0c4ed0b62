// A PostgreSQL server that goes away, drops the connection, keeps a call
// waiting past the time-out, or refuses the login: a clear error naming the
// server (host:port/database, never a password), nothing half-written, and
// the next call connects again by itself. On a cluster of the test's own.
#include "../server/ServerFixture.h"
#include "PgTestCluster.h"

#include <admin/Backup.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

using namespace record::lines;

namespace {

QString what(const std::exception &error) { return QString::fromUtf8(error.what()); }

// Runs a call that must fail; its error text.
template<typename Call>
QString failure(Call &&call)
{
    try {
        call();
    } catch (const std::exception &error) {
        return what(error);
    }
    return QString();
}

// Terminates every session on the database but the caller's.
void dropConnections(const PgTestCluster &cluster)
{
    storage::PgConnection admin(storage::StorageFactory::postgresAddress(cluster.url()), 10);
    admin.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                  " WHERE datname = 'faults' AND pid <> pg_backend_pid()");
}

// Runs a call while the server is frozen, on a thread of its own, waited for
// with a generous bound (a call that never gives up fails the test instead of
// hanging it), then lets the server go on. The call's error; nothing when it
// was still waiting a minute later.
std::optional<QString> failureWhileFrozen(PgTestCluster &cluster, const std::function<void()> &call)
{
    cluster.freeze();
    std::atomic<bool> finished{false};
    QString error;
    std::thread caller([&] {
        error = failure(call);
        finished = true;
    });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!finished && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool gaveUp = finished;
    cluster.thaw();
    caller.join();
    return gaveUp ? std::optional<QString>(error) : std::nullopt;
}

// Puts the PGPASSFILE and PGPASSWORD of the environment back as they were.
class PasswordEnvironment {
public:
    PasswordEnvironment()
        : m_file(qgetenv("PGPASSFILE"))
        , m_password(qgetenv("PGPASSWORD"))
        , m_hadFile(qEnvironmentVariableIsSet("PGPASSFILE"))
        , m_hadPassword(qEnvironmentVariableIsSet("PGPASSWORD"))
    {
        qunsetenv("PGPASSWORD");
    }
    ~PasswordEnvironment()
    {
        restore("PGPASSFILE", m_hadFile, m_file);
        restore("PGPASSWORD", m_hadPassword, m_password);
    }

private:
    static void restore(const char *name, bool had, const QByteArray &value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QByteArray m_file;
    QByteArray m_password;
    bool m_hadFile;
    bool m_hadPassword;
};

} // namespace

class TestPgFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverStoppedMidWalkThenRestarted();
    void droppedConnectionIsMadeAgain();
    void droppedConnectionWhileAWalksNextBatchIsOnItsWay();
    void droppedConnectionInsideATransactionKeepsNothing();
    void timeOutLeavesNothingHalfWritten();
    void frozenServerGivesUpAfterTheTimeOut_data();
    void frozenServerGivesUpAfterTheTimeOut();
    void frozenServerWhileAWalksNextBatchIsOnItsWay();
    void unreachableServer();
    void refusedLogin_data();
    void refusedLogin();
    void passwordFromThePasswordFile();

private:
    storage::ServerSettings settings(const QString &url) const;
    void openControl(int timeoutSeconds = 5);

    PgTestCluster m_cluster;
    QString m_nameSpace;
    std::unique_ptr<dblink::TVisM> m_control;
};

void TestPgFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (ServerFixture::postgresUrl().isEmpty()) {
        const QString why = ServerFixture::unavailable(QStringLiteral("postgresql"));
        if (ServerFixture::mustNotSkip())
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    const QString error = m_cluster.create();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestPgFaults::init()
{
    // A test that stopped the server leaves it to the next one running.
    m_cluster.start();
    m_nameSpace = QStringLiteral("f") + QUuid::createUuid().toString(QUuid::Id128);
}

void TestPgFaults::cleanup()
{
    m_cluster.thaw(); // whatever a test did, and however it ended
    dblink::Channel::setOverride(nullptr);
    m_control.reset();
}

storage::ServerSettings TestPgFaults::settings(const QString &url) const
{
    storage::ServerSettings result;
    result.url = url;
    result.nameSpace = m_nameSpace;
    result.timeoutSeconds = 5;
    return result;
}

void TestPgFaults::openControl(int timeoutSeconds)
{
    storage::ServerSettings s = settings(m_cluster.url());
    s.timeoutSeconds = timeoutSeconds;
    m_control = std::make_unique<dblink::TVisM>(server::Server::open(s));
    dblink::Channel::setOverride(m_control.get());
}

void TestPgFaults::serverStoppedMidWalkThenRestarted()
{
    openControl();
    storage::Storage &storage = m_control->server().storage();
    // More than the walk's first three batches serve: the one after them is read once the server is down.
    const int codes = storage.readAheadSizes().through(3) + 1000;
    storage.transaction([&] {
        for (int i = 0; i < codes; ++i)
            storage.storeCounterparty({storage::CounterpartyKind::Payer, QString::number(100000 + i),
                                       QStringLiteral("Платник"), QString(), QString(), QString()});
    });
    int walked = 0;
    const QString walkError = failure([&] {
        dblink::KeyWalkA(PLRSP, [&](const QString &) {
            if (++walked == 100)
                m_cluster.stop();
        });
    });
    QVERIFY2(walked >= 100 && walked < codes, qPrintable(QString::number(walked)));
    QVERIFY2(walkError.contains(QStringLiteral("«") + m_cluster.serverName() + QStringLiteral("»")),
             qPrintable(walkError));
    QCOMPARE(m_control->ErrorName(), walkError);

    // While it is down: every call fails the same clear way, a save included.
    const QString down = failure([] { ServerFixture::call(PLWSP, QStringLiteral("100001")); });
    QVERIFY2(down.startsWith(QStringLiteral("Не вдалося з'єднатися з сервером бази даних «") + m_cluster.serverName()),
             qPrintable(down));
    QVERIFY(!failure([] {
                 ServerFixture::saveOrder(QStringLiteral("2026:1"), QStringLiteral("a"), QStringLiteral("b"),
                                          QStringLiteral("c::"));
             }).isEmpty());

    QVERIFY(m_cluster.start());
    // The next call connects again by itself.
    QCOMPARE(ServerFixture::call(PLWSP, QStringLiteral("100001")), QStringLiteral("100001:Платник:::"));
    QVERIFY(m_control->ErrorName().isEmpty());
    QCOMPARE(ServerFixture::walkA(PLRSP).size(), codes);
    QCOMPARE(ServerFixture::walkA(DOWR), QStringList());
}

// The server ends the session between two calls (a restart, an administrator,
// a network device): the next call simply works.
void TestPgFaults::droppedConnectionIsMadeAgain()
{
    openControl();
    ServerFixture::call(PLR, QStringLiteral("1:a:b:c:d"));
    dropConnections(m_cluster);
    QCOMPARE(ServerFixture::call(PLWSP, QStringLiteral("1")), QStringLiteral("1:a:b:c:d"));
    dropConnections(m_cluster);
    QCOMPARE(ServerFixture::call(PLR, QStringLiteral("2:a:b:c:e")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::walkA(PLRSP), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// A long walk asks for its next batch while it serves the one it has; the
// session ends meanwhile. The walk goes on on a new connection and gives every
// code once, in order; a control closed with a batch still on its way leaves
// nothing behind that the next one trips over.
void TestPgFaults::droppedConnectionWhileAWalksNextBatchIsOnItsWay()
{
    openControl();
    storage::Storage &storage = m_control->server().storage();
    // More than the walk's first three batches serve, so that it must ask the frozen server.
    const int codes = storage.readAheadSizes().through(3) + 1000;
    QStringList expected;
    storage.transaction([&] {
        for (int i = 0; i < codes; ++i) {
            expected << QString::number(100000 + i);
            storage.storeCounterparty({storage::CounterpartyKind::Payer, expected.last(), QStringLiteral("Платник"),
                                       QString(), QString(), QString()});
        }
    });
    for (const int dropAt : {20, 100, 400, 1500}) {
        QStringList walked;
        dblink::KeyWalkA(PLRSP, [&](const QString &code) {
            walked << code;
            if (walked.size() == dropAt)
                dropConnections(m_cluster);
        });
        QCOMPARE(walked, expected);
    }

    QString after;
    for (int step = 0; step < 100; ++step)
        after = storage.nextCode(storage::CounterpartyKind::Payer, after);
    QCOMPARE(after, expected.at(99));
    m_control.reset();
    openControl();
    QCOMPARE(ServerFixture::walkA(PLRSP), expected);
}

// The session ends in the middle of a transaction: it fails, the server has
// kept none of it, and the connection is made again for the next call.
void TestPgFaults::droppedConnectionInsideATransactionKeepsNothing()
{
    openControl();
    storage::Storage &storage = m_control->server().storage();
    const QString error = failure([&] {
        storage.transaction([&] {
            storage.storeCounterparty({storage::CounterpartyKind::Payee, QStringLiteral("1"), QStringLiteral("a"),
                                       QString(), QString(), QStringLiteral("UA1")});
            dropConnections(m_cluster);
            storage.storeCounterparty({storage::CounterpartyKind::Payee, QStringLiteral("2"), QStringLiteral("b"),
                                       QString(), QString(), QStringLiteral("UA2")});
        });
    });
    QVERIFY2(error.contains(QStringLiteral("Зв'язок із сервером бази даних «") + m_cluster.serverName()
                            + QStringLiteral("» перервано")),
             qPrintable(error));
    QCOMPARE(ServerFixture::walkA(ODRSP), QStringList());
    QCOMPARE(ServerFixture::call(ODR, QStringLiteral("3:c:::")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::walkA(ODRSP), QStringList{QStringLiteral("3")});
}

// Another session holds the orders table: the call gives up after the
// settings' time-out, and a load that had stored part of its records keeps none.
void TestPgFaults::timeOutLeavesNothingHalfWritten()
{
    openControl(1);
    storage::PgConnection other(storage::StorageFactory::postgresAddress(m_cluster.url()), 10);
    storage::PgDialect().enterNamespace(other, m_nameSpace);
    other.begin();
    other.execute("LOCK TABLE payment_order IN ACCESS EXCLUSIVE MODE");

    QByteArray copy =
        "{\"format\":\"platizhka-dump\",\"version\":1}\n"
        "{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"5\",\"name\":\"n\",\"bank\":\"\","
        "\"bankCode\":\"\",\"account\":\"UA5\"}\n"
        "{\"record\":\"order\",\"year\":\"2026\",\"number\":\"1\",\"payerPart\":\"p\",\"payeePart\":\"q\","
        "\"purposePart\":\"r::\"}\n";
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    QElapsedTimer clock;
    clock.start();
    const QString loadError = failure([&] { admin::Backup::load(m_control->server().storage(), in, false); });
    QVERIFY2(loadError.contains(QStringLiteral("Сервер бази даних «") + m_cluster.serverName()
                                + QStringLiteral("» не виконав запит за 1 с")),
             qPrintable(loadError));
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList());

    const QString saveError = failure([] {
        ServerFixture::saveOrder(QStringLiteral("2026:2"), QStringLiteral("p"), QStringLiteral("q"),
                                 QStringLiteral("r::"));
    });
    QVERIFY2(saveError.contains(QStringLiteral("не виконав запит за 1 с")), qPrintable(saveError));
    QCOMPARE(m_control->ErrorName(), saveError);

    other.rollback();
    ServerFixture::saveOrder(QStringLiteral("2026:2"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r::"));
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:2")});
}

void TestPgFaults::frozenServerGivesUpAfterTheTimeOut_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("a record read") << QStringLiteral("read");
    QTest::newRow("a walk") << QStringLiteral("walk");
    QTest::newRow("a save") << QStringLiteral("save");
}

// The server's processes stopped (SIGSTOP): connections stay open and nothing
// answers, so the server's own statement_timeout never fires. The call gives
// up by itself, naming the server and the time-out, keeps nothing, and the
// next call after the server goes on connects again.
void TestPgFaults::frozenServerGivesUpAfterTheTimeOut()
{
    QFETCH(QString, call);
    openControl(1);
    ServerFixture::call(PLR, QStringLiteral("1:a:b:c:d"));
    const std::map<QString, std::function<void()>> calls{
        {QStringLiteral("read"), [] { ServerFixture::call(PLWSP, QStringLiteral("1")); }},
        {QStringLiteral("walk"), [] { ServerFixture::walkA(PLRSP); }},
        {QStringLiteral("save"),
         [] {
             ServerFixture::saveOrder(QStringLiteral("2026:1"), QStringLiteral("p"), QStringLiteral("q"),
                                      QStringLiteral("r::"));
         }},
    };

    const std::optional<QString> gaveUp = failureWhileFrozen(m_cluster, calls.at(call));
    QVERIFY2(gaveUp, "the call was still waiting for the frozen server a minute later");
    const QString &error = *gaveUp;

    QVERIFY2(error.startsWith(QStringLiteral("Сервер бази даних «") + m_cluster.serverName()
                              + QStringLiteral("» не виконав запит за 1 с")),
             qPrintable(error));
    QCOMPARE(m_control->ErrorName(), error);
    QCOMPARE(ServerFixture::call(PLWSP, QStringLiteral("1")), QStringLiteral("1:a:b:c:d"));
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:1")), QString());
}

// The server freezes while a long walk has asked for its next batch: the walk
// gives up after the time-out like any other call, and after the server goes
// on the next walk connects again and gives every code.
void TestPgFaults::frozenServerWhileAWalksNextBatchIsOnItsWay()
{
    openControl(1);
    storage::Storage &storage = m_control->server().storage();
    // More than the walk's first three batches serve, so that it must ask the frozen server.
    const int codes = storage.readAheadSizes().through(3) + 1000;
    storage.transaction([&] {
        for (int i = 0; i < codes; ++i)
            storage.storeCounterparty({storage::CounterpartyKind::Payer, QString::number(100000 + i),
                                       QStringLiteral("Платник"), QString(), QString(), QString()});
    });
    // Into the walk's second batch: the third is asked for when it comes.
    QString code;
    for (int step = 0; step < storage.readAheadSizes().first + 1; ++step)
        code = storage.nextCode(storage::CounterpartyKind::Payer, code);

    int walked = 0;
    const std::optional<QString> error = failureWhileFrozen(m_cluster, [&] {
        for (;;) {
            code = storage.nextCode(storage::CounterpartyKind::Payer, code);
            if (code.isEmpty())
                return;
            ++walked;
        }
    });
    QVERIFY2(error, "the walk was still waiting for the frozen server a minute later");
    QVERIFY2(error->startsWith(QStringLiteral("Сервер бази даних «") + m_cluster.serverName()
                               + QStringLiteral("» не виконав запит за 1 с")),
             qPrintable(*error));
    QVERIFY2(walked < codes, qPrintable(QString::number(walked)));
    QCOMPARE(ServerFixture::walkA(PLRSP).size(), codes);
}

void TestPgFaults::unreachableServer()
{
    const int port = PgTestCluster::freePort();
    const QString url = QStringLiteral("postgresql://platizhka@127.0.0.1:%1/faults").arg(port);
    const QString error = failure([&] { server::Server::open(settings(url)); });
    QVERIFY2(error.startsWith(
                 QStringLiteral("Не вдалося з'єднатися з сервером бази даних «127.0.0.1:%1/faults»: ").arg(port)),
             qPrintable(error));
}

void TestPgFaults::refusedLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password"); // in PGPASSWORD: a URL with a password is refused before any login
    QTest::newRow("wrong password") << QStringLiteral("clerk") << QStringLiteral("Wrong-2");
    QTest::newRow("no password anywhere") << QStringLiteral("clerk") << QString();
    QTest::newRow("a user the server does not know") << QStringLiteral("nobody") << kClerkPassword;
}

void TestPgFaults::refusedLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    PasswordEnvironment restore;
    QTemporaryDir home;
    qputenv("PGPASSFILE", QFile::encodeName(home.filePath(QStringLiteral("none"))));
    if (!password.isEmpty())
        qputenv("PGPASSWORD", password.toUtf8());
    const QString error = failure([&] { server::Server::open(settings(m_cluster.url(user))); });
    QVERIFY2(error.startsWith(QStringLiteral("Сервер бази даних «%1» відмовив у вході користувачеві «%2»")
                                  .arg(m_cluster.serverName(), user)),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("~/.pgpass")), qPrintable(error));
    if (!password.isEmpty())
        QVERIFY2(!error.contains(password), qPrintable(error));
}

// The way the README tells an office to keep the password: libpq's password
// file; nothing of it in the settings, the server's name or its messages.
void TestPgFaults::passwordFromThePasswordFile()
{
    PasswordEnvironment restore;
    QTemporaryDir home;
    QFile passwords(home.filePath(QStringLiteral("pgpass")));
    QVERIFY(passwords.open(QIODevice::WriteOnly));
    passwords.write(
        QStringLiteral("127.0.0.1:%1:faults:clerk:%2\n").arg(m_cluster.port()).arg(kClerkPassword).toUtf8());
    passwords.close();
    QVERIFY(passwords.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    qputenv("PGPASSFILE", QFile::encodeName(passwords.fileName()));

    const storage::ServerSettings clerk = settings(m_cluster.url(QStringLiteral("clerk")));
    m_control = std::make_unique<dblink::TVisM>(server::Server::open(clerk));
    dblink::Channel::setOverride(m_control.get());
    QCOMPARE(m_control->MServer(), m_cluster.serverName());
    QCOMPARE(ServerFixture::call(PLR, QStringLiteral("1:a:b:c:d")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList{QStringLiteral("1")});
}

QTEST_GUILESS_MAIN(TestPgFaults)
#include "tst_pgfaults.moc"
