// What happened to each order, on each backend: saves and removals recorded
// by the save and delete lines themselves, prints and exports by their own
// lines, the states the journal walks, and the history in a backup.
#include "ServerFixture.h"

#include <admin/Backup.h>
#include <record/OrderEvents.h>

#include <QBuffer>

#include <QTimeZone>

#include <mutex>
#include <thread>
#include <vector>

using namespace record::lines;
namespace history = record::history;

namespace {

const QString payer = QStringLiteral("05.03.2026:Ліцей:32855961:Банк:322313:UA213223130000026007233566001:1.00");
const QString payee = QStringLiteral("Одержувач:1759013776:32855961:Банк:305299:UA973052994369564079521919193:с");

history::History historyOf(const QString &key)
{
    const auto read = history::readHistoryReply(ServerFixture::call(DOHIST, key));
    if (!read)
        return {};
    return *read;
}

QStringList eventsOf(const QString &key)
{
    QStringList events;
    for (const history::Event &e : historyOf(key).events)
        events << e.user + u' ' + e.event + u' ' + history::details(e);
    return events;
}

// Each order's state as "number state date".
QStringList statesOf(const QString &year)
{
    QStringList states;
    for (const QString &reply : ServerFixture::walkB(DOWJS, year + u':')) {
        const auto state = history::readStateReply(reply);
        if (!state)
            return {QStringLiteral("damaged: ") + reply};
        states << QStringList{state->number, history::stateName(state->state), state->exportedOn}.join(u' ');
    }
    return states;
}

void note(const QString &line, const QString &year, const QString &numbers, const QString &how,
          const QString &file = QString())
{
    dblink::ServerCall(line, year, numbers, how, file);
}

} // namespace

class TestOrderHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void init()
    {
        SERVER_FIXTURE_INIT(m_fixture);
        // A fixed time, so that the recorded one can be compared.
        m_fixture->server().clock().setNow(
            [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 15, 30), QTimeZone(7200)); });
        m_fixture->storage().setWorkstationUser(QStringLiteral("anna"));
    }
    void cleanup() { m_fixture.reset(); }

    void eachStepShowsInHistoryAndState();
    void twoWorkstationsSavingOneOrderAreBothRecordedInOrder();
    void failedWritesRecordNothing();
    void historyGoesThroughABackup();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

// Saved, printed, exported, saved again and deleted: every step in the
// history, with who and when, and the state the journal shows after each.
void TestOrderHistory::eachStepShowsInHistoryAndState()
{
    ServerFixture::saveOrder(QStringLiteral("2026:5"), payer, payee, QStringLiteral("Оплата::"));
    ServerFixture::saveOrder(QStringLiteral("2026:6"), payer, payee, QStringLiteral("Оплата::"));
    QCOMPARE(statesOf(QStringLiteral("2026")), (QStringList{QStringLiteral("5 new "), QStringLiteral("6 new ")}));

    note(DOPRN, QStringLiteral("2026"), QStringLiteral("5:6"), history::onPaper);
    QCOMPARE(statesOf(QStringLiteral("2026")),
             (QStringList{QStringLiteral("5 printed "), QStringLiteral("6 printed ")}));

    // A CSV table is recorded but goes to no bank; the exchange file does.
    note(DOEXP, QStringLiteral("2026"), QStringLiteral("5"), QStringLiteral("csv"), QStringLiteral("/tmp/t.csv"));
    QCOMPARE(statesOf(QStringLiteral("2026")).first(), QStringLiteral("5 printed "));
    note(DOEXP, QStringLiteral("2026"), QStringLiteral("5"), QStringLiteral("1c"), QStringLiteral("/tmp/a:b.txt"));
    QCOMPARE(statesOf(QStringLiteral("2026")),
             (QStringList{QStringLiteral("5 exported 2026-12-17"), QStringLiteral("6 printed ")}));

    ServerFixture::saveOrder(QStringLiteral("2026:5"), payer, payee, QStringLiteral("Оплата змінена::"));
    ServerFixture::saveOrder(QStringLiteral("2026:6"), payer, payee, QStringLiteral("Оплата змінена::"));
    QCOMPARE(statesOf(QStringLiteral("2026")),
             (QStringList{QStringLiteral("5 changed 2026-12-17"), QStringLiteral("6 new ")}));

    QCOMPARE(eventsOf(QStringLiteral("2026:5")),
             (QStringList{QStringLiteral("anna saved "), QStringLiteral("anna printed paper"),
                          QStringLiteral("anna exported csv /tmp/t.csv"),
                          QStringLiteral("anna exported 1c /tmp/a:b.txt"), QStringLiteral("anna saved ")}));
    const history::History five = historyOf(QStringLiteral("2026:5"));
    QVERIFY(five.stored);
    QCOMPARE(five.events.first().at, QStringLiteral("2026-12-17T10:15:30+02:00"));
    // The database role is known on a database server only.
    for (const history::Event &e : five.events)
        QCOMPARE(e.role.isEmpty(), !m_fixture->isPostgres());

    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:5")), QStringLiteral("Доручення № 5 за 2026 рік знищено."));
    const history::History gone = historyOf(QStringLiteral("2026:5"));
    QVERIFY(!gone.stored);
    QCOMPARE(gone.events.size(), 6);
    QCOMPARE(gone.events.last().event, history::deleted);
    QCOMPARE(statesOf(QStringLiteral("2026")), (QStringList{QStringLiteral("6 new ")}));
}

// Two workstations save the same order in turn and at once: every save is
// recorded under its own user, in the order the saves were made.
void TestOrderHistory::twoWorkstationsSavingOneOrderAreBothRecordedInOrder()
{
    auto other = m_fixture->openAnother();
    other->storage().setWorkstationUser(QStringLiteral("boris"));
    const auto saveOn = [](server::Server &server, const QString &tag) {
        server::Registers r{QStringLiteral("2026:1"), payer, payee, tag + QStringLiteral("::")};
        server.run(DOR, r);
    };
    saveOn(m_fixture->server(), QStringLiteral("перша"));
    saveOn(*other, QStringLiteral("друга"));
    saveOn(m_fixture->server(), QStringLiteral("третя"));
    QCOMPARE(
        eventsOf(QStringLiteral("2026:1")),
        (QStringList{QStringLiteral("anna saved "), QStringLiteral("boris saved "), QStringLiteral("anna saved ")}));

    // At once, on two connections: none lost, none recorded twice.
    constexpr int rounds = 20;
    auto first = m_fixture->openAnother();
    first->storage().setWorkstationUser(QStringLiteral("anna"));
    std::vector<std::thread> threads;
    QStringList failures;
    std::mutex mutex;
    for (server::Server *server : {first.get(), other.get()}) {
        threads.emplace_back([&, server] {
            try {
                for (int i = 0; i < rounds; ++i)
                    saveOn(*server, QString::number(i));
            } catch (const std::exception &error) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures << QString::fromUtf8(error.what());
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    const QStringList events = eventsOf(QStringLiteral("2026:1"));
    QCOMPARE(events.size(), 3 + 2 * rounds);
    QCOMPARE(events.count(QStringLiteral("anna saved ")), 2 + rounds);
    QCOMPARE(events.count(QStringLiteral("boris saved ")), 1 + rounds);
}

// A save or a removal that fails, a print or export of an order not stored,
// or one of an unknown kind: nothing in the history.
void TestOrderHistory::failedWritesRecordNothing()
{
    // A NUL in a part: the save is refused inside its transaction.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        ServerFixture::saveOrder(QStringLiteral("2026:1"), payer + QChar(u'\0'), payee, QStringLiteral("Оплата::")));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:2")),
             QStringLiteral("Доручення № 2 за 2026 рік не знайдено."));
    note(DOPRN, QStringLiteral("2026"), QStringLiteral("1:2"), history::intoPdf, QStringLiteral("/tmp/x.pdf"));
    note(DOEXP, QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("1c"), QStringLiteral("/tmp/x.txt"));
    for (const QString &key : {QStringLiteral("2026:1"), QStringLiteral("2026:2")}) {
        const history::History h = historyOf(key);
        QVERIFY(!h.stored);
        QVERIFY2(h.events.isEmpty(), qPrintable(key));
    }

    ServerFixture::saveOrder(QStringLiteral("2026:1"), payer, payee, QStringLiteral("Оплата::"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             note(DOPRN, QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("fax")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             note(DOEXP, QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("xml")));
    QCOMPARE(eventsOf(QStringLiteral("2026:1")), QStringList{QStringLiteral("anna saved ")});
}

// A backup holds the history in the order it was recorded, and loading it
// records no saves of its own; a backup without history loads as before.
void TestOrderHistory::historyGoesThroughABackup()
{
    ServerFixture::saveOrder(QStringLiteral("2026:1"), payer, payee, QStringLiteral("Оплата::"));
    ServerFixture::saveOrder(QStringLiteral("2026:2"), payer, payee, QStringLiteral("Оплата::"));
    note(DOEXP, QStringLiteral("2026"), QStringLiteral("1:2"), QStringLiteral("1c"),
         QStringLiteral("/home/о\nфіс/1c.txt"));
    ServerFixture::call(DORK, QStringLiteral("2026:2"));
    const QStringList one = eventsOf(QStringLiteral("2026:1"));
    const QStringList two = eventsOf(QStringLiteral("2026:2"));
    QCOMPARE(two.size(), 3);

    QByteArray dump;
    {
        QBuffer out(&dump);
        QVERIFY(out.open(QIODevice::WriteOnly));
        admin::Backup::dump(m_fixture->storage(), out);
    }
    QVERIFY(dump.contains("\"record\":\"event\""));
    {
        QBuffer in(&dump);
        QVERIFY(in.open(QIODevice::ReadOnly));
        admin::Backup::load(m_fixture->storage(), in, true);
    }
    QCOMPARE(eventsOf(QStringLiteral("2026:1")), one);
    QCOMPARE(eventsOf(QStringLiteral("2026:2")), two);
    QCOMPARE(historyOf(QStringLiteral("2026:1")).events.first().at, QStringLiteral("2026-12-17T10:15:30+02:00"));
    QCOMPARE(statesOf(QStringLiteral("2026")), QStringList{QStringLiteral("1 exported 2026-12-17")});

    // The same backup without its events: the orders, and no history made up.
    QByteArray withoutEvents;
    int records = 0;
    for (const QByteArray &line : dump.split('\n')) {
        if (line.isEmpty() || line.contains("\"record\":\"event\""))
            continue;
        if (line.startsWith("{\"end\"")) {
            withoutEvents += QStringLiteral("{\"end\":\"platizhka-dump\",\"records\":%1}\n").arg(records).toUtf8();
            continue;
        }
        if (line.contains("\"record\""))
            ++records;
        withoutEvents += line + '\n';
    }
    {
        QBuffer in(&withoutEvents);
        QVERIFY(in.open(QIODevice::ReadOnly));
        admin::Backup::load(m_fixture->storage(), in, true);
    }
    const history::History h = historyOf(QStringLiteral("2026:1"));
    QVERIFY(h.stored);
    QVERIFY(h.events.isEmpty());
}

QTEST_GUILESS_MAIN(TestOrderHistory)
#include "tst_orderhistory.moc"
