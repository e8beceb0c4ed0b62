// The storage under the routines: where the embedded database lives, the
// schema and its version, the settings file, backups and the demonstration office.
#include "ServerFixture.h"

#include <dblink/Fields.h>
#include <server/Backup.h>
#include <server/DemoOffice.h>
#include <server/KeyOrder.h>
#include <server/SqliteConnection.h>
#include <server/StorageFactory.h>

#include <QBuffer>
#include <QSet>

using namespace dblink::lines;
using server::StorageFactory;

class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void embeddedFile_data();
    void embeddedFile();
    void refusedUrlsAndNamespaces_data();
    void refusedUrlsAndNamespaces();
    void defaultUrlCreatesTheFileWithItsSchema();
    void schemaIsStoredAndNotAppliedTwice();
    void refusesASchemaNewerThanTheProgram();
    void settingsRoundTrip();
    void backupRoundTripKeepsEveryText();
    void loadRefusesANonEmptyNamespaceUnlessReplacing();
    void loadStoresNothingFromAFaultyCopy_data();
    void loadStoresNothingFromAFaultyCopy();
    void demoOffice();
};

void TestStorage::embeddedFile_data()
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

void TestStorage::embeddedFile()
{
    QFETCH(QString, url);
    QFETCH(QString, nameSpace);
    QFETCH(QString, file);
    QCOMPARE(StorageFactory::sqliteFilePath(url, nameSpace), file);
}

void TestStorage::refusedUrlsAndNamespaces_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("message");
    QTest::newRow("postgresql") << QStringLiteral("postgresql://office@db:5432/platizhka") << QStringLiteral("VUZ")
                                << QStringLiteral("PostgreSQL ще не підтримується");
    QTest::newRow("unknown scheme") << QStringLiteral("mysql://db/x") << QStringLiteral("VUZ")
                                    << QStringLiteral("Невідома адреса сервера «mysql://db/x»");
    QTest::newRow("namespace climbing out") << QStringLiteral("sqlite:") << QStringLiteral("../VUZ")
                                            << QStringLiteral("Недопустима назва простору даних «../VUZ»");
    QTest::newRow("namespace with a slash") << QStringLiteral("sqlite:") << QStringLiteral("a/b")
                                            << QStringLiteral("Недопустима назва");
    QTest::newRow("empty namespace") << QStringLiteral("sqlite:") << QString() << QStringLiteral("Недопустима назва");
    QTest::newRow("namespace starting with a dash") << QStringLiteral("sqlite:") << QStringLiteral("-x")
                                                    << QStringLiteral("Недопустима назва");
}

void TestStorage::refusedUrlsAndNamespaces()
{
    QFETCH(QString, url);
    QFETCH(QString, nameSpace);
    QFETCH(QString, message);
    server::ServerSettings settings;
    settings.url = url;
    settings.nameSpace = nameSpace;
    try {
        server::Server::open(settings);
        QFAIL("opened");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
    }
}

void TestStorage::defaultUrlCreatesTheFileWithItsSchema()
{
    server::ServerSettings settings;
    settings.nameSpace = QStringLiteral("DefaultUrlTest");
    const QString file = StorageFactory::sqliteFilePath(settings.url, settings.nameSpace);
    QFile::remove(file);
    {
        auto server = server::Server::open(settings);
        QCOMPARE(server->name(), file);
        QCOMPARE(server->storage().schemaVersion(), server::Storage::latestSchemaVersion());
    }
    QVERIFY(QFile::exists(file));
    QVERIFY(QFile::remove(file));
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

void TestStorage::schemaIsStoredAndNotAppliedTwice()
{
    QTemporaryDir dir;
    server::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.path();
    {
        auto server = server::Server::open(settings);
        QCOMPARE(server->storage().schemaVersion(), server::Storage::latestSchemaVersion());
        server->storage().storeInstitution(QStringLiteral("kept"));
    }
    // Opening again upgrades nothing and keeps the data (a second CREATE TABLE would fail).
    auto server = server::Server::open(settings);
    QCOMPARE(server->storage().institution(), QStringLiteral("kept"));
    server::SqliteConnection raw(server->name(), 1000);
    auto mode = raw.prepare("PRAGMA journal_mode");
    QVERIFY(mode->next());
    QCOMPARE(mode->text(0), QStringLiteral("wal"));
    auto rows = raw.prepare("SELECT COUNT(*) FROM schema_version");
    QVERIFY(rows->next());
    QCOMPARE(rows->integer(0), 1);
}

void TestStorage::refusesASchemaNewerThanTheProgram()
{
    QTemporaryDir dir;
    server::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("new.sqlite"));
    server::Server::open(settings);
    {
        server::SqliteConnection raw(dir.filePath(QStringLiteral("new.sqlite")), 1000);
        raw.execute("UPDATE schema_version SET version = 99");
    }
    try {
        server::Server::open(settings);
        QFAIL("opened a database of a newer program");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("версії 99")), error.what());
    }
}

void TestStorage::settingsRoundTrip()
{
    // Test mode keeps the user's own settings file out of reach.
    QVERIFY2(server::ServerSettings::filePath().contains(QStringLiteral("qttest")),
             qPrintable(server::ServerSettings::filePath()));
    QFile::remove(server::ServerSettings::filePath());
    const server::ServerSettings defaults = server::ServerSettings::load();
    QCOMPARE(defaults.url, QStringLiteral("sqlite:"));
    QCOMPARE(defaults.nameSpace, QStringLiteral("VUZ"));
    QCOMPARE(defaults.timeoutSeconds, 10);

    server::ServerSettings changed;
    changed.url = QStringLiteral("sqlite:/srv/Бухгалтерія");
    changed.nameSpace = QStringLiteral("Office");
    changed.timeoutSeconds = 30;
    changed.save();
    const server::ServerSettings loaded = server::ServerSettings::load();
    QCOMPARE(loaded.url, changed.url);
    QCOMPARE(loaded.nameSpace, changed.nameSpace);
    QCOMPARE(loaded.timeoutSeconds, 30);
    QVERIFY(QFile::remove(server::ServerSettings::filePath()));
}

void TestStorage::backupRoundTripKeepsEveryText()
{
    ServerFixture source;
    server::DemoOffice::fill(source.storage());
    const QString odd = QStringLiteral("Лапки \" і \\ та\nновий рядок, ґ, ї, € і 😀");
    ServerFixture::call(PLR, QStringLiteral("😀:") + odd + QStringLiteral(":::"));
    ServerFixture::saveOrder(QStringLiteral("2026:ї"), odd, QStringLiteral(""), odd + QStringLiteral("::"));
    ServerFixture::call(USR, odd + QStringLiteral("::::::"));

    QBuffer first;
    first.open(QIODevice::WriteOnly);
    const int count = server::Backup::dump(source.storage(), first);
    QVERIFY(count > 60);
    QCOMPARE(first.data().count('\n'), count + 1); // the heading, then one line per record

    ServerFixture target;
    QBuffer in(&first.buffer());
    in.open(QIODevice::ReadOnly);
    QCOMPARE(server::Backup::load(target.storage(), in, false), count);
    QBuffer second;
    second.open(QIODevice::WriteOnly);
    server::Backup::dump(target.storage(), second);
    QCOMPARE(second.data(), first.data());
    // And through the control, as the client reads it.
    QCOMPARE(ServerFixture::call(PLWSP, QStringLiteral("😀")), QStringLiteral("😀:") + odd + QStringLiteral(":::"));
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:ї")), odd);
    QCOMPARE(ServerFixture::call(USW), odd + QStringLiteral("::::::"));
}

void TestStorage::loadRefusesANonEmptyNamespaceUnlessReplacing()
{
    ServerFixture fixture;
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
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList{QStringLiteral("1")});
    QCOMPARE(ServerFixture::walkA(ODRSP), QStringList());

    in.seek(0);
    QCOMPARE(server::Backup::load(fixture.storage(), in, true), 1);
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
    QTest::newRow("wrong kind")
        << QByteArray("{\"record\":\"account\",\"kind\":\"XX\",\"code\":\"1\",\"account\":\"1\"}\n")
        << QStringLiteral("XX");
    QTest::newRow("account of no counterparty")
        << QByteArray("{\"record\":\"account\",\"kind\":\"PL\",\"code\":\"404\",\"account\":\"1\"}\n")
        << QStringLiteral("FOREIGN KEY");
}

void TestStorage::loadStoresNothingFromAFaultyCopy()
{
    QFETCH(QByteArray, faulty);
    QFETCH(QString, message);
    ServerFixture fixture;
    QByteArray copy = "{\"format\":\"platizhka-dump\",\"version\":1}\n"
                      "{\"record\":\"institution\",\"text\":\"a:b:c:d:e:f:g\"}\n"
                      + faulty;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    try {
        server::Backup::load(fixture.storage(), in, false);
        QFAIL("a faulty copy was loaded");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
    }
    QVERIFY(fixture.storage().isEmpty());
}

void TestStorage::demoOffice()
{
    ServerFixture fixture;
    server::DemoOffice::fill(fixture.storage());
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
    // More than one page of history in a year.
    QCOMPARE(ServerFixture::walkC(DOWSZPR, years.first() + u':').size(), 12);
    // Sums in words come from the same routine as DS.
    const QString payee = ServerFixture::call(DOWSPOD, years.first() + QStringLiteral(":2"));
    const QString payer = ServerFixture::call(DOWSPPL, years.first() + QStringLiteral(":2"));
    QVERIFY(!dblink::RecordField(7, payee).isEmpty());
    QCOMPARE(dblink::RecordField(7, payee), ServerFixture::call(DS, dblink::RecordField(7, payer)));

    try {
        server::DemoOffice::fill(fixture.storage());
        QFAIL("filled a database that holds records");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(ServerFixture::walkA(PLRSP).size(), 12);
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
