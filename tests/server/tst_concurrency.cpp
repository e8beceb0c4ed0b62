// Several workstations on one database at once, on each backend: each
// workstation is a server of its own (its own connection) on a thread of its
// own, running the same lines the client runs. Counts are small and fixed.
#include "ServerFixture.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace dblink::lines;

namespace {

// Runs each piece of work on its own workstation, all released at the same
// moment. Returns the failures, one line each (empty when none).
QStringList atOnce(const ServerFixture &fixture, const std::vector<std::function<void(server::Server &)>> &work)
{
    std::vector<std::unique_ptr<server::Server>> workstations;
    for (std::size_t i = 0; i < work.size(); ++i)
        workstations.push_back(fixture.openAnother());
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
bool isOneSave(const server::PaymentOrder &order, QString *tag = nullptr)
{
    const QString saved = order.payerPart.section(u':', 0, 0);
    if (tag)
        *tag = saved;
    return order.payerPart == saved + QStringLiteral(":платник") && order.payeePart == saved + QStringLiteral(":одержувач")
           && order.purposePart == saved + QStringLiteral(":призначення::");
}

constexpr int rounds = 25;

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void ordersUnderDifferentKeysAreAllKept();
    void ordersUnderOneKeyLeaveOneCompleteOrder();
    void orderSaveRacingDeleteIsAllOrNothing();
    void counterpartySaveRacingDeleteStaysConsistent();
    void counterpartyFromTwoWorkstationsKeepsBothAccounts();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestConcurrency::ordersUnderDifferentKeysAreAllKept()
{
    constexpr int workstations = 4;
    std::vector<std::function<void(server::Server &)>> work;
    for (int w = 0; w < workstations; ++w) {
        work.push_back([w](server::Server &server) {
            for (int n = 0; n < rounds; ++n) {
                const QString number = QString::number(n * workstations + w + 1);
                save(server, QStringLiteral("2026:") + number, QStringLiteral("w%1-%2").arg(w).arg(n));
                // A counterparty of its own as well, in the shared table.
                run(server, PLR, QStringLiteral("%1:Платник:Банк:300465:2600%2").arg(number).arg(w));
            }
        });
    }
    const QStringList failures = atOnce(*m_fixture, work);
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
        work.push_back([w, &writing](server::Server &server) {
            for (int n = 0; n < rounds; ++n)
                save(server, QStringLiteral("2026:1"), QStringLiteral("w%1-%2").arg(w).arg(n));
            --writing;
        });
    }
    // A workstation reading the order all the while never sees parts of two saves.
    work.push_back([&](server::Server &server) {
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
        work.push_back([prefix](server::Server &server) {
            for (int n = 0; n < rounds; ++n)
                run(server, ODR, QStringLiteral("77:ТОВ «Ромашка»:АТ «Ощадбанк»:300465:%1%2").arg(prefix).arg(n, 2, 10, QChar(u'0')));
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

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
