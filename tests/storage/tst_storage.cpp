// The storage under the routines, on each backend: the schema, its version and
// its upgrades, backups and moving an office from the embedded database, the
// demonstration office, and walks read ahead in batches.
#include "../server/ServerFixture.h"

#include <admin/Backup.h>
#include <admin/DemoOffice.h>
#include <admin/OfficeCheck.h>
#include <dblink/Fields.h>
#include <record/Fields.h>
#include <record/KeyOrder.h>
#include <record/SameOrder.h>
#include <storage/Schema.h>

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <functional>
#include <tuple>

using namespace record::lines;

// What a test does, through this workstation, when a walk has given a reply.
using WritesDuringWalk = std::function<void(const QString &reply)>;
Q_DECLARE_METATYPE(WritesDuringWalk)

namespace {

// Everything the client can read back, each list walked as the windows walk it.
QStringList everyWalk()
{
    QStringList all;
    for (const auto &[next, record, accounts] : {std::tuple{PLRSP, PLWSP, PLWSPK}, std::tuple{ODRSP, ODWSP, ODWSPK}}) {
        for (const QString &code : ServerFixture::walkA(next)) {
            all << code << ServerFixture::call(record, code) << ServerFixture::walkB(accounts, code + u':');
            if (next == PLRSP)
                all << ServerFixture::call(PLWPS, code);
        }
    }
    for (const QString &year : ServerFixture::walkA(DOWR)) {
        all << year;
        for (const QString &key : ServerFixture::walkB(DOWN, year + u':')) {
            all << key << ServerFixture::call(DOWSPPL, key) << ServerFixture::call(DOWSPOD, key)
                << ServerFixture::call(DOWSPPR, key);
        }
        all << ServerFixture::walkB(PRNSUM, year + u':') << ServerFixture::walkC(DOWSZPR, year + u':')
            << ServerFixture::walkC(DOWEND, year + u':');
    }
    all << ServerFixture::call(USW);
    return all;
}

// An office whose walks cross several read-ahead batches: 100 payers and
// payees, 80 and 40 accounts under two payer codes, 300 orders of 2026 (a
// purpose on every even number), 103 of 2025, and one order in each of 24
// earlier years. Lists of two walks share keys, but not all of them (odd
// accounts against every one; 2025 misses each seventh number), so a batch
// served to the wrong walk gives a wrong key.
void fillBusyOffice(storage::Storage &storage)
{
    using storage::CounterpartyKind;
    storage.transaction([&] {
        for (int i = 1; i <= 100; ++i) {
            storage.storeCounterparty({CounterpartyKind::Payer, QString::number(i * 10), QStringLiteral("Платник"),
                                       QStringLiteral("Банк"), QStringLiteral("300465"), QString()});
            // Half of the payee codes sort as text, after every number.
            storage.storeCounterparty({CounterpartyKind::Payee,
                                       i % 2 ? QString::number(i) : QStringLiteral("0%1").arg(i),
                                       QStringLiteral("Одержувач"), QString(), QString(), QString()});
        }
        for (int account = 1001; account <= 1160; account += 2)
            storage.insertAccount({CounterpartyKind::Payer, QStringLiteral("10"), QString::number(account)});
        for (int account = 1001; account <= 1040; ++account)
            storage.insertAccount({CounterpartyKind::Payer, QStringLiteral("20"), QString::number(account)});
        const auto store = [&storage](const QString &year, int number) {
            storage.storeOrder(
                {year, QString::number(number),
                 QStringLiteral("05.03.2026:Платник:10:Банк:300465:1001:%1.00").arg(number),
                 QStringLiteral("Одержувач:1:10:Банк:300465:UA01:сума"),
                 number % 2 ? QStringLiteral("::") : QStringLiteral("Оплата %1:рядок два:").arg(number)});
        };
        for (int number = 1; number <= 300; ++number)
            store(QStringLiteral("2026"), number);
        for (int number = 1; number <= 120; ++number) {
            if (number % 7)
                store(QStringLiteral("2025"), number);
        }
        for (int year = 2000; year < 2025; ++year) {
            if (year != 2012)
                store(QString::number(year), 1);
        }
    });
}

// The same server lines on another connection to the same database with no
// read-ahead: every call a query of its own, the answer read-ahead must give.
std::unique_ptr<server::Server> freshQueries(const storage::ServerSettings &settings)
{
    auto storage = storage::StorageFactory::open(settings);
    storage->setReadAhead(false);
    return std::make_unique<server::Server>(std::move(storage));
}

// Writes that run when a walk gives the reply whose key (the whole reply, or
// field 2 of a prefixed walk's reply) is `key`.
WritesDuringWalk at(const QString &key, const std::function<void()> &writes)
{
    return [key, writes](const QString &reply) {
        if (reply == key || record::field(2, reply) == key)
            writes();
    };
}

WritesDuringWalk both(const WritesDuringWalk &first, const WritesDuringWalk &second)
{
    return [first, second](const QString &reply) {
        first(reply);
        second(reply);
    };
}

void saveOrder(const QString &key, const QString &sum, const QString &purpose)
{
    ServerFixture::saveOrder(key, QStringLiteral("05.03.2026:Платник:10:Банк:300465:1001:") + sum,
                             QStringLiteral("Одержувач:1:10:Банк:300465:UA01:сума"), purpose);
}

// A namespace beside the fixture's, for a database an older program wrote;
// on PostgreSQL its schema goes when this does, however the test ends.
class OlderNamespace {
public:
    explicit OlderNamespace(ServerFixture &fixture)
        : m_fixture(fixture)
        , settings(fixture.settings)
    {
        settings.nameSpace += QStringLiteral("_old");
        if (!fixture.isPostgres())
            settings.url = QStringLiteral("sqlite:") + fixture.folder() + QStringLiteral("/old.sqlite");
    }
    ~OlderNamespace()
    {
        if (!m_fixture.isPostgres())
            return;
        try {
            auto raw = m_fixture.rawConnection();
            raw->execute("DROP SCHEMA IF EXISTS " + raw->quoteIdentifier(settings.nameSpace) + " CASCADE");
        } catch (const std::exception &error) {
            qWarning("could not drop the older schema: %s", error.what());
        }
    }
    OlderNamespace(const OlderNamespace &) = delete;
    OlderNamespace &operator=(const OlderNamespace &) = delete;

private:
    ServerFixture &m_fixture;

public:
    storage::ServerSettings settings;
};

QByteArray dumpOf(storage::Storage &storage)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    admin::Backup::dump(storage, out);
    return out.data();
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SKIP_UNAVAILABLE_BACKEND(); }

    void schemaIsStoredAndNotAppliedTwice();
    void upgradesAnOlderSchemaStepByStep();
    void theStepBeforeTakesThePayersSigners();
    void upgradeKeepsTheOrdersHistoryInItsOrder();
    void refusesASchemaNewerThanTheProgram();
    void everyCommitReachesTheEmbeddedLog();
    void movingAnOfficeFromTheEmbeddedDatabaseKeepsEveryRecord();
    void loadRefusesANonEmptyNamespaceUnlessReplacing();
    void loadStoresNothingFromAFaultyCopy_data();
    void loadStoresNothingFromAFaultyCopy();
    void loadRefusesACopyThatIsNotWhole_data();
    void loadRefusesACopyThatIsNotWhole();
    void loadTakesACopyOfAnEarlierVersionWithAWarning();
    void loadTakesACopyWrittenBeforeThePayersSigners();
    void errorsNameTheDatabaseNotTheStatement_data();
    void errorsNameTheDatabaseNotTheStatement();
    void demoOffice();
    void walksSeeThisWorkstationsWritesAtOnce();
    void everyWalkAnswersAsAFreshQueryAcrossWrites_data();
    void everyWalkAnswersAsAFreshQueryAcrossWrites();
    void aNewWalkSeesAnotherWorkstationsWrites();
    void aWalkPausedPastItsBatchSeesAnotherWorkstationsWrites();
    void aLongWalkPausedAnywhereSeesAnotherWorkstationsWrites_data();
    void aLongWalkPausedAnywhereSeesAnotherWorkstationsWrites();
    void aBatchAskedForAheadLivesFromWhenItWasAskedFor();
};

void TestStorage::schemaIsStoredAndNotAppliedTwice()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    QCOMPARE(fixture.storage().schemaVersion(), storage::Storage::latestSchemaVersion());
    fixture.storage().storeInstitution(QStringLiteral("kept"));
    // Opening again upgrades nothing and keeps the data (a second CREATE TABLE would fail).
    auto again = fixture.openAnother();
    QCOMPARE(again->storage().institution(), QStringLiteral("kept"));
    QCOMPARE(again->storage().schemaVersion(), storage::Storage::latestSchemaVersion());
    auto raw = fixture.rawConnection();
    auto rows = raw->prepare("SELECT COUNT(*) FROM schema_version");
    QVERIFY(rows->next());
    QCOMPARE(rows->integer(0), 1);
    if (!fixture.isPostgres()) {
        auto mode = raw->prepare("PRAGMA journal_mode");
        QVERIFY(mode->next());
        QCOMPARE(mode->text(0), QStringLiteral("wal"));
    }
}

// A database of the first schema, with records, opened by this program.
void TestStorage::upgradesAnOlderSchemaStepByStep()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    const OlderNamespace olderNamespace(fixture);
    const storage::ServerSettings &older = olderNamespace.settings;
    {
        auto storage = storage::StorageFactory::connect(older);
        storage->upgrade(1);
        QCOMPARE(storage->schemaVersion(), 1);
        storage->storeCounterparty({storage::CounterpartyKind::Payer, QStringLiteral("10"), QStringLiteral("Платник"),
                                    QStringLiteral("Банк"), QStringLiteral("300465"), QStringLiteral("2600")});
        storage->storeCounterparty({storage::CounterpartyKind::Payer, QStringLiteral("9"), QStringLiteral("Інший"),
                                    QString(), QString(), QString()});
    }
    {
        // Orders as the first schema holds them (this program writes columns it lacks).
        std::unique_ptr<storage::SqlConnection> raw;
        if (fixture.isPostgres()) {
            raw = std::make_unique<storage::PgConnection>(storage::StorageFactory::postgresAddress(older.url), 10);
            storage::PgDialect().enterNamespace(*raw, older.nameSpace);
        } else {
            raw = std::make_unique<storage::SqliteConnection>(
                storage::StorageFactory::sqliteFilePath(older.url, older.nameSpace), 10000);
        }
        auto insert = raw->prepare("INSERT INTO payment_order (year, number, year_key, number_key, payer_part,"
                                   " payee_part, purpose_part, has_purpose) VALUES ($1, $2, $3, $4, $5, $6, $7, 1)");
        const QStringList orders[] = {{u"1"_qs, u"a"_qs, u"b"_qs, u"c::"_qs},
                                      {u"2"_qs, u"01.02.2026:Школа:11111111:Банк:300465:UA01:150.00"_qs,
                                       u"Водоканал:33333333:11111111:Банк:322313:UA09:слова"_qs,
                                       u"Оплата за воду::"_qs}};
        for (const QStringList &o : orders) {
            insert->bind(1, u"2026"_qs);
            insert->bind(2, o.at(0));
            insert->bind(3, record::keyorder::sortKey(u"2026"_qs));
            insert->bind(4, record::keyorder::sortKey(o.at(0)));
            insert->bind(5, o.at(1));
            insert->bind(6, o.at(2));
            insert->bind(7, o.at(3));
            insert->run();
            insert->reset();
        }
    }
    auto storage = storage::StorageFactory::open(older);
    QCOMPARE(storage->schemaVersion(), storage::Storage::latestSchemaVersion());
    QCOMPARE(storage->nextCode(storage::CounterpartyKind::Payer, QString()), QStringLiteral("9"));
    QCOMPARE(storage->nextCode(storage::CounterpartyKind::Payer, QStringLiteral("9")), QStringLiteral("10"));
    QCOMPARE(storage->nextAccount(storage::CounterpartyKind::Payer, QStringLiteral("10"), QString()),
             QStringLiteral("2600"));
    QCOMPARE(storage->order(QStringLiteral("2026"), QStringLiteral("1"))->purposePart, QStringLiteral("c::"));
    // The orders stored before have their key of the same payment.
    const QString same = record::sameorder::key(u"33333333"_qs, u"UA09"_qs, u"150"_qs, {u"Оплата за воду"_qs, {}, {}});
    const auto found = storage->sameOrder(u"2026"_qs, same, u"3"_qs);
    QVERIFY(found);
    QCOMPARE(found->number, u"2"_qs);
    // ... and their payer's and payee's codes.
    const auto naming = storage->ordersNaming(storage::CounterpartyKind::Payee, u"33333333"_qs);
    QCOMPARE(naming.size(), std::size_t(1));
    QCOMPARE(naming.front().year, u"2026"_qs);
    QCOMPARE(naming.front().count, 1);
    QCOMPARE(storage->ordersNaming(storage::CounterpartyKind::Payer, u"11111111"_qs).size(), std::size_t(1));
}

// A database of the step before the payers' own signers: its payers take
// them after the upgrade, and a payer's deletion takes them away.
void TestStorage::theStepBeforeTakesThePayersSigners()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    const OlderNamespace older(fixture);
    {
        auto storage = storage::StorageFactory::connect(older.settings);
        storage->upgrade(storage::schema::payerSignersVersion() - 1);
        storage->storeCounterparty(
            {storage::CounterpartyKind::Payer, u"10"_qs, u"Школа"_qs, QString(), QString(), u"UA01"_qs});
    }
    auto storage = storage::StorageFactory::open(older.settings);
    QCOMPARE(storage->schemaVersion(), storage::Storage::latestSchemaVersion());
    QVERIFY(!storage->payerSigners(u"10"_qs));
    QVERIFY(storage->storePayerSigners({u"10"_qs, u"Іваненко"_qs, u"Петренко"_qs}));
    QVERIFY(!storage->storePayerSigners({u"11"_qs, u"Іваненко"_qs, u"Петренко"_qs}));
    const auto stored = storage->payerSigners(u"10"_qs);
    QVERIFY(stored);
    QCOMPARE(stored->chiefAccountant, u"Петренко"_qs);
    QVERIFY(!storage->isEmpty());
    QVERIFY(storage->removeCounterparty(storage::CounterpartyKind::Payer, u"10"_qs));
    QVERIFY(!storage->payerSigners(u"10"_qs));
    QVERIFY(storage->isEmpty());
}

// Events recorded before the step that rebuilds their table: every one is
// kept, in its order, the journal's states are read from them, and a new
// event comes after them. The table keeps no event of another kind.
void TestStorage::upgradeKeepsTheOrdersHistoryInItsOrder()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    const OlderNamespace olderNamespace(fixture);
    const storage::ServerSettings &older = olderNamespace.settings;
    const auto order = [](const QString &number, const QString &purpose) {
        return storage::PaymentOrder{u"2026"_qs, number, u"01.02.2026:Школа:11111111:Банк:300465:UA01:1.00"_qs,
                                     u"Водоканал:33333333:11111111:Банк:322313:UA09:слова"_qs, purpose};
    };
    const auto eventsOf = [](storage::Storage &storage) {
        QStringList events;
        for (const storage::OrderEvent &e : storage.allOrderEvents())
            events << QStringList{e.year, e.number, e.at, e.user, e.role, e.event, e.how, e.file}.join(u'|');
        return events;
    };
    const auto statesOf = [](storage::Storage &storage) {
        QStringList states;
        QString after;
        while (const auto state = storage.nextOrderState(u"2026"_qs, after)) {
            states << state->number + u' ' + state->state + u' ' + state->exportedAt;
            after = state->number;
        }
        return states;
    };
    int second = 0;
    const auto tick = [&second] { return QDateTime(QDate(2026, 3, 17), QTime(9, 30, second++), QTimeZone(7200)); };
    QStringList before;
    {
        auto storage = storage::StorageFactory::connect(older);
        storage->upgrade(storage::schema::uncheckedEventsVersion() - 1);
        storage->clock().setNow(tick);
        storage->setWorkstationUser(u"anna"_qs);
        for (const QString &number : {u"1"_qs, u"2"_qs, u"3"_qs})
            storage->storeOrder(order(number, u"Оплата::"_qs));
        storage->recordOrderEvents(u"2026"_qs, {u"1"_qs, u"2"_qs}, u"printed"_qs, u"paper"_qs, QString());
        storage->recordOrderEvents(u"2026"_qs, {u"3"_qs, u"1"_qs}, u"exported"_qs, u"1c"_qs, u"/tmp/a:b.txt"_qs);
        storage->setWorkstationUser(u"boris"_qs);
        storage->storeOrder(order(u"1"_qs, u"Оплата змінена::"_qs));
        QVERIFY(storage->removeOrder(u"2026"_qs, u"2"_qs));
        before = eventsOf(*storage);
        QCOMPARE(before.size(), 9);
    }
    auto storage = storage::StorageFactory::open(older);
    QCOMPARE(storage->schemaVersion(), storage::Storage::latestSchemaVersion());
    QCOMPARE(eventsOf(*storage), before);
    QCOMPARE(statesOf(*storage),
             (QStringList{u"1 changed 2026-03-17T09:30:04+02:00"_qs, u"3 exported 2026-03-17T09:30:04+02:00"_qs}));

    storage->clock().setNow(tick);
    storage->setWorkstationUser(u"vira"_qs);
    storage->storeOrder(order(u"3"_qs, u"Оплата змінена::"_qs));
    const QStringList after = eventsOf(*storage);
    QCOMPARE(after.mid(0, before.size()), before);
    QCOMPARE(after.size(), before.size() + 1);
    QVERIFY2(after.last().startsWith(u"2026|3|2026-03-17T09:30:07+02:00|vira|"_qs), qPrintable(after.last()));
    QVERIFY2(after.last().endsWith(u"|saved||"_qs), qPrintable(after.last()));

    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             storage->recordOrderEvents(u"2026"_qs, {u"3"_qs}, u"sent"_qs, u"1c"_qs, QString()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             storage->restoreOrderEvent({u"2026"_qs, u"3"_qs, u"2026-03-17T09:30:10+02:00"_qs,
                                                         u"vira"_qs, QString(), u"sent"_qs, QString(), QString()}));
    QCOMPARE(eventsOf(*storage), after);
}

void TestStorage::refusesASchemaNewerThanTheProgram()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    fixture.rawConnection()->execute("UPDATE schema_version SET version = 99");
    for (int round = 0; round < 2; ++round) {
        try {
            // The client opening it, and init (the same way in).
            fixture.openAnother();
            QFAIL("opened a database of a newer program");
        } catch (const std::runtime_error &error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.contains(QStringLiteral("схему версії 99, новішої за цю програму")), error.what());
            QVERIFY2(text.contains(fixture.server().name()), error.what());
            QVERIFY2(text.contains(QStringLiteral("«") + fixture.settings.nameSpace + QStringLiteral("»")),
                     error.what());
        }
    }
    // Nothing was changed: the version is still the newer one.
    auto raw = fixture.rawConnection();
    auto rows = raw->prepare("SELECT version FROM schema_version");
    QVERIFY(rows->next());
    QCOMPARE(rows->integer(0), 99);
}

// The embedded database's log: the pages of every commit are in the file
// before another connection can see the commit, whether the transaction is
// small or larger than what is gathered before writing, and after a
// checkpoint has emptied the log; a connection opened later sees them too.
void TestStorage::everyCommitReachesTheEmbeddedLog()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != u"sqlite"_qs)
        QSKIP("the embedded database's log");
    ServerFixture fixture(backend);
    storage::Storage &writer = fixture.storage();
    auto reader = fixture.openAnother();
    constexpr int bankCount = 20000; // some 3 MB of pages
    for (int round = 0; round < 3; ++round) {
        const QString tag = QString::number(round);
        writer.storeOrder({u"2026"_qs, u"1"_qs, u"01.02.2026:Школа:11111111:Банк:300465:UA01:1.00"_qs,
                           u"Водоканал:33333333:11111111:Банк:322313:UA09:слова"_qs, u"Оплата "_qs + tag + u"::"_qs});
        QCOMPARE(reader->storage().order(u"2026"_qs, u"1"_qs)->purposePart, u"Оплата "_qs + tag + u"::"_qs);

        std::vector<storage::Bank> banks;
        for (int i = 0; i < bankCount; ++i) {
            const QString code = QStringLiteral("%1").arg(300000 + i);
            banks.push_back({code, code, u"Банк "_qs + code, u"Повна назва банку "_qs + code + u", випуск "_qs + tag,
                             u"0"_qs, u"Нормальний"_qs});
        }
        writer.replaceBanks(banks, tag);
        QCOMPARE(reader->storage().bankCount(), bankCount);
        QCOMPARE(reader->storage().bank(u"319999"_qs)->fullName, u"Повна назва банку 319999, випуск "_qs + tag);
        QCOMPARE(reader->storage().bankList().imported, tag);
        if (round == 1)
            fixture.rawConnection()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    auto later = fixture.openAnother();
    QCOMPARE(later->storage().order(u"2026"_qs, u"1"_qs)->purposePart, u"Оплата 2::"_qs);
    QCOMPARE(later->storage().bank(u"300000"_qs)->fullName, u"Повна назва банку 300000, випуск 2"_qs);
    QCOMPARE(later->storage().orderEvents(u"2026"_qs, u"1"_qs).size(), std::size_t(3));
}

// platizhka-db dump on the embedded database, load on the row's backend.
void TestStorage::movingAnOfficeFromTheEmbeddedDatabaseKeepsEveryRecord()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture source;
    admin::DemoOffice::fill(source.storage());
    const QString odd = QStringLiteral("Лапки \" і \\ та\nновий рядок, ґ, ї, € і 😀");
    ServerFixture::call(PLR, QStringLiteral("😀:") + odd + QStringLiteral(":::"));
    QCOMPARE(ServerFixture::call(PLRPS, u"😀:Ґудзь Ївга «Лапки» \" \\ 😀:"_qs), u"1"_qs);
    ServerFixture::call(ODR, QStringLiteral("00123:") + odd + QStringLiteral("::0:UA01"));
    ServerFixture::call(ODR, QStringLiteral("00123:") + odd + QStringLiteral("::0:UA02"));
    ServerFixture::saveOrder(QStringLiteral("2026:ї"), odd, QStringLiteral(""), odd + QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2026:-7"), QStringLiteral("::::::1.00"), QStringLiteral(""),
                             QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2026:007"), QStringLiteral("::::::2.00"), QStringLiteral(""),
                             QStringLiteral("x::"));
    ServerFixture::call(USR, odd + QStringLiteral("::::::"));
    const QStringList walks = everyWalk();
    const QByteArray copy = dumpOf(source.storage());
    QCOMPARE(copy.count('\n'), int(source.storage().allCounterparties().size() + source.storage().allAccounts().size()
                                   + source.storage().allPayerSigners().size() + source.storage().allOrders().size()
                                   + source.storage().allOrderEvents().size())
                                   + 3); // heading, institution and closing line
    QVERIFY(copy.contains("\"record\":\"signers\""));

    ServerFixture target(backend);
    QByteArray in = copy;
    QBuffer input(&in);
    input.open(QIODevice::ReadOnly);
    QCOMPARE(admin::Backup::load(target.storage(), input, false), copy.count('\n') - 2);
    QCOMPARE(dumpOf(target.storage()), copy);
    // Through the control, as the client reads it: every list in the same order, every record the same.
    const QStringList moved = everyWalk();
    QCOMPARE(moved.size(), walks.size());
    QCOMPARE(moved, walks);
    QVERIFY(walks.size() > 200);
}

void TestStorage::loadRefusesANonEmptyNamespaceUnlessReplacing()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    QByteArray copy = "{\"format\":\"platizhka-dump\",\"version\":1}\n"
                      "{\"record\":\"counterparty\",\"kind\":\"OD\",\"code\":\"9\",\"name\":\"Новий\",\"bank\":\"\","
                      "\"bankCode\":\"\",\"account\":\"1\"}\n";
    ServerFixture::call(PLR, QStringLiteral("1:Старий:b:c:2"));
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    try {
        admin::Backup::load(fixture.storage(), in, false);
        QFAIL("loaded into a namespace with records");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("--replace")), error.what());
    }
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList{QStringLiteral("1")});
    QCOMPARE(ServerFixture::walkA(ODRSP), QStringList());

    in.seek(0);
    QCOMPARE(admin::Backup::load(fixture.storage(), in, true), 1);
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList());
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("9")), QStringLiteral("9:Новий:::1"));
}

void TestStorage::loadStoresNothingFromAFaultyCopy_data()
{
    QTest::addColumn<QByteArray>("faulty");
    QTest::addColumn<QString>("message");
    QTest::newRow("not json") << QByteArray("{oops\n") << QStringLiteral("Рядок 3");
    QTest::newRow("unknown record") << QByteArray("{\"record\":\"user\"}\n") << QStringLiteral("Рядок 3");
    QTest::newRow("missing field") << QByteArray("{\"record\":\"order\",\"year\":\"2026\",\"number\":\"2\"}\n")
                                   << QStringLiteral("payerPart");
    QTest::newRow("order without number")
        << QByteArray("{\"record\":\"order\",\"year\":\"2026\",\"number\":\"\",\"payerPart\":\"\",\"payeePart\":\"\","
                      "\"purposePart\":\"\"}\n")
        << QStringLiteral("Рядок 3");
    QTest::newRow("wrong kind") << QByteArray(
        "{\"record\":\"account\",\"kind\":\"XX\",\"code\":\"1\",\"account\":\"1\"}\n")
                                << QStringLiteral("XX");
    // A ':' inside a field that is joined into a record would shift every
    // later field, and inside a key it makes a walk come back for ever.
    for (const char *field : {"name", "bank", "bankCode", "account"}) {
        QJsonObject counterparty{{u"record"_qs, u"counterparty"_qs},
                                 {u"kind"_qs, u"PL"_qs},
                                 {u"code"_qs, u"1"_qs},
                                 {u"name"_qs, u"n"_qs},
                                 {u"bank"_qs, u"b"_qs},
                                 {u"bankCode"_qs, u"300465"_qs},
                                 {u"account"_qs, u"26"_qs}};
        counterparty.insert(QLatin1String(field), u"12:34"_qs);
        QTest::addRow("':' in a counterparty's %s", field)
            << QJsonDocument(counterparty).toJson(QJsonDocument::Compact) + '\n'
            << u"Рядок 3 копії: поле «"_qs + QLatin1String(field) + u"» містить «:»"_qs;
    }
    QTest::newRow("':' in an account") << QByteArray(
        "{\"record\":\"account\",\"kind\":\"PL\",\"code\":\"1\",\"account\":\"12:34\"}\n")
                                       << u"Рядок 3 копії: поле «account» містить «:»"_qs;
    // What a stored text cannot hold, or a key must not: the storage would
    // keep something else, or the office could not move to the other backend.
    const QByteArray bigKey(201, '7');
    QTest::newRow("NUL in a code") << QByteArray(
        "{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"1\\u0000\",\"name\":\"\","
        "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"\"}\n")
                                   << u"Рядок 3 копії: поле «code» містить нульовий символ (NUL) на позиції 2"_qs;
    QTest::newRow("NUL in a purpose") << QByteArray(
        "{\"record\":\"order\",\"year\":\"2026\",\"number\":\"1\",\"payerPart\":\"\","
        "\"payeePart\":\"\",\"purposePart\":\"a\\u0000b::\"}\n")
                                      << u"Рядок 3 копії: поле «purposePart» містить нульовий символ (NUL)"_qs;
    QTest::newRow("TAB in an account")
        << QByteArray("{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"1\",\"name\":\"\","
                      "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"26\\t01\"}\n")
        << u"Рядок 3 копії: поле «account» містить керівний символ U+0009 на позиції 3"_qs;
    QTest::newRow("a line break in a number")
        << QByteArray("{\"record\":\"order\",\"year\":\"2026\",\"number\":\"1\\n\",\"payerPart\":\"\","
                      "\"payeePart\":\"\",\"purposePart\":\"\"}\n")
        << u"Рядок 3 копії: поле «number» містить керівний символ U+000A"_qs;
    QTest::newRow("half a surrogate pair in a name")
        << QByteArray("{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"1\",\"name\":\"a\\ud800\","
                      "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"\"}\n")
        << u"Рядок 3 копії: поле «name» містить половину сурогатної пари (U+D800)"_qs;
    QTest::newRow("half a surrogate pair in a code")
        << QByteArray("{\"record\":\"counterparty\",\"kind\":\"OD\",\"code\":\"\\udbff\",\"name\":\"\","
                      "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"\"}\n")
        << u"Рядок 3 копії: поле «code» містить половину сурогатної пари (U+DBFF)"_qs;
    QTest::newRow("a year past the key's length")
        << "{\"record\":\"order\",\"year\":\"" + bigKey
               + "\",\"number\":\"1\",\"payerPart\":\"\",\"payeePart\":\"\",\"purposePart\":\"\"}\n"
        << u"Рядок 3 копії: поле «year» має 201 символів, а ключ — не більше 200"_qs;
    QTest::newRow("an account past the key's length")
        << "{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"1\",\"name\":\"\",\"bank\":\"\","
           "\"bankCode\":\"\",\"account\":\""
               + bigKey + "\"}\n"
        << u"Рядок 3 копії: поле «account» має 201 символів"_qs;
    // A key given twice would keep one of the two records without a word.
    const QByteArray payer = "{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"1\",\"name\":\"n\","
                             "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"26\"}\n";
    const QByteArray account = "{\"record\":\"account\",\"kind\":\"PL\",\"code\":\"1\",\"account\":\"26\"}\n";
    const QByteArray order = "{\"record\":\"order\",\"year\":\"2026\",\"number\":\"1\",\"payerPart\":\"\","
                             "\"payeePart\":\"\",\"purposePart\":\"\"}\n";
    QTest::newRow("a counterparty twice")
        << payer + payer << u"Рядок 4 копії: Запис платника з кодом «1» уже є в рядку 3"_qs;
    QTest::newRow("an account twice") << payer + account + account
                                      << u"Рядок 5 копії: Рахунок «26» коду «1» (PL) уже є в рядку 4"_qs;
    QTest::newRow("an order twice") << order + order << u"Рядок 4 копії: Доручення № 1 за 2026 рік уже є в рядку 3"_qs;
    QTest::newRow("a second institution") << QByteArray("{\"record\":\"institution\",\"text\":\"x::::::\"}\n")
                                          << u"Рядок 3 копії: Запис установи уже є в рядку 2"_qs;
    // A payer's own signers: names a form prints on one line, of a payer the copy holds.
    const auto signers = [](const QString &code, const QString &head, const QString &chief) {
        return QJsonDocument(QJsonObject{{u"record"_qs, u"signers"_qs},
                                         {u"code"_qs, code},
                                         {u"head"_qs, head},
                                         {u"chiefAccountant"_qs, chief}})
                   .toJson(QJsonDocument::Compact)
               + '\n';
    };
    const QByteArray goodSigners = signers(u"1"_qs, u"Іваненко"_qs, u"Петренко"_qs);
    QTest::newRow("':' in a signer's name")
        << payer + signers(u"1"_qs, u"Іва:ненко"_qs, QString()) << u"Рядок 4 копії: поле «head» містить «:»"_qs;
    QTest::newRow("a line break in a signer's name")
        << payer + signers(u"1"_qs, QString(), u"Петренко\n"_qs)
        << u"Рядок 4 копії: поле «chiefAccountant» містить керівний символ U+000A на позиції 9"_qs;
    QTest::newRow("a signer's name past its length")
        << payer + signers(u"1"_qs, QString(101, u'я'), QString())
        << u"Рядок 4 копії: поле «head» має 101 символів, а ім'я — не більше 100"_qs;
    QTest::newRow("signers of a payer the copy lacks")
        << goodSigners << u"Рядок 3 копії: підписанти платника з кодом «1», якого в копії немає."_qs;
    QTest::newRow("signers of a payee") << QByteArray(payer).replace("\"PL\"", "\"OD\"") + goodSigners
                                        << u"Рядок 4 копії: підписанти платника з кодом «1», якого в копії немає."_qs;
    QTest::newRow("signers twice") << payer + goodSigners + goodSigners
                                   << u"Рядок 5 копії: Підписанти платника з кодом «1» уже є в рядку 4"_qs;
    // Found by the database itself, after the institution line was stored: the whole load goes.
    QTest::newRow("account of no counterparty")
        << QByteArray("{\"record\":\"account\",\"kind\":\"PL\",\"code\":\"404\",\"account\":\"1\"}\n")
        << QStringLiteral("foreign key");
}

void TestStorage::loadStoresNothingFromAFaultyCopy()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, faulty);
    QFETCH(QString, message);
    ServerFixture fixture(backend);
    QByteArray copy = "{\"format\":\"platizhka-dump\",\"version\":1}\n"
                      "{\"record\":\"institution\",\"text\":\"a:b:c:d:e:f:g\"}\n"
                      + faulty;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    try {
        admin::Backup::load(fixture.storage(), in, false);
        QFAIL("a faulty copy was loaded");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message, Qt::CaseInsensitive), error.what());
    }
    QVERIFY(fixture.storage().isEmpty());
    // The connection is usable after the failed transaction.
    fixture.storage().storeInstitution(QStringLiteral("after"));
    QCOMPARE(ServerFixture::call(USW), QStringLiteral("after"));
}

void TestStorage::loadRefusesACopyThatIsNotWhole_data()
{
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QString>("message");
    const QByteArray heading = "{\"format\":\"platizhka-dump\",\"version\":2}\n";
    const QByteArray records = "{\"record\":\"institution\",\"text\":\"a:b:c:d:e:f:g\"}\n"
                               "{\"record\":\"counterparty\",\"kind\":\"OD\",\"code\":\"9\",\"name\":\"Новий\","
                               "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"1\"}\n";
    const auto closing = [](const char *count) {
        return QByteArray("{\"end\":\"platizhka-dump\",\"records\":") + count + "}\n";
    };
    // A dump stopped between two lines leaves a file that reads as whole up to there.
    QTest::newRow("cut after the heading")
        << heading << u"Копія неповна: немає завершального рядка з числом записів (після рядка 1"_qs;
    QTest::newRow("cut after a record")
        << heading + records.left(records.indexOf('\n') + 1)
        << u"Копія неповна: немає завершального рядка з числом записів (після рядка 2"_qs;
    QTest::newRow("cut before the closing line")
        << heading + records << u"Копія неповна: немає завершального рядка з числом записів (після рядка 3"_qs;
    QTest::newRow("a count too large") << heading + records + closing("3")
                                       << u"Рядок 4 копії: завершальний рядок називає записів: 3, а в копії їх 2"_qs;
    QTest::newRow("a count too small") << heading + records + closing("1")
                                       << u"Рядок 4 копії: завершальний рядок називає записів: 1, а в копії їх 2"_qs;
    QTest::newRow("no count") << heading + records + closing("\"2\"")
                              << u"Рядок 4 копії: завершальний рядок без числа записів."_qs;
    QTest::newRow("a line after the closing line")
        << heading + records.left(records.indexOf('\n') + 1) + closing("1") + records.mid(records.indexOf('\n') + 1)
        << u"Рядок 4 копії: після завершального рядка (рядок 3) копія має закінчуватися."_qs;
}

// A copy of this version is whole only when its closing line ends it and
// counts its records; anything else stores nothing.
void TestStorage::loadRefusesACopyThatIsNotWhole()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QByteArray, copy);
    QFETCH(QString, message);
    ServerFixture fixture(backend);
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    try {
        admin::Backup::load(fixture.storage(), in, false);
        QFAIL("a copy that is not whole was loaded");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
    }
    QVERIFY(fixture.storage().isEmpty());
}

// Earlier versions wrote no closing line: such a copy cannot be checked, and
// is loaded with a warning that says so.
void TestStorage::loadTakesACopyOfAnEarlierVersionWithAWarning()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture source;
    admin::DemoOffice::fill(source.storage());
    const QByteArray copy = dumpOf(source.storage());
    QList<QByteArray> lines = copy.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QVERIFY(lines.takeLast().startsWith("{\"end\":\"platizhka-dump\",\"records\":"));
    QCOMPARE(lines.first(), QByteArray("{\"format\":\"platizhka-dump\",\"version\":3}"));
    lines.first() = "{\"format\":\"platizhka-dump\",\"version\":1}";
    QByteArray earlier = lines.join('\n') + '\n';

    ServerFixture target(backend);
    QBuffer in(&earlier);
    in.open(QIODevice::ReadOnly);
    QStringList warnings;
    QCOMPARE(admin::Backup::load(target.storage(), in, false, [&](const QString &w) { warnings << w; }),
             lines.size() - 1);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(u"старіша версія програми, без завершального рядка"_qs),
             qPrintable(warnings.first()));
    QCOMPARE(dumpOf(target.storage()), copy);
}

// A copy written before payers had signers of their own (version 2) is whole
// by its closing line and loads without a word; its payers sign as the
// institution does.
void TestStorage::loadTakesACopyWrittenBeforeThePayersSigners()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    QByteArray copy = "{\"format\":\"platizhka-dump\",\"version\":2}\n"
                      "{\"record\":\"counterparty\",\"kind\":\"PL\",\"code\":\"1\",\"name\":\"Школа\","
                      "\"bank\":\"\",\"bankCode\":\"\",\"account\":\"\"}\n"
                      "{\"end\":\"platizhka-dump\",\"records\":1}\n";
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    QStringList warnings;
    QCOMPARE(admin::Backup::load(fixture.storage(), in, false, [&](const QString &w) { warnings << w; }), 1);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(ServerFixture::call(PLWSP, u"1"_qs), u"1:Школа:::"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"1"_qs), u""_qs);
    QVERIFY(dumpOf(fixture.storage()).startsWith("{\"format\":\"platizhka-dump\",\"version\":3}\n"));
}

void TestStorage::errorsNameTheDatabaseNotTheStatement_data()
{
    QTest::addColumn<bool>("tableGone");
    QTest::newRow("a write the database refuses") << false;
    QTest::newRow("a table gone from under a read") << true;
}

// An error the database raises reaches the office user naming the database,
// never the program's SQL.
void TestStorage::errorsNameTheDatabaseNotTheStatement()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(bool, tableGone);
    ServerFixture fixture(backend);
    fixture.storage().setReadAhead(false); // the second walk must query, not take the first one's batch
    ServerFixture::walkA(DOWR);            // the read is prepared before its table goes
    QString error;
    try {
        if (tableGone) {
            fixture.rawConnection()->execute("DROP TABLE payment_order");
            ServerFixture::walkA(DOWR);
        } else {
            fixture.storage().insertAccount(
                {storage::CounterpartyKind::Payer, QStringLiteral("404"), QStringLiteral("1")});
        }
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    QVERIFY2(error.contains(QStringLiteral("«") + fixture.server().name() + QStringLiteral("»")), qPrintable(error));
    for (const char *sql : {"SELECT", "INSERT", "FROM", "VALUES", "?", "$1"})
        QVERIFY2(!error.contains(QLatin1String(sql)), qPrintable(error));
}

void TestStorage::demoOffice()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    admin::DemoOffice::fill(fixture.storage());
    for (const QString &line : {PLRSP, ODRSP}) {
        const QStringList codes = ServerFixture::walkA(line);
        QCOMPARE(codes.size(), 12);
        const QString accountsLine = line == PLRSP ? PLWSPK : ODWSPK;
        for (const QString &code : codes) {
            const int accounts = ServerFixture::walkB(accountsLine, code + u':').size();
            QVERIFY2(accounts >= 1 && accounts <= 3, qPrintable(code));
        }
    }
    const QStringList years = ServerFixture::walkA(DOWR);
    QCOMPARE(years.size(), 2);
    int orders = 0;
    for (const QString &year : years)
        orders += ServerFixture::walkB(DOWN, year + u':').size();
    QVERIFY(orders >= 30);
    QCOMPARE(ServerFixture::call(USW).count(u':'), 6);
    // Two schools sign with their own: one with both, one with its head only.
    QCOMPARE(fixture.storage().allPayerSigners().size(), std::size_t(2));
    QCOMPARE(record::field(3, ServerFixture::call(PLWPS, u"02141578"_qs)), QString());
    // More than one page of history in a year.
    QCOMPARE(ServerFixture::walkC(DOWSZPR, years.first() + u':').size(), 12);
    // Sums in words come from the same routine as DS.
    const QString payee = ServerFixture::call(DOWSPOD, years.first() + QStringLiteral(":2"));
    const QString payer = ServerFixture::call(DOWSPPL, years.first() + QStringLiteral(":2"));
    QVERIFY(!record::field(7, payee).isEmpty());
    QCOMPARE(record::field(7, payee), ServerFixture::call(DS, record::field(7, payer)));
    // Every code, IBAN and bank code passes its check, and the directory knows every bank.
    QVERIFY(ServerFixture::call(BNKN).toInt() > 0);
    for (const QString &year : years) {
        for (const admin::Finding &f : admin::OfficeCheck::run(fixture.storage(), year)) {
            const QStringList finding{f.record, f.key, f.field, f.value, checks::describe(f.verdict)};
            QFAIL(qPrintable(finding.join(u' ')));
        }
    }

    try {
        admin::DemoOffice::fill(fixture.storage());
        QFAIL("filled a database that holds records");
    } catch (const std::runtime_error &) {}
    QCOMPARE(ServerFixture::walkA(PLRSP).size(), 12);
}

// A walk that goes on after this workstation wrote gives what a fresh query
// gives: a code stored ahead of it is met, one deleted ahead is not, and the
// same for accounts and order numbers, although the walks are served from
// keys read ahead in batches.
void TestStorage::walksSeeThisWorkstationsWritesAtOnce()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    QStringList codes;
    for (int i = 1; i <= 60; ++i) {
        codes << QString::number(i * 10);
        ServerFixture::call(PLR, codes.last() + QStringLiteral(":n:b:c:1"));
        ServerFixture::saveOrder(QStringLiteral("2026:") + QString::number(i * 10), QStringLiteral("p"),
                                 QStringLiteral("q"), QStringLiteral("r::"));
    }
    for (int account = 1001; account < 1060; account += 2)
        ServerFixture::call(PLR, QStringLiteral("10:n:b:c:") + QString::number(account));
    QStringList seen;
    dblink::KeyWalkA(PLRSP, [&](const QString &code) {
        seen << code;
        if (code == QLatin1String("50")) {
            ServerFixture::call(PLR, QStringLiteral("55:n:b:c:"));  // just ahead
            ServerFixture::call(PLDEL, QStringLiteral("70"));       // ahead
            ServerFixture::call(PLR, QStringLiteral("595:n:b:c:")); // far ahead
            ServerFixture::call(PLR, QStringLiteral("20:n:b:c:"));  // behind: not met again
        }
    });
    QStringList expected = codes;
    expected.insert(5, QStringLiteral("55"));
    expected.removeOne(QStringLiteral("70"));
    expected.insert(expected.indexOf(QStringLiteral("600")), QStringLiteral("595"));
    QCOMPARE(seen, expected);

    QStringList accounts;
    dblink::KeyWalkB(PLWSPK, QStringLiteral("10:"), [&](const QString &result) {
        accounts << result;
        if (result == QLatin1String("10:1003")) {
            ServerFixture::call(PLR, QStringLiteral("10:n:b:c:1004")); // ahead
            ServerFixture::call(PLR, QStringLiteral("10:n:b:c:1000")); // behind
        }
        if (result == QLatin1String("10:1021"))
            ServerFixture::call(PLDEL, QStringLiteral("10")); // the code and all its accounts
    });
    expected = QStringList{QStringLiteral("10:1"), QStringLiteral("10:1001"), QStringLiteral("10:1003"),
                           QStringLiteral("10:1004")};
    for (int account = 1005; account <= 1021; account += 2)
        expected << QStringLiteral("10:") + QString::number(account);
    QCOMPARE(accounts, expected);

    QStringList numbers;
    dblink::KeyWalkB(DOWN, QStringLiteral("2026:"), [&](const QString &key) {
        numbers << key;
        if (key == QLatin1String("2026:100"))
            ServerFixture::call(DORK, QStringLiteral("2026:110"));
        if (key == QLatin1String("2026:590"))
            ServerFixture::saveOrder(QStringLiteral("2026:591"), QStringLiteral("p"), QStringLiteral("q"),
                                     QStringLiteral("::"));
    });
    QCOMPARE(numbers.size(), 60);
    QVERIFY(!numbers.contains(QStringLiteral("2026:110")));
    QCOMPARE(numbers.last(), QStringLiteral("2026:600"));
    QCOMPARE(numbers.at(58), QStringLiteral("2026:591"));
}

void TestStorage::everyWalkAnswersAsAFreshQueryAcrossWrites_data()
{
    QTest::addColumn<QString>("line");
    // One start for each walk; several walks of the line go on in turn, a step each.
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<WritesDuringWalk>("writes");
    const auto call = [](const QString &line, const QString &p0) { return [=] { ServerFixture::call(line, p0); }; };
    const QString y = QStringLiteral("2026:");

    QTest::newRow("payer codes") << PLRSP << QStringList{QString()}
                                 << both(at(QStringLiteral("50"),
                                            [] {
                                                ServerFixture::call(PLR, QStringLiteral("55:n:b:c:"));  // just ahead
                                                ServerFixture::call(PLDEL, QStringLiteral("70"));       // ahead
                                                ServerFixture::call(PLR, QStringLiteral("995:n:b:c:")); // a later batch
                                                ServerFixture::call(PLR, QStringLiteral("20:n:b:c:"));  // behind
                                            }),
                                         at(QStringLiteral("400"), call(PLDEL, QStringLiteral("410"))));
    QTest::newRow("payee codes") << ODRSP << QStringList{QString()}
                                 << both(at(QStringLiteral("31"), call(ODR, QStringLiteral("0100a:n:b:c:"))),
                                         at(QStringLiteral("010"), call(ODDEL, QStringLiteral("012"))));
    QTest::newRow("accounts") << PLWSPK << QStringList{QStringLiteral("10:")}
                              << both(at(QStringLiteral("1003"), call(PLR, QStringLiteral("10:n:b:c:1004"))),
                                      at(QStringLiteral("1041"), call(PLDEL, QStringLiteral("10"))));
    QTest::newRow("two account walks in turn")
        << PLWSPK << QStringList{QStringLiteral("10:"), QStringLiteral("20:")}
        << at(QStringLiteral("1005"), call(PLR, QStringLiteral("20:n:b:c:1041")));
    QTest::newRow("years") << DOWR << QStringList{QString()}
                           << both(at(QStringLiteral("2005"),
                                      [] {
                                          saveOrder(QStringLiteral("2012:1"), QStringLiteral("1.00"),
                                                    QStringLiteral("::"));
                                          ServerFixture::call(DORK, QStringLiteral("2010:1")); // the year's only order
                                      }),
                                   at(QStringLiteral("2020"),
                                      call(DORK, QStringLiteral("2026:1")))); // not the year's last
    QTest::newRow("order numbers") << DOWN << QStringList{y}
                                   << both(at(QStringLiteral("100"), call(DORK, QStringLiteral("2026:110"))),
                                           at(QStringLiteral("200"), [] {
                                               saveOrder(QStringLiteral("2026:205a"), QStringLiteral("1.00"),
                                                         QStringLiteral("::"));
                                           }));
    QTest::newRow("order numbers of two years in turn")
        << DOWN << QStringList{y, QStringLiteral("2025:")}
        << at(QStringLiteral("30"), call(DORK, QStringLiteral("2025:40")));
    QTest::newRow("sums report") << PRNSUM << QStringList{y}
                                 << both(at(QStringLiteral("20"),
                                            [] {
                                                saveOrder(QStringLiteral("2026:25"), QStringLiteral("9.99"),
                                                          QStringLiteral("::"));
                                                ServerFixture::call(DORK, QStringLiteral("2026:30"));
                                            }),
                                         at(QStringLiteral("150"), [] {
                                             saveOrder(QStringLiteral("2026:290"), QStringLiteral("0.01"),
                                                       QStringLiteral("::"));
                                         }));
    QTest::newRow("two sums reports at once")
        << PRNSUM << QStringList{y, y} << WritesDuringWalk([](const QString &) {});
    QTest::newRow("history, first page") << DOWSZPR << QStringList{y} << at(QStringLiteral("4"), [] {
        saveOrder(QStringLiteral("2026:6"), QStringLiteral("6.00"), QStringLiteral("::"));
        saveOrder(QStringLiteral("2026:7"), QStringLiteral("7.00"), QStringLiteral("Нове::"));
    });
    QTest::newRow("history, last page") << DOWEND << QStringList{y}
                                        << at(QStringLiteral("282"), call(DORK, QStringLiteral("2026:290")));
    QTest::newRow("history, page down") << DOWDOWN << QStringList{QStringLiteral("2026:100")}
                                        << at(QStringLiteral("124"), call(DORK, QStringLiteral("2026:126")));
    QTest::newRow("history, page up and first page in turn")
        << DOWPUP << QStringList{QStringLiteral("2026:200"), y} << at(QStringLiteral("180"), [] {
               saveOrder(QStringLiteral("2026:181"), QStringLiteral("1.00"), QStringLiteral("Ще одне::"));
           });
}

// Whatever the walk, its batches and the writes this workstation makes while
// it goes on, every reply is the one a query of its own gives at that moment.
void TestStorage::everyWalkAnswersAsAFreshQueryAcrossWrites()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, line);
    QFETCH(QStringList, starts);
    QFETCH(WritesDuringWalk, writes);
    ServerFixture fixture(backend);
    fillBusyOffice(fixture.storage());
    const auto fresh = freshQueries(fixture.settings);

    // Walks from an empty start end at an empty reply; the others, as KeyWalk
    // (b) and (c), at a reply whose field 2 is empty.
    const bool wholeResult = starts.first().isEmpty();
    QStringList keys = starts;
    std::vector<bool> going(std::size_t(starts.size()), true);
    int steps = 0;
    while (std::find(going.begin(), going.end(), true) != going.end()) {
        for (int w = 0; w < keys.size(); ++w) {
            if (!going[std::size_t(w)])
                continue;
            const QString reply = ServerFixture::call(line, keys.at(w));
            server::Registers registers;
            registers.P0 = keys.at(w);
            QCOMPARE(reply, fresh->run(line, registers));
            QVERIFY2(++steps < 2000, "the walk does not end");
            if (wholeResult ? reply.isEmpty() : dblink::TakeField(2, reply, QStringLiteral(":")).isEmpty()) {
                going[std::size_t(w)] = false;
                continue;
            }
            writes(reply);
            keys[w] = reply;
        }
    }
    QVERIFY2(steps > keys.size(), "a walk gave nothing");
}

// What another workstation stored is there for the next walk this one starts.
void TestStorage::aNewWalkSeesAnotherWorkstationsWrites()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    for (int i = 1; i <= 5; ++i)
        ServerFixture::call(ODR, QString::number(i) + QStringLiteral(":n:b:c:"));
    QCOMPARE(ServerFixture::walkA(ODRSP).size(), 5);
    auto other = fixture.openAnother();
    server::Registers registers;
    registers.P0 = QStringLiteral("6:Інша:b:c:");
    QCOMPARE(other->run(ODR, registers), QStringLiteral("1"));
    registers.P0 = QStringLiteral("3");
    QCOMPARE(other->run(ODDEL, registers), QStringLiteral("1"));
    QCOMPARE(ServerFixture::walkA(ODRSP), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                                       QStringLiteral("5"), QStringLiteral("6")}));
}

// A walk that stops for longer than a batch lives goes on from a fresh query:
// a list the user reads a second later is never older than that.
void TestStorage::aWalkPausedPastItsBatchSeesAnotherWorkstationsWrites()
{
    using namespace std::chrono_literals;
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    std::chrono::nanoseconds now = 1h;
    fixture.storage().clock().setSteadyTime([&now] { return now; });
    for (const char *code : {"1", "2", "4", "5"})
        ServerFixture::call(ODR, QString::fromLatin1(code) + QStringLiteral(":n:b:c:"));
    QCOMPARE(ServerFixture::call(ODRSP, QStringLiteral("")), QStringLiteral("1")); // the batch holds 2, 4 and 5
    auto other = fixture.openAnother();
    server::Registers registers;
    registers.P0 = QStringLiteral("3:Інша:b:c:");
    QCOMPARE(other->run(ODR, registers), QStringLiteral("1"));
    // Within the batch's life the walk goes on from it...
    now += 900ms;
    QCOMPARE(ServerFixture::call(ODRSP, QStringLiteral("1")), QStringLiteral("2"));
    now += 100ms;
    // ...and once it is a second old, from the database as it is now.
    QCOMPARE(ServerFixture::call(ODRSP, QStringLiteral("2")), QStringLiteral("3"));
    QCOMPARE(ServerFixture::call(ODRSP, QStringLiteral("3")), QStringLiteral("4"));
}

void TestStorage::aLongWalkPausedAnywhereSeesAnotherWorkstationsWrites_data()
{
    // Where the walk pauses: after this many full batches (the backend's
    // sizes), and this many codes into the next.
    QTest::addColumn<int>("batches");
    QTest::addColumn<int>("into");
    QTest::newRow("in the first batch") << 0 << 5;
    // The walk has asked for its next batch while serving this one.
    QTest::newRow("at the end of the second batch") << 2 << 0;
    QTest::newRow("in the third batch") << 2 << 7;
}

// However far a long walk has gone, and whatever it has asked for ahead, a
// pause past a batch's life makes it go on from the database as it is now.
void TestStorage::aLongWalkPausedAnywhereSeesAnotherWorkstationsWrites()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(int, batches);
    QFETCH(int, into);
    ServerFixture fixture(backend);
    const storage::ReadAhead::BatchSizes sizes = fixture.storage().readAheadSizes();
    const int pauseAfter = sizes.through(batches) + into;
    const int codes = std::max(400, sizes.through(2) + 100);
    const int farOn = codes * 10 - 5;
    std::chrono::nanoseconds now = std::chrono::hours(1);
    fixture.storage().clock().setSteadyTime([&now] { return now; });
    fixture.storage().transaction([&] {
        for (int i = 1; i <= codes; ++i) {
            fixture.storage().storeCounterparty({storage::CounterpartyKind::Payee, QString::number(i * 10),
                                                 QStringLiteral("Одержувач"), QString(), QString(), QString()});
        }
    });
    QString key;
    for (int step = 1; step <= pauseAfter; ++step)
        key = ServerFixture::call(ODRSP, key);
    QCOMPARE(key, QString::number(pauseAfter * 10));
    // Any other call takes in the batch the walk has asked for ahead: it is
    // read before the writes below.
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("10")), QStringLiteral("10:Одержувач:::"));

    // Another workstation stores a code just after the pause and one far on.
    auto other = fixture.openAnother();
    server::Registers registers;
    for (const int code : {pauseAfter * 10 + 5, farOn}) {
        registers.P0 = QString::number(code) + QStringLiteral(":Інша:b:c:");
        QCOMPARE(other->run(ODR, registers), QStringLiteral("1"));
    }
    now += std::chrono::seconds(1);
    QStringList rest;
    for (key = ServerFixture::call(ODRSP, key); !key.isEmpty(); key = ServerFixture::call(ODRSP, key))
        rest << key;
    QCOMPARE(rest.first(), QString::number(pauseAfter * 10 + 5));
    QVERIFY(rest.contains(QString::number(farOn)));
    QCOMPARE(rest.size(), codes - pauseAfter + 2);
}

// A batch asked for ahead holds the list as it was when it was asked for, so
// its second counts from then, not from when the walk came to it: a code that
// another workstation stores 0.7 s into a walk is met by 1.2 s.
void TestStorage::aBatchAskedForAheadLivesFromWhenItWasAskedFor()
{
    using namespace std::chrono_literals;
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    // The walk's first two batches, and a code twenty into its third.
    const int second = fixture.storage().readAheadSizes().through(2);
    const int before = (second + 20) * 10;
    const int codes = std::max(400, second + 100);
    fixture.storage().transaction([&] {
        for (int i = 1; i <= codes; ++i) {
            fixture.storage().storeCounterparty({storage::CounterpartyKind::Payee, QString::number(i * 10),
                                                 QStringLiteral("Одержувач"), QString(), QString(), QString()});
        }
    });
    const std::chrono::nanoseconds start = 1h;
    std::chrono::nanoseconds now = start;
    fixture.storage().clock().setSteadyTime([&now] { return now; });

    // At 0 s the walk goes through its first batch and its second, which
    // asks for the third ahead.
    QString key;
    for (int step = 1; step <= second; ++step)
        key = ServerFixture::call(ODRSP, key);
    QCOMPARE(key, QString::number(second * 10));
    // Any other call takes the third batch in: it is read before the write below.
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("10")), QStringLiteral("10:Одержувач:::"));
    // The embedded file asks for nothing ahead: there the walk steps into its
    // third batch now, so that it too is read before the write.
    if (!fixture.isPostgres()) {
        key = ServerFixture::call(ODRSP, key);
        QCOMPARE(key, QString::number((second + 1) * 10));
    }

    now = start + 700ms;
    auto other = fixture.openAnother();
    server::Registers registers;
    registers.P0 = QString::number(before + 5) + QStringLiteral(":Інша:b:c:");
    QCOMPARE(other->run(ODR, registers), QStringLiteral("1"));

    // At 0.9 s the walk goes on in the third batch, up to the code before the new one...
    now = start + 900ms;
    while (key != QString::number(before))
        key = ServerFixture::call(ODRSP, key);
    // ...and at 1.2 s that batch is older than a second: the walk meets it.
    now = start + 1200ms;
    QCOMPARE(ServerFixture::call(ODRSP, key), QString::number(before + 5));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
