// Several workstations on one database at once, on each backend: each
// workstation is a server of its own (its own connection) on a thread of its
// own, running the same lines the client runs. Counts are small and fixed.
#include "ServerFixture.h"

#include <admin/Backup.h>
#include <storage/SqliteConnection.h>

#include <QBuffer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace record::lines;

namespace {

// Runs each piece of work on its own workstation, all released at the same
// moment. Returns the failures, one line each (empty when none).
QStringList atOnce(const ServerFixture &fixture, const std::vector<std::function<void(server::Server &)>> &work,
                   std::optional<int> timeoutSeconds = std::nullopt)
{
    std::vector<std::unique_ptr<server::Server>> workstations;
    for (std::size_t i = 0; i < work.size(); ++i)
        workstations.push_back(fixture.openAnother(timeoutSeconds));
    std::mutex mutex;
    std::condition_variable go;
    bool released = false;
    QStringList failures;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < work.size(); ++i) {
        threads.emplace_back([&, i] {
            {
                std::unique_lock<std::mutex> lock(mutex);
                go.wait(lock, [&] { return released; });
            }
            try {
                work[i](*workstations[i]);
            } catch (const std::exception &error) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures << QStringLiteral("workstation %1: %2").arg(i).arg(QString::fromUtf8(error.what()));
            }
        });
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    go.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    return failures;
}

QString run(server::Server &server, const QString &line, const QString &p0, const QString &p1 = QString(),
            const QString &p2 = QString(), const QString &p3 = QString())
{
    server::Registers registers{p0, p1, p2, p3};
    return server.run(line, registers);
}

void save(server::Server &server, const QString &key, const QString &tag)
{
    run(server, DOR, key, tag + QStringLiteral(":платник"), tag + QStringLiteral(":одержувач"),
        tag + QStringLiteral(":призначення::"));
}

// Whether the three parts of an order read together came from one save.
bool isOneSave(const storage::PaymentOrder &order, QString *tag = nullptr)
{
    const QString saved = order.payerPart.section(u':', 0, 0);
    if (tag)
        *tag = saved;
    return order.payerPart == saved + QStringLiteral(":платник")
           && order.payeePart == saved + QStringLiteral(":одержувач")
           && order.purposePart == saved + QStringLiteral(":призначення::");
}

constexpr int rounds = 25;

// A backup of one payer and one order, as platizhka-db dump writes it.
QByteArray backupOf(const QString &code, const QString &number)
{
    return QStringLiteral("{\"format\":\"platizhka-dump\",\"version\":1}\n"
                          "{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"%1\",\"name\":\"n\","
                          "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"\"}\n"
                          "{\"record\":\"order\",\"year\":\"2026\",\"number\":\"%2\",\"payerPart\":\"p\","
                          "\"payeePart\":\"q\",\"purposePart\":\"r::\"}\n")
        .arg(code, number)
        .toUtf8();
}

// Loads a backup on a thread of its own; the load's error text when it failed.
class LoadThread {
public:
    LoadThread(server::Server &server, const QByteArray &backup, bool replace)
        : m_backup(backup)
        , m_thread([this, &server, replace] {
            QBuffer in(&m_backup);
            in.open(QIODevice::ReadOnly);
            try {
                admin::Backup::load(server.storage(), in, replace);
            } catch (const std::exception &error) {
                m_error = QString::fromUtf8(error.what());
            }
            m_done = true;
        })
    {}
    ~LoadThread() { join(); }

    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    QString error() const { return m_error; } // after join()

private:
    QByteArray m_backup;
    QString m_error;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Waits (with a bound) until `waiting` statements wait for a lock on a table
// of the namespace (on PostgreSQL), or have begun waiting for another writer
// since `embeddedWaitsBefore` was read (on the embedded database), or until
// the condition holds. Whether it saw them waiting.
bool waitForLockWaits(const ServerFixture &fixture, int waiting, long long embeddedWaitsBefore,
                      const std::function<bool()> &orElse)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<bool()> waitingNow;
    std::unique_ptr<storage::SqlConnection> raw;
    std::unique_ptr<storage::SqlStatement> locks;
    if (fixture.isPostgres()) {
        raw = fixture.rawConnection();
        locks = raw->prepare("SELECT COUNT(*) FROM pg_catalog.pg_locks l"
                             " JOIN pg_catalog.pg_class c ON c.oid = l.relation"
                             " WHERE NOT l.granted AND c.relnamespace = to_regnamespace(current_schema())");
        waitingNow = [&] {
            locks->reset();
            return locks->next() && locks->integer(0) >= waiting;
        };
    } else {
        waitingNow = [&] { return storage::SqliteConnection::busyWaits() - embeddedWaitsBefore >= waiting; };
    }
    while (std::chrono::steady_clock::now() < bound && !orElse()) {
        if (waitingNow())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void ordersUnderDifferentKeysAreAllKept_data();
    void ordersUnderDifferentKeysAreAllKept();
    void ordersUnderOneKeyLeaveOneCompleteOrder();
    void orderSaveRacingDeleteIsAllOrNothing();
    void counterpartySaveRacingDeleteStaysConsistent();
    void counterpartyFromTwoWorkstationsKeepsBothAccounts();
    void twoLoadsIntoOneEmptyNamespace();
    void loadReplacingWaitsForASaveUnderWay();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestConcurrency::ordersUnderDifferentKeysAreAllKept_data()
{
    QTest::addColumn<int>("timeout");
    QTest::newRow("time-out 10 s") << 10;
    // 0 is "no limit": a workstation waits for the others, it never fails at once.
    QTest::newRow("no time limit") << 0;
}

void TestConcurrency::ordersUnderDifferentKeysAreAllKept()
{
    QFETCH(int, timeout);
    constexpr int workstations = 4;
    std::vector<std::function<void(server::Server &)>> work;
    for (int w = 0; w < workstations; ++w) {
        work.emplace_back([w](server::Server &server) {
            for (int n = 0; n < rounds; ++n) {
                const QString number = QString::number(n * workstations + w + 1);
                save(server, QStringLiteral("2026:") + number, QStringLiteral("w%1-%2").arg(w).arg(n));
                // A counterparty of its own as well, in the shared table.
                run(server, PLR, QStringLiteral("%1:Платник:Банк:300465:2600%2").arg(number).arg(w));
            }
        });
    }
    const QStringList failures = atOnce(*m_fixture, work, timeout);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

    const QStringList numbers = ServerFixture::walkB(DOWN, QStringLiteral("2026:"));
    QCOMPARE(numbers.size(), workstations * rounds);
    for (int i = 0; i < numbers.size(); ++i) {
        QCOMPARE(numbers.at(i), QStringLiteral("2026:%1").arg(i + 1));
        const auto order = m_fixture->storage().order(QStringLiteral("2026"), QString::number(i + 1));
        QString tag;
        QVERIFY(order && isOneSave(*order, &tag));
        QCOMPARE(tag, QStringLiteral("w%1-%2").arg(i % workstations).arg(i / workstations));
    }
    QCOMPARE(ServerFixture::walkA(PLRSP).size(), workstations * rounds);
}

void TestConcurrency::ordersUnderOneKeyLeaveOneCompleteOrder()
{
    constexpr int writers = 4;
    std::atomic<int> writing{writers};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    std::vector<std::function<void(server::Server &)>> work;
    for (int w = 0; w < writers; ++w) {
        work.emplace_back([w, &writing](server::Server &server) {
            for (int n = 0; n < rounds; ++n)
                save(server, QStringLiteral("2026:1"), QStringLiteral("w%1-%2").arg(w).arg(n));
            --writing;
        });
    }
    // A workstation reading the order all the while never sees parts of two saves.
    work.emplace_back([&](server::Server &server) {
        while (writing > 0) {
            const auto order = server.storage().order(QStringLiteral("2026"), QStringLiteral("1"));
            if (order && !isOneSave(*order))
                ++mixed;
            ++reads;
        }
    });
    const QStringList failures = atOnce(*m_fixture, work);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(mixed.load(), 0);
    QVERIFY(reads > 0);

    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:1")});
    const auto order = m_fixture->storage().order(QStringLiteral("2026"), QStringLiteral("1"));
    QString tag;
    QVERIFY(order && isOneSave(*order, &tag));
    // The last save of whichever workstation finished last.
    QVERIFY2(tag.endsWith(QStringLiteral("-%1").arg(rounds - 1)), qPrintable(tag));
}

void TestConcurrency::orderSaveRacingDeleteIsAllOrNothing()
{
    std::atomic<bool> racing{true};
    std::atomic<int> mixed{0};
    const QString key = QStringLiteral("2026:5");
    std::vector<std::function<void(server::Server &)>> work{
        [&](server::Server &server) {
            for (int n = 0; n < rounds * 2; ++n)
                save(server, key, QStringLiteral("s-%1").arg(n));
            racing = false;
        },
        [&](server::Server &server) {
            for (int n = 0; n < rounds * 2; ++n)
                run(server, DORK, key);
        },
        [&](server::Server &server) {
            while (racing) {
                const auto order = server.storage().order(QStringLiteral("2026"), QStringLiteral("5"));
                if (order && !isOneSave(*order))
                    ++mixed;
            }
        },
    };
    const QStringList failures = atOnce(*m_fixture, work);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(mixed.load(), 0);
    const QStringList numbers = ServerFixture::walkB(DOWN, QStringLiteral("2026:"));
    const QString payer = ServerFixture::call(DOWSPPL, key);
    if (numbers.isEmpty()) {
        QCOMPARE(payer, QStringLiteral(""));
    } else {
        QCOMPARE(numbers, QStringList{key});
        QVERIFY(isOneSave(*m_fixture->storage().order(QStringLiteral("2026"), QStringLiteral("5"))));
    }
}

// Saving a payer (its record and its account) while another workstation
// deletes it: afterwards either nothing of the code is left, or the code with
// its record's account among its accounts.
void TestConcurrency::counterpartySaveRacingDeleteStaysConsistent()
{
    std::vector<std::function<void(server::Server &)>> work{
        [](server::Server &server) {
            for (int n = 0; n < rounds * 2; ++n) {
                if (run(server, PLR, QStringLiteral("7:Назва %1:Банк:300465:2600%1").arg(n)) != QLatin1String("1"))
                    throw std::runtime_error("not stored");
            }
        },
        [](server::Server &server) {
            for (int n = 0; n < rounds * 2; ++n)
                run(server, PLDEL, QStringLiteral("7"));
        },
    };
    const QStringList failures = atOnce(*m_fixture, work);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    const QString record = ServerFixture::call(PLWSP, QStringLiteral("7"));
    const QStringList accounts = ServerFixture::walkB(PLWSPK, QStringLiteral("7:"));
    if (record.isEmpty()) {
        QCOMPARE(accounts, QStringList());
        QCOMPARE(ServerFixture::walkA(PLRSP), QStringList());
    } else {
        const QString account = record.section(u':', 4);
        QVERIFY2(accounts.contains(QStringLiteral("7:") + account), qPrintable(record + u' ' + accounts.join(u',')));
        QCOMPARE(record.section(u':', 1, 1), QStringLiteral("Назва ") + account.mid(4));
    }
    // No account outlives its code, whichever way the race went.
    auto raw = m_fixture->rawConnection();
    auto orphans = raw->prepare("SELECT COUNT(*) FROM counterparty_account a WHERE NOT EXISTS"
                                " (SELECT 1 FROM counterparty c WHERE c.kind = a.kind AND c.code = a.code)");
    QVERIFY(orphans->next());
    QCOMPARE(orphans->integer(0), 0);
}

void TestConcurrency::counterpartyFromTwoWorkstationsKeepsBothAccounts()
{
    std::vector<std::function<void(server::Server &)>> work;
    for (const QString &prefix : {QStringLiteral("UA11"), QStringLiteral("UA22")}) {
        work.emplace_back([prefix](server::Server &server) {
            for (int n = 0; n < rounds; ++n)
                run(server, ODR,
                    QStringLiteral("77:ТОВ «Ромашка»:АТ «Ощадбанк»:300465:%1%2")
                        .arg(prefix)
                        .arg(n, 2, 10, QChar(u'0')));
        });
    }
    const QStringList failures = atOnce(*m_fixture, work);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    const QStringList accounts = ServerFixture::walkB(ODWSPK, QStringLiteral("77:"));
    QCOMPARE(accounts.size(), 2 * rounds);
    for (int n = 0; n < rounds; ++n) {
        for (const char *prefix : {"UA11", "UA22"})
            QVERIFY(accounts.contains(QStringLiteral("77:%1%2").arg(QLatin1String(prefix)).arg(n, 2, 10, QChar(u'0'))));
    }
    // The record keeps the account saved last: one workstation's last.
    const QString account = ServerFixture::call(ODWSP, QStringLiteral("77")).section(u':', 4);
    QVERIFY2(account == QStringLiteral("UA11%1").arg(rounds - 1) || account == QStringLiteral("UA22%1").arg(rounds - 1),
             qPrintable(account));
}

// Two workstations load a backup each into the same empty namespace at once:
// one is loaded, the other refused as for a namespace with records; never
// both merged. Another workstation holds the tables at first, so that both
// loads are under way before either can go on.
void TestConcurrency::twoLoadsIntoOneEmptyNamespace()
{
    auto first = m_fixture->openAnother();
    auto second = m_fixture->openAnother();
    auto holder = m_fixture->rawConnection();
    holder->begin();
    if (m_fixture->isPostgres())
        holder->execute("LOCK TABLE payment_order IN ACCESS EXCLUSIVE MODE");
    QString errors[2];
    const long long waitsBefore = storage::SqliteConnection::busyWaits();
    bool bothWaited = false;
    {
        LoadThread a(*first, backupOf(QStringLiteral("A"), QStringLiteral("1")), false);
        LoadThread b(*second, backupOf(QStringLiteral("B"), QStringLiteral("2")), false);
        bothWaited = waitForLockWaits(*m_fixture, 2, waitsBefore, [&] { return a.done() || b.done(); });
        holder->rollback();
        a.join();
        b.join();
        errors[0] = a.error();
        errors[1] = b.error();
    }
    QVERIFY2(bothWaited, "the two loads were not both seen waiting for the tables");
    const QStringList codes = ServerFixture::walkA(PLRSP);
    QVERIFY2(codes == QStringList{QStringLiteral("A")} || codes == QStringList{QStringLiteral("B")},
             qPrintable(codes.join(u',')));
    const QString refused = errors[codes.first() == QLatin1String("A") ? 1 : 0];
    QVERIFY2(errors[codes.first() == QLatin1String("A") ? 0 : 1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY2(refused.contains(QStringLiteral("уже містить записи")), qPrintable(refused));
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")).size(), 1);
}

// load --replace while a workstation's save is under way: the load waits for
// the save and replaces it too, so afterwards the namespace holds the backup
// and nothing else.
void TestConcurrency::loadReplacingWaitsForASaveUnderWay()
{
    save(m_fixture->server(), QStringLiteral("2026:1"), QStringLiteral("old"));
    auto loader = m_fixture->openAnother();
    auto workstation = m_fixture->openAnother();
    std::unique_ptr<LoadThread> load;
    bool waited = false;
    const long long waitsBefore = storage::SqliteConnection::busyWaits();
    workstation->storage().transaction([&] {
        workstation->storage().storeOrder({QStringLiteral("2026"), QStringLiteral("9"), QStringLiteral("a"),
                                           QStringLiteral("b"), QStringLiteral("c::")});
        load = std::make_unique<LoadThread>(*loader, backupOf(QStringLiteral("A"), QStringLiteral("5")), true);
        waited = waitForLockWaits(*m_fixture, 1, waitsBefore, [&] { return load->done(); }) && !load->done();
    }); // the save commits here; the load goes on after it
    load->join();
    QVERIFY2(load->error().isEmpty(), qPrintable(load->error()));
    QVERIFY2(waited, "the load did not wait for the save under way");
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:5")});
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
