// The storage under the routines, on each backend: the schema, its version and
// its upgrades, backups and moving an office from the embedded database, the
// demonstration office, and walks read ahead in batches.
#include "ServerFixture.h"

#include <dblink/Fields.h>
#include <server/Backup.h>
#include <server/DemoOffice.h>
#include <server/OfficeCheck.h>

#include <QBuffer>

#include <functional>
#include <tuple>

using namespace dblink::lines;

namespace {

// Everything the client can read back, each list walked as the windows walk it.
QStringList everyWalk()
{
    // Flattens the lists and records into one list of texts, so a single comparison catches a
    // changed value, a missing record and a different order alike. Each code or year is followed
    // by what depends on it.
    QStringList all;
    // The two kinds of counterparty have the same three kinds of line: next code, record of a
    // code, accounts of a code. The tuple keeps each set together so that one loop serves both.
    for (const auto &[next, record, accounts] : {std::tuple{PLRSP, PLWSP, PLWSPK}, std::tuple{ODRSP, ODWSP, ODWSPK}}) {
        for (const QString &code : ServerFixture::walkA(next)) {
            all << code << ServerFixture::call(record, code) << ServerFixture::walkB(accounts, code + u':');
        }
    }
    for (const QString &year : ServerFixture::walkA(DOWR)) {
        all << year;
        for (const QString &key : ServerFixture::walkB(DOWN, year + u':')) {
            all << key << ServerFixture::call(DOWSPPL, key) << ServerFixture::call(DOWSPOD, key)
                << ServerFixture::call(DOWSPPR, key);
        }
        // The sums are walked for the whole year, the purpose history by its first and last page.
        // The ending records of the pages are part of the result too.
        all << ServerFixture::walkB(PRNSUM, year + u':') << ServerFixture::walkC(DOWSZPR, year + u':')
            << ServerFixture::walkC(DOWEND, year + u':');
    }
    all << ServerFixture::call(USW);
    return all;
}

// Writes the copy into memory, which lets tests compare two databases byte for byte.
QByteArray dumpOf(server::Storage &storage)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    server::Backup::dump(storage, out);
    return out.data();
}

} // namespace

// The tests build their fixtures themselves, unlike the other suites, because several need a
// second database, altered settings or a second connection. init therefore only handles backends
// that are not available, and each test fetches the backend name on its own.
class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SKIP_UNAVAILABLE_BACKEND(); }

    void schemaIsStoredAndNotAppliedTwice();
    void upgradesAnOlderSchemaStepByStep();
    void refusesASchemaNewerThanTheProgram();
    void movingAnOfficeFromTheEmbeddedDatabaseKeepsEveryRecord();
    void loadRefusesANonEmptyNamespaceUnlessReplacing();
    void loadStoresNothingFromAFaultyCopy_data();
    void loadStoresNothingFromAFaultyCopy();
    void demoOffice();
    void walksSeeThisWorkstationsWritesAtOnce();
    void aNewWalkSeesAnotherWorkstationsWrites();
};

// Opening a database brings it to the latest schema, and opening it again must find nothing to do.
// The institution text written in between shows whether the second opening rebuilt anything.
void TestStorage::schemaIsStoredAndNotAppliedTwice()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    QCOMPARE(fixture.storage().schemaVersion(), server::Storage::latestSchemaVersion());
    fixture.storage().storeInstitution(QStringLiteral("kept"));
    // Opening again upgrades nothing and keeps the data (a second CREATE TABLE would fail).
    auto again = fixture.openAnother();
    QCOMPARE(again->storage().institution(), QStringLiteral("kept"));
    QCOMPARE(again->storage().schemaVersion(), server::Storage::latestSchemaVersion());
    auto raw = fixture.rawConnection();
    // The version is kept in a single row. A second row would mean that a later opening had
    // recorded the schema again.
    auto rows = raw->prepare("SELECT COUNT(*) FROM schema_version");
    QVERIFY(rows->next());
    QCOMPARE(rows->integer(0), 1);
    if (!fixture.isPostgres()) {
        // SQLite stores write-ahead logging in the file itself, so a separate raw connection can
        // see that the storage switched it on.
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
    // A changed copy of the fixture's settings gives the old schema a place of its own: another
    // schema on PostgreSQL, another file on SQLite. The fixture's own database is already at the
    // latest version and could not serve.
    server::ServerSettings older = fixture.settings;
    older.nameSpace += QStringLiteral("_old");
    if (!fixture.isPostgres())
        older.url = QStringLiteral("sqlite:") + fixture.folder() + QStringLiteral("/old.sqlite");
    // The older namespace's schema goes too, however the test ends.
    const std::unique_ptr<void, std::function<void(void *)>> dropOlder(&fixture, [&](void *) {
        // The guard holds the fixture's address only so that its deleter runs. It is declared
        // after fixture and older, so both still exist when it does, and before the storages,
        // which are closed by then. The SQLite file needs no such step.
        if (!fixture.isPostgres())
            return;
        // The deleter runs inside a destructor, where an escaping exception would end the whole
        // test program, so a failed drop is only logged.
        try {
            auto raw = fixture.rawConnection();
            raw->execute("DROP SCHEMA IF EXISTS " + raw->quoteIdentifier(older.nameSpace) + " CASCADE");
        } catch (const std::exception &error) {
            qWarning("could not drop the older schema: %s", error.what());
        }
    });
    {
        // connect leaves the schema alone, whereas open further down upgrades it. upgrade(1) stops
        // at the first version, and the block closes this connection before the database is opened
        // again.
        auto storage = server::StorageFactory::connect(older);
        storage->upgrade(1);
        QCOMPARE(storage->schemaVersion(), 1);
        // Code 10 is stored before 9, and as text it would also sort before it. Both orders differ
        // from the expected one.
        storage->storeCounterparty({server::CounterpartyKind::Payer, QStringLiteral("10"), QStringLiteral("Платник"),
                                    QStringLiteral("Банк"), QStringLiteral("300465"), QStringLiteral("2600")});
        storage->storeCounterparty({server::CounterpartyKind::Payer, QStringLiteral("9"), QStringLiteral("Інший"),
                                    QString(), QString(), QString()});
        storage->storeOrder({QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"),
                             QStringLiteral("c::")});
    }
    auto storage = server::StorageFactory::open(older);
    QCOMPARE(storage->schemaVersion(), server::Storage::latestSchemaVersion());
    // An empty code starts the walk. Getting 9 and then 10 shows that records written under the
    // first schema are now walked by numeric value, so the upgrade must have made existing rows
    // sortable and not just new ones.
    QCOMPARE(storage->nextCode(server::CounterpartyKind::Payer, QString()), QStringLiteral("9"));
    QCOMPARE(storage->nextCode(server::CounterpartyKind::Payer, QStringLiteral("9")), QStringLiteral("10"));
    // The account was stored as part of the counterparty, and after the upgrade it has to be found
    // in the walk of accounts as well.
    QCOMPARE(storage->nextAccount(server::CounterpartyKind::Payer, QStringLiteral("10"), QString()), QStringLiteral("2600"));
    QCOMPARE(storage->order(QStringLiteral("2026"), QStringLiteral("1"))->purposePart, QStringLiteral("c::"));
}

// A newer schema may have a layout this program does not know, so opening must stop before
// anything is written. The message has to name both the version found and the database.
void TestStorage::refusesASchemaNewerThanTheProgram()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    fixture.rawConnection()->execute("UPDATE schema_version SET version = 99");
    // The second round repeats the attempt to show that the first refusal did not alter the
    // version and let the next one in.
    for (int round = 0; round < 2; ++round) {
        try {
            // The client opening it, and init (the same way in).
            fixture.openAnother();
            QFAIL("opened a database of a newer program");
        } catch (const std::runtime_error &error) {
            const QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.contains(QStringLiteral("схему версії 99, новішої за цю програму")), error.what());
            QVERIFY2(text.contains(fixture.server().name()), error.what());
        }
    }
    // Nothing was changed: the version is still the newer one.
    auto raw = fixture.rawConnection();
    auto rows = raw->prepare("SELECT version FROM schema_version");
    QVERIFY(rows->next());
    QCOMPARE(rows->integer(0), 99);
}

// platizhka-db dump on the embedded database, load on the row's backend.
void TestStorage::movingAnOfficeFromTheEmbeddedDatabaseKeepsEveryRecord()
{
    QFETCH_GLOBAL(QString, backend);
    // The source uses the fixture's default backend whatever the row says; only the target follows
    // the row. On the embedded row this is a move between two databases of the same kind.
    ServerFixture source;
    server::DemoOffice::fill(source.storage());
    // Quotes, a backslash and a line break test the escaping of the copy; the emoji lies outside
    // the basic Unicode plane and takes two QChars.
    const QString odd = QStringLiteral("Лапки \" і \\ та\nновий рядок, ґ, ї, € і 😀");
    ServerFixture::call(PLR, QStringLiteral("😀:") + odd + QStringLiteral(":::"));
    // The same code is saved twice with different accounts, so the copy has to carry more than one
    // account for a counterparty.
    ServerFixture::call(ODR, QStringLiteral("00123:") + odd + QStringLiteral("::0:UA01"));
    ServerFixture::call(ODR, QStringLiteral("00123:") + odd + QStringLiteral("::0:UA02"));
    // These order numbers are a letter, a negative number and one with leading zeros. They have to
    // keep their spelling and their place in the walk on the target.
    ServerFixture::saveOrder(QStringLiteral("2026:ї"), odd, QStringLiteral(""), odd + QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2026:-7"), QStringLiteral("::::::1.00"), QStringLiteral(""), QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2026:007"), QStringLiteral("::::::2.00"), QStringLiteral(""), QStringLiteral("x::"));
    ServerFixture::call(USR, odd + QStringLiteral("::::::"));
    // Read before the target exists, because the helpers name no fixture and must still reach the
    // source here.
    const QStringList walks = everyWalk();
    const QByteArray copy = dumpOf(source.storage());
    // The copy has one line per record. The line breaks inside the odd texts must be escaped, or
    // this count would be too high.
    QCOMPARE(copy.count('\n'), int(source.storage().allCounterparties().size() + source.storage().allAccounts().size()
                                   + source.storage().allOrders().size()) + 2); // heading and institution

    ServerFixture target(backend);
    // QBuffer works on a byte array it may change, so it gets its own and copy stays as the
    // reference for the comparison below.
    QByteArray in = copy;
    QBuffer input(&in);
    input.open(QIODevice::ReadOnly);
    // The result counts records without the heading, hence one less than the lines: a copy of five
    // lines gives 4.
    QCOMPARE(server::Backup::load(target.storage(), input, false), copy.count('\n') - 1);
    QCOMPARE(dumpOf(target.storage()), copy);
    // Through the control, as the client reads it: every list in the same order, every record the same.
    const QStringList moved = everyWalk();
    QCOMPARE(moved.size(), walks.size());
    QCOMPARE(moved, walks);
    // Guards against a comparison of two nearly empty lists, which would be equal without showing
    // anything.
    QVERIFY(walks.size() > 200);
}

// The existing record is a payer and the copy holds a payee, so the two cannot be confused: after
// a refusal only the payer is there, after a replacement only the payee.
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
        server::Backup::load(fixture.storage(), in, false);
        QFAIL("loaded into a namespace with records");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("--replace")), error.what());
    }
    // The refused load must have neither removed the old record nor added the new one.
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList{QStringLiteral("1")});
    QCOMPARE(ServerFixture::walkA(ODRSP), QStringList());

    // The refused load may have read part of the buffer, so it is rewound before the second
    // attempt.
    in.seek(0);
    QCOMPARE(server::Backup::load(fixture.storage(), in, true), 1);
    // The copy has no payers at all, so an empty list shows that replacing clears the whole
    // namespace and not just the codes that occur in the copy.
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList());
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("9")), QStringLiteral("9:Новий:::1"));
}

// The faulty line comes after the heading and the institution, so it is the third, and errors
// about a line must say so. Other rows look for the field or kind at fault.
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
    QTest::newRow("wrong kind")
        << QByteArray("{\"record\":\"account\",\"kind\":\"XX\",\"code\":\"1\",\"account\":\"1\"}\n")
        << QStringLiteral("XX");
    // Found by the database itself, after the institution line was stored: the whole load goes.
    QTest::newRow("account of no counterparty")
        << QByteArray("{\"record\":\"account\",\"kind\":\"PL\",\"code\":\"404\",\"account\":\"1\"}\n")
        << QStringLiteral("foreign key");
}

// A valid institution line stands before each faulty one, so some data has already been accepted
// when the load fails. The storage must be empty again afterwards, which requires the whole load
// to be one transaction.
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
        server::Backup::load(fixture.storage(), in, false);
        QFAIL("a faulty copy was loaded");
    } catch (const std::runtime_error &error) {
        // Letter case is ignored because the databases word their own messages differently: SQLite
        // writes FOREIGN KEY in capitals, PostgreSQL in small letters.
        QVERIFY2(QString::fromUtf8(error.what()).contains(message, Qt::CaseInsensitive), error.what());
    }
    QVERIFY(fixture.storage().isEmpty());
    // The connection is usable after the failed transaction.
    fixture.storage().storeInstitution(QStringLiteral("after"));
    QCOMPARE(ServerFixture::call(USW), QStringLiteral("after"));
}

// The demonstration data is held to a minimum shape, since other tests and the windows need
// something to walk: twelve counterparties of each kind with one to three accounts, two years, at
// least thirty orders and an institution of seven fields.
void TestStorage::demoOffice()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    server::DemoOffice::fill(fixture.storage());
    for (const QString &line : {PLRSP, ODRSP}) {
        const QStringList codes = ServerFixture::walkA(line);
        QCOMPARE(codes.size(), 12);
        // The line for accounts has to match the kind being walked, as payers and payees have
        // separate codes.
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
    // More than one page of history in a year.
    QCOMPARE(ServerFixture::walkC(DOWSZPR, years.first() + u':').size(), 12);
    // Sums in words come from the same routine as DS.
    const QString payee = ServerFixture::call(DOWSPOD, years.first() + QStringLiteral(":2"));
    // Field 7 of the payer part is the sum in figures and field 7 of the payee part the same sum
    // in words. Converting the first through DS must give exactly the second.
    const QString payer = ServerFixture::call(DOWSPPL, years.first() + QStringLiteral(":2"));
    QVERIFY(!dblink::RecordField(7, payee).isEmpty());
    QCOMPARE(dblink::RecordField(7, payee), ServerFixture::call(DS, dblink::RecordField(7, payer)));
    // Every code, IBAN and bank code passes its check, and the directory knows every bank.
    QVERIFY(ServerFixture::call(BNKN).toInt() > 0);
    for (const QString &year : years) {
        // Any finding is a failure. The first one ends the test, with its record, key, field,
        // value and verdict joined into the message.
        for (const server::Finding &f : server::OfficeCheck::run(fixture.storage(), year)) {
            const QStringList finding{f.record, f.key, f.field, f.value, checks::describe(f.verdict)};
            QFAIL(qPrintable(finding.join(u' ')));
        }
    }

    // Filling twice must be refused, or demonstration records would mix with real ones. The count
    // below shows that the refused attempt added nothing.
    try {
        server::DemoOffice::fill(fixture.storage());
        QFAIL("filled a database that holds records");
    } catch (const std::runtime_error &) {
    }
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
    // Sixty codes in steps of ten leave gaps to store new keys in. The same numbers are used for
    // orders, so that walk can be disturbed in the same way.
    for (int i = 1; i <= 60; ++i) {
        codes << QString::number(i * 10);
        ServerFixture::call(PLR, codes.last() + QStringLiteral(":n:b:c:1"));
        ServerFixture::saveOrder(QStringLiteral("2026:") + QString::number(i * 10), QStringLiteral("p"),
                                 QStringLiteral("q"), QStringLiteral("r::"));
    }
    // Thirty odd accounts from 1001 to 1059 join account 1 under code 10, and the even numbers
    // between them stay free for accounts stored during the walk.
    for (int account = 1001; account < 1060; account += 2)
        ServerFixture::call(PLR, QStringLiteral("10:n:b:c:") + QString::number(account));
    QStringList seen;
    // The callback writes while the walk is under way. It changes keys right ahead and far ahead,
    // so the walk must react both where keys may have been read already and where they have not.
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
    // 10 to 50 take the indexes 0 to 4, so 55 belongs at 5. Rewriting code 20, which lies behind,
    // leaves no trace in the list.
    expected.insert(5, QStringLiteral("55"));
    expected.removeOne(QStringLiteral("70"));
    expected.insert(expected.indexOf(QStringLiteral("600")), QStringLiteral("595"));
    QCOMPARE(seen, expected);

    QStringList accounts;
    dblink::KeyWalkB(PLWSPK, QStringLiteral("10:"), [&](const QString &result) {
        accounts << result;
        // 1004 lies just ahead and has to be met next; 1000 sorts before the current account and
        // must not bring the walk back.
        if (result == QLatin1String("10:1003")) {
            ServerFixture::call(PLR, QStringLiteral("10:n:b:c:1004")); // ahead
            ServerFixture::call(PLR, QStringLiteral("10:n:b:c:1000")); // behind
        }
        // Deleting the code removes its accounts from under the walk, which then has to end at
        // once and not finish the keys it had read ahead.
        if (result == QLatin1String("10:1021"))
            ServerFixture::call(PLDEL, QStringLiteral("10")); // the code and all its accounts
    });
    expected = QStringList{QStringLiteral("10:1"), QStringLiteral("10:1001"), QStringLiteral("10:1003"), QStringLiteral("10:1004")};
    // Nine accounts from 1005 to 1021 follow the first four, so the walk stops at thirteen
    // although accounts up to 1059 had been stored.
    for (int account = 1005; account <= 1021; account += 2)
        expected << QStringLiteral("10:") + QString::number(account);
    QCOMPARE(accounts, expected);

    // Order numbers get one delete just ahead and one save just before the last number, so the
    // total stays at 60 - 1 + 1 = 60.
    QStringList numbers;
    dblink::KeyWalkB(DOWN, QStringLiteral("2026:"), [&](const QString &key) {
        numbers << key;
        if (key == QLatin1String("2026:100"))
            ServerFixture::call(DORK, QStringLiteral("2026:110"));
        if (key == QLatin1String("2026:590"))
            ServerFixture::saveOrder(QStringLiteral("2026:591"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("::"));
    });
    QCOMPARE(numbers.size(), 60);
    QVERIFY(!numbers.contains(QStringLiteral("2026:110")));
    QCOMPARE(numbers.last(), QStringLiteral("2026:600"));
    // 590 has index 57 once 110 is gone, so the new number 591 follows at 58 and 600 closes the
    // list at 59.
    QCOMPARE(numbers.at(58), QStringLiteral("2026:591"));
}

// What another workstation stored is there for the next walk this one starts.
void TestStorage::aNewWalkSeesAnotherWorkstationsWrites()
{
    QFETCH_GLOBAL(QString, backend);
    ServerFixture fixture(backend);
    for (int i = 1; i <= 5; ++i)
        ServerFixture::call(ODR, QString::number(i) + QStringLiteral(":n:b:c:"));
    // This walk comes first so that keys read for it could still be held when the other connection
    // writes. The later walk must not be answered from them.
    QCOMPARE(ServerFixture::walkA(ODRSP).size(), 5);
    auto other = fixture.openAnother();
    // The second workstation runs its lines directly on its server with its own registers, past
    // the control, so this workstation gets no sign of the writes. P0 carries the argument and is
    // set again before each line.
    server::Registers registers;
    registers.P0 = QStringLiteral("6:Інша:b:c:");
    QCOMPARE(other->run(ODR, registers), QStringLiteral("1"));
    registers.P0 = QStringLiteral("3");
    QCOMPARE(other->run(ODDEL, registers), QStringLiteral("1"));
    // 6 was added and 3 removed by the other connection, and both changes show in one new walk.
    QCOMPARE(ServerFixture::walkA(ODRSP),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"),
                          QStringLiteral("6")}));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
