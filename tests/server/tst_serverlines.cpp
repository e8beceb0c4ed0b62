// The dispatch table as the whitelist, the start-up line, the server's name
// and version, and PRG's entries.
#include "ServerFixture.h"

#include <server/Routines.h>

#include <QUrl>

using namespace record::lines;

// Checks the rules for running a line through the control: which lines are accepted, what a
// refused one leaves behind, and what P0 and ReturnValue hold afterwards. A line takes its
// argument from P0 and may write to P0, while ReturnValue keeps the last value given, so many
// tests set P0, run a line and compare both. Counterparties saved through PLR and walked with
// PLRSP serve as the data that a refused line must not touch. The remaining tests cover replies
// that depend on the server and not on stored records: version, database name, date and words for
// a sum.
class TestServerLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void acceptsEveryClientLine();
    void refusesAnyOtherLine_data();
    void refusesAnyOtherLine();
    void aFailedFunctionLineLeavesP0AsGiven_data();
    void aFailedFunctionLineLeavesP0AsGiven();
    void returnValueOutlivesP0_data();
    void returnValueOutlivesP0();
    void versionIntoP0();
    void nameIsTheDatabase();
    void dateAndYear_data();
    void dateAndYear();
    void amountInWords();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

// The table maps exactly the lines the client is given, each once.
void TestServerLines::acceptsEveryClientLine()
{
    for (const QString &line : record::lines::all)
        QVERIFY2(server::Server::accepts(line), qPrintable(line));
    // Comparing sorted copies checks the other direction as well: an accepted line that the client
    // is not given, or one entered twice, makes the lists differ.
    QStringList accepted = server::routines::acceptedLines();
    QStringList given = record::lines::all;
    accepted.sort();
    given.sort();
    QCOMPARE(accepted, given);
}

// Most rows are near misses of accepted lines. A line has to match whole and exactly, so a blank
// at the end, small letters or a Cyrillic letter that looks the same is enough for refusal;
// nothing is trimmed or folded first.
void TestServerLines::refusesAnyOtherLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("unknown entry") << QStringLiteral("$$KILL^TIVAN(.P0)");
    QTest::newRow("trailing blank") << QStringLiteral("$$PLRSP^TIVAN(.P0) ");
    QTest::newRow("lower case") << QStringLiteral("$$plrsp^tivan(.P0)");
    QTest::newRow("other parameter") << QStringLiteral("$$PLRSP^TIVAN(.P1)");
    QTest::newRow("sql in the line") << QStringLiteral("$$PLRSP^TIVAN(.P0);DROP TABLE counterparty");
    QTest::newRow("m command") << QStringLiteral("K ^PL");
    QTest::newRow("other set") << QStringLiteral("S P0=$ZH");
    QTest::newRow("cyrillic look-alike") << QStringLiteral("$$DS^PRG(.Р0)");
}

void TestServerLines::refusesAnyOtherLine()
{
    QFETCH(QString, line);
    ServerFixture::call(PLR, QStringLiteral("1:a:b:c:d"));
    // P0 is set after the PLR call, since that call puts its own argument there. The line is then
    // only handed over, and it is setExecFlag(1) that runs it.
    m_fixture->control->setP0(QStringLiteral("1"));
    m_fixture->control->setCode(line);
    bool refused = false;
    try {
        m_fixture->control->setExecFlag(1);
    } catch (const server::LineError &error) {
        refused = true;
        const QString text = QString::fromUtf8(error.what());
        // The refused line is quoted in the error, so the empty line must appear as an empty pair
        // of quotation marks. ErrorName has to hold the same text as the exception.
        QVERIFY2(text.contains(QStringLiteral("«") + line + QStringLiteral("»")), error.what());
        QCOMPARE(m_fixture->control->ErrorName(), text);
    }
    QVERIFY(refused);
    // Nothing ran: the parameters and the data are as they were.
    QCOMPARE(m_fixture->control->P0().toString(), QStringLiteral("1"));
    QCOMPARE(ServerFixture::walkA(PLRSP), QStringList{QStringLiteral("1")});
}

void TestServerLines::aFailedFunctionLineLeavesP0AsGiven_data()
{
    QTest::addColumn<bool>("givenBack");
    QTest::newRow("a text of its own") << false;
    QTest::newRow("the text the line before left in P0") << true; // as a walk calls
}

// A function line that fails leaves P0 at the text it was called with, and
// the next line goes on from there.
void TestServerLines::aFailedFunctionLineLeavesP0AsGiven()
{
    QFETCH(bool, givenBack);
    ServerFixture::call(PLR, QStringLiteral("1:a:b:c:d"));
    ServerFixture::call(PLR, QStringLiteral("2:a:b:c:d"));
    const QString first = ServerFixture::call(PLRSP);
    QCOMPARE(first, QStringLiteral("1"));
    // In one row P0 already holds the text that is passed again, in the other it is replaced by 0.
    // Both must end with exactly the passed text in P0.
    const QString p0 = givenBack ? first : QStringLiteral("0");
    QVERIFY_THROWS_EXCEPTION(server::LineError,
                             m_fixture->control->callFunction(QStringLiteral("$$KILL^TIVAN(.P0)"), p0));
    QCOMPARE(m_fixture->control->P0().toString(), p0);
    // runFunction takes no argument and so continues from P0. From 1 the next code is 2; from 0,
    // which is not stored, it is 1.
    QCOMPARE(m_fixture->control->runFunction(PLRSP), givenBack ? QStringLiteral("2") : QStringLiteral("1"));
}

void TestServerLines::returnValueOutlivesP0_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("P0 set") << 0;
    QTest::newRow("a command line") << 1;
    QTest::newRow("a command line called on the text in P0") << 2;
    QTest::newRow("a failed function line on the text in P0") << 3;
    QTest::newRow("a failed function line on another text") << 4;
}

// ReturnValue is the value of the last line that gave one, whatever changes
// P0 after it (a walk's line leaves in P0 the key it returns).
void TestServerLines::returnValueOutlivesP0()
{
    QFETCH(int, change);
    dblink::TVisM &control = *m_fixture->control;
    ServerFixture::call(PLR, QStringLiteral("1:a:b:c:d"));
    const QString first = ServerFixture::call(PLRSP);
    QCOMPARE(first, QStringLiteral("1"));
    QCOMPARE(control.ReturnValue().toString(), first);
    const QString refused = QStringLiteral("$$KILL^TIVAN(.P0)");
    // Five ways to disturb P0 after a value was returned. In case 2 the line is a command that
    // gives no value of its own, so callFunction still answers with the earlier one although P0
    // now holds the version text.
    switch (change) {
    case 0: control.setP0(QStringLiteral("2")); break;
    case 1: control.RunCode(VersionIntoP0); break;
    case 2: QCOMPARE(control.callFunction(VersionIntoP0, first), first); break;
    case 3: QVERIFY_THROWS_EXCEPTION(server::LineError, control.callFunction(refused, first)); break;
    case 4: QVERIFY_THROWS_EXCEPTION(server::LineError, control.callFunction(refused, QStringLiteral("2"))); break;
    }
    // Confirms that P0 really moved away from the value, otherwise the next check could pass by
    // reading P0. Case 3 is excepted because a failed line puts back the text it was called with,
    // which is that same value.
    QVERIFY(control.P0().toString() != first || change == 3);
    QCOMPARE(control.ReturnValue().toString(), first);
}

// The version is delivered by overwriting P0, not as a return value, hence the text placed there
// beforehand. It begins with the database engine and ends with the program's own version, and must
// equal what the server reports directly.
void TestServerLines::versionIntoP0()
{
    m_fixture->control->setP0(QStringLiteral("before"));
    m_fixture->control->RunCode(VersionIntoP0);
    const QString version = m_fixture->control->P0().toString();
    const QString engine = m_fixture->isPostgres() ? QStringLiteral("PostgreSQL 1") : QStringLiteral("SQLite 3.");
    QVERIFY2(version.startsWith(engine), qPrintable(version));
    QVERIFY2(version.endsWith(QStringLiteral("Platizhka ") + QStringLiteral(PLATIZHKA_VERSION)), qPrintable(version));
    QCOMPARE(version, m_fixture->server().version());
}

// The file, or host:port/database (the name every error of the server gives).
void TestServerLines::nameIsTheDatabase()
{
    if (!m_fixture->isPostgres()) {
        QCOMPARE(m_fixture->control->MServer(), QDir(m_fixture->folder()).filePath(QStringLiteral("test.sqlite")));
        return;
    }
    const QUrl url(ServerFixture::postgresUrl());
    // The path already begins with a slash, so the pattern has none before %3. A URL without a
    // port counts as 5432: host db with path /office gives db:5432/office.
    QCOMPARE(m_fixture->control->MServer(),
             QStringLiteral("%1:%2%3").arg(url.host()).arg(url.port(5432)).arg(url.path()));
}

// Day, month and year are padded with zeros, the year to four digits, so 987 becomes 0987 in both
// replies.
void TestServerLines::dateAndYear_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("date");
    QTest::newRow("December") << QDate(2026, 12, 17) << QStringLiteral("2026") << QStringLiteral("17.12.2026");
    QTest::newRow("first of January") << QDate(2027, 1, 1) << QStringLiteral("2027") << QStringLiteral("01.01.2027");
    QTest::newRow("leap day") << QDate(2028, 2, 29) << QStringLiteral("2028") << QStringLiteral("29.02.2028");
    QTest::newRow("early year") << QDate(987, 3, 5) << QStringLiteral("0987") << QStringLiteral("05.03.0987");
}

// The clock is replaced before the lines run, so the replies do not depend on the day of the test.
// The replacement belongs to this fixture's server and goes with it in cleanup.
void TestServerLines::dateAndYear()
{
    QFETCH(QDate, today);
    QFETCH(QString, year);
    QFETCH(QString, date);
    m_fixture->server().clock().setToday([today] { return today; });
    QCOMPARE(ServerFixture::call(DR), year);
    QCOMPARE(ServerFixture::call(DDMR), date);
}

void TestServerLines::amountInWords()
{
    QCOMPARE(ServerFixture::call(DS, QStringLiteral("1234.56")),
             QStringLiteral("Одна тисяча двісті тридцять чотири гривні 56 копійок"));
    // Text that is not a sum gives an empty reply; the leading 12 is not used on its own.
    QCOMPARE(ServerFixture::call(DS, QStringLiteral("12a")), QStringLiteral(""));
}

QTEST_GUILESS_MAIN(TestServerLines)
#include "tst_serverlines.moc"
