// platizhka-db as the administrator runs it: a separate process, its output
// and its exit status. The tests with a "backend" column run once on the
// embedded database and once on the PostgreSQL server that
// PLATIZHKA_TEST_PG_URL names (skipped without one, but never under CI).
#include "support/SkipUnlessCi.h"
#include <record/Amount.h>
#include <support/ExchangeReaders.h>

#include <storage/PgConnection.h>
#include <storage/Storage.h>
#include <storage/StorageFactory.h>
#include <support/FileSizeLimit.h>
#include <support/PdfText.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Runs the platizhka-db program as a child process and judges it by its exit code, its two output
// streams and the files it leaves. init() gives each test row a fresh home with an embedded
// database; USE_BACKEND() may then switch to schemas on a server, so it has to come before the
// row's first command. Commands pass from onOffice() or onCopy() through in(), which names the
// database, to db() and startDb(). Each command is a new process, so one command's results reach
// the next through the database and files alone. cleanup() drops the schemas.
struct Run {
    // Stays -1 when the process could not be started, and db() sets -1 again after a crash, so
    // neither can pass for the tool's own 0, 1 or 2.
    int exitCode = -1;
    QByteArray outBytes; // standard output as written (a file in Windows-1251, say)
    // The same output decoded as UTF-8. Text in another encoding does not survive that, so the
    // bank file's reader is given outBytes instead.
    QString out;
    QString err;
    // Empty lines are dropped: the newline that ends the output adds no entry, and empty output
    // gives an empty list. A test that has to see empty lines splits out itself.
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Empty when the variable is not set, which the tests take to mean that there is no server.
QString postgresUrl() { return qEnvironmentVariable("PLATIZHKA_TEST_PG_URL"); }

// Serves as the data function of every test that calls USE_BACKEND(), which fetches the column by
// this name. A test using the macro without these rows would fail at the fetch.
void backendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

} // namespace

// Points the office at the row's backend, or skips (fails under CI) without a server.
#define USE_BACKEND()                                                                                                  \
    do {                                                                                                               \
        QFETCH(QString, backend);                                                                                      \
        if (backend == QLatin1String("postgresql")) {                                                                  \
            if (postgresUrl().isEmpty()) {                                                                             \
                const char *why_ = "PLATIZHKA_TEST_PG_URL is not set: no PostgreSQL server to test against";           \
                if (qEnvironmentVariable("CI") == QLatin1String("true"))                                               \
                    QFAIL(why_);                                                                                       \
                QSKIP(why_);                                                                                           \
            }                                                                                                          \
            usePostgres();                                                                                             \
        }                                                                                                              \
    } while (false)

// Qt Test runs the private slots as tests, with init() before and cleanup() after each data row. A
// slot whose name ends in _data supplies the rows of the test it is named after. No row relies on
// what an earlier one stored, since each starts from its own empty home.
class TestPlatizhkaDb : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void demoThenAmountInWords_data() { backendRows(); }
    void demoThenAmountInWords();
    void refusedLineFails_data() { backendRows(); }
    void refusedLineFails();
    void walksPrintWhatTheCallerUses_data() { backendRows(); }
    void walksPrintWhatTheCallerUses();
    void execSetsAndPrintsParameters_data() { backendRows(); }
    void execSetsAndPrintsParameters();
    void dumpAndLoad_data() { backendRows(); }
    void dumpAndLoad();
    void loadFromANamedPipe();
    void loadRefusesACutDumpAndWarnsOfAnOldOne_data() { backendRows(); }
    void loadRefusesACutDumpAndWarnsOfAnOldOne();
    void outputPastTheFileSizeLimitKeepsTheEarlierFile_data();
    void outputPastTheFileSizeLimitKeepsTheEarlierFile();
    void outputThatIsNotARegularFileIsRefused_data();
    void outputThatIsNotARegularFileIsRefused();
    void walkStopsAtADamagedRecord_data() { backendRows(); }
    void walkStopsAtADamagedRecord();
    void severalProcessesSaveAtOnce_data() { backendRows(); }
    void severalProcessesSaveAtOnce();
    void demoPassesItsChecks_data() { backendRows(); }
    void demoPassesItsChecks();
    void checkFindsPlantedFaults_data() { backendRows(); }
    void checkFindsPlantedFaults();
    void checkEscapesControlCharacters_data() { backendRows(); }
    void checkWarnsOfASignatureWithNoName_data() { backendRows(); }
    void checkWarnsOfASignatureWithNoName();
    void checkEscapesControlCharacters();
    void faultyBankListChangesNothing();
    void budgetPaymentsOfTheDemo_data() { backendRows(); }
    void budgetPaymentsOfTheDemo();
    void exportOfTheDemoReadsBackWhole_data() { backendRows(); }
    void exportOfTheDemoReadsBackWhole();
    void exportChosenNumbersAndCsv_data() { backendRows(); }
    void exportChosenNumbersAndCsv();
    void exportRefusesAndWritesNothing_data() { backendRows(); }
    void exportRefusesAndWritesNothing();
    void exportRefusesOrdersExportedBeforeUnlessAgain_data() { backendRows(); }
    void exportRefusesOrdersExportedBeforeUnlessAgain();
    void historyListsEveryEvent_data() { backendRows(); }
    void historyListsEveryEvent();
    void movingAnOfficeFromSqliteToPostgresql();
    void urlFromTheSettingsFileElseTheEmbeddedDefault();
    void wrongUse();
    void noQtMessageReachesTheUser();
    void pdfOfAYear_data() { backendRows(); }
    void pdfOfAYear();
    void pdfOfOneOrderInTwoCopies();
    void pdfSignsAsEachPayerSigns_data() { backendRows(); }
    void pdfSignsAsEachPayerSigns();
    void pdfNamesOrdersWithCutTexts_data() { backendRows(); }
    void pdfNamesOrdersWithCutTexts();
    void pdfNamesOrdersABankWouldRefuse_data() { backendRows(); }
    void pdfNamesOrdersABankWouldRefuse();
    void pdfFailures_data();
    void pdfFailures();
    void wrongUseSaysWhy_data();
    void wrongUseSaysWhy();
    void help_data();
    void help();
    void positionalArgumentMayBeginWithADash();

private:
    // `prepare`, when given, sets the process up before it starts.
    using Prepare = std::function<void(QProcess &)>;
    Run db(const QStringList &arguments, const QByteArray &input = QByteArray(), const Prepare &prepare = {});
    QProcess *startDb(const QStringList &arguments, const Prepare &prepare = {});
    // The program's own options have to come before the command's name, so callers write in(place)
    // + arguments and never the other way round.
    QStringList in(const QString &nameSpace) const
    {
        return {QStringLiteral("--server"), m_url, QStringLiteral("--namespace"), nameSpace};
    }
    // The arguments begin with the command's name, as a user would type them after the program's
    // options.
    Run onOffice(const QStringList &arguments) { return db(in(m_office) + arguments); }
    // The key is year and number, as in "2026:7"; the other three are the order's stored parts,
    // each a row of fields separated by ':'. They reach the line as P0 to P3. A failed check
    // returns from this helper alone: the test is marked as failed but runs on.
    void saveOrder(const QString &key, const QString &payer, const QString &payee, const QString &purpose)
    {
        const Run save = onOffice(
            {QStringLiteral("exec"), QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), key, payer, payee, purpose});
        QVERIFY2(save.exitCode == 0, qPrintable(save.err));
    }
    // The same server or folder under the second namespace, for tests that need another database
    // beside the office. The input becomes the command's standard input, as load reads it.
    Run onCopy(const QStringList &arguments, const QByteArray &input = QByteArray())
    {
        return db(in(m_copy) + arguments, input);
    }
    void usePostgres();

    // Holds the embedded databases, the settings and the output files of one row. Replacing or
    // destroying the pointer deletes the folder with all of them.
    std::unique_ptr<QTemporaryDir> m_home;
    // An embedded folder (a namespace names its file) or a PostgreSQL server
    // (a namespace names a schema): the office and a copy, side by side.
    QString m_url;
    // On the embedded backend the file is the namespace with ".sqlite" after it, so "office" is
    // office.sqlite in m_home; two tests look for that file by name.
    QString m_office;
    QString m_copy;
    // Set by usePostgres(). It tells cleanup() that there are schemas to drop, and the history
    // test which form of the third column to expect.
    bool m_postgres = false;
};

void TestPlatizhkaDb::init()
{
    // A new folder for every row, so the demo, which refuses to run over existing data, can be
    // loaded afresh each time.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_url = QStringLiteral("sqlite:") + m_home->path();
    m_office = QStringLiteral("office");
    m_copy = QStringLiteral("copy");
    // One test object serves all rows. Left true by an earlier row, this would send cleanup() to a
    // server with the embedded URL.
    m_postgres = false;
}

// Schemas of this test's own on the shared server, dropped in cleanup().
void TestPlatizhkaDb::usePostgres()
{
    // Set before any command can create a schema, so that cleanup() drops the schemas even when
    // the test fails halfway.
    m_postgres = true;
    m_url = postgresUrl();
    // Id128 gives 32 hexadecimal digits without braces or dashes. "office_" and the digits make 39
    // characters, well within PostgreSQL's 63-byte limit for names, and two runs on one server do
    // not meet in the same schema.
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    m_office = QStringLiteral("office_") + unique;
    m_copy = QStringLiteral("copy_") + unique;
}

// Runs after a failed row as well. A row skipped for want of a server has not reached
// usePostgres(), so it returns at once.
void TestPlatizhkaDb::cleanup()
{
    if (!m_postgres)
        return;
    // The test connects to the server itself here; the schemas are dropped without going through
    // the tool.
    storage::PgConnection admin(storage::StorageFactory::postgresAddress(m_url), 10);
    // Many tests never write to the copy, hence IF EXISTS; CASCADE takes the tables along with the
    // schema. A name cannot be passed as a bound parameter, so it is quoted into the statement.
    for (const QString &schema : {m_office, m_copy})
        admin.execute("DROP SCHEMA IF EXISTS " + admin.quoteIdentifier(schema) + " CASCADE");
}

// Runs the tool with its own settings and data folders inside the temporary home.
Run TestPlatizhkaDb::db(const QStringList &arguments, const QByteArray &input, const Prepare &prepare)
{
    // startDb() hands over ownership, so the process object is destroyed on every way out of this
    // function.
    std::unique_ptr<QProcess> started(startDb(arguments, prepare));
    QProcess &process = *started;
    Run run;
    // The reason for a failed start goes where the tool's own messages would, so a check that
    // prints err on failure shows it.
    if (!process.waitForStarted()) {
        run.err = process.errorString();
        return run;
    }
    if (!input.isEmpty())
        process.write(input);
    // The child sees the end of its input once what was written has been passed on. Without this a
    // load from standard input would go on waiting for more lines.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // The exit code means nothing after a crash, so the status is looked at first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // QProcess collects both streams while it waits, so a long dump does not stall the child on a
    // full pipe. When a test redirects standard output to a file, this is empty.
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Starts the tool without waiting for it, which lets a test have several running at once. The
// caller owns the returned process and has to wait for it and delete it.
QProcess *TestPlatizhkaDb::startDb(const QStringList &arguments, const Prepare &prepare)
{
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The home and both XDG folders point into the temporary folder, so the settings and databases
    // of whoever runs the tests are neither read nor written. The test of the default locations
    // relies on the names "config" and "data" here.
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    process->setProcessEnvironment(env);
    // Called once the environment is in place and before the start, so a test can take that
    // environment and alter it, limit the child or redirect its output.
    if (prepare)
        prepare(*process);
    // The path comes from the build. The tool is started without a shell, so arguments holding
    // '$', '^' or parentheses need no quoting.
    process->start(QStringLiteral(PLATIZHKA_DB_PATH), arguments);
    return process;
}

void TestPlatizhkaDb::demoThenAmountInWords()
{
    // A macro and not a function, because QSKIP and QFAIL return from the function they stand in,
    // and that has to be the test itself. It comes first: a command run before it would work on
    // the embedded database.
    USE_BACKEND();
    const Run demo = onOffice({QStringLiteral("demo")});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    // A line beginning with "$$" has a result, which exec prints followed by a newline; .P0 takes
    // the argument after the line. In 1234.56 the whole part is put into words and the 56 stays in
    // digits.
    const Run ds = onOffice({QStringLiteral("exec"), QStringLiteral("$$DS^PRG(.P0)"), QStringLiteral("1234.56")});
    QCOMPARE(ds.exitCode, 0);
    QCOMPARE(ds.out, QStringLiteral("Одна тисяча двісті тридцять чотири гривні 56 копійок\n"));
    QCOMPARE(ds.err, QString());
    // A second demo would mix with the data: refused.
    const Run again = onOffice({QStringLiteral("demo")});
    // A command that was understood but refused exits with 1. Exit code 2 is kept for wrong use,
    // as wrongUse() checks.
    QCOMPARE(again.exitCode, 1);
    QVERIFY(!again.err.isEmpty());
}

void TestPlatizhkaDb::refusedLineFails()
{
    USE_BACKEND();
    // The tool does not accept this line at all, and the message has to quote it between « and ».
    const QString line = QStringLiteral("K ^TIVAN");
    const Run run = onOffice({QStringLiteral("exec"), line});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(QStringLiteral("«") + line + QStringLiteral("»")), qPrintable(run.err));
    // A line that fails inside the routine as well: a save without a number.
    const Run save = onOffice({QStringLiteral("exec"), QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"),
                               QStringLiteral("2026:"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The key "2026:" holds a year and nothing after the colon. The line is accepted, the routine
    // then fails, and the message has to name that key.
    QCOMPARE(save.exitCode, 1);
    QVERIFY2(save.err.contains(QStringLiteral("2026:")), qPrintable(save.err));
}

void TestPlatizhkaDb::walksPrintWhatTheCallerUses()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    // The four variants are four ways of stepping through the same kind of list line. Here d and,
    // below, a have to print the same payers.
    const Run payers = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("d"),
                                 QStringLiteral("$$PLRSP^TIVAN(.P0)")});
    QCOMPARE(payers.exitCode, 0);
    // The demo office's twelve payers, one a line.
    QCOMPARE(payers.lines().size(), 12);
    // Whole numbers first, in numeric order; codes with a leading zero after them.
    QCOMPARE(payers.lines().first(), QStringLiteral("20405325"));
    // As a number 02141609 would come before 20405325. It is last because the leading zero takes
    // it out of the numeric order.
    QCOMPARE(payers.lines().last(), QStringLiteral("02141609"));
    QCOMPARE(onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("a"),
                       QStringLiteral("$$PLRSP^TIVAN(.P0)")})
                 .out,
             payers.out);

    // The start "20405331:" is a payer's code with an empty account, so the walk begins before
    // that payer's first account. Each printed line repeats the code, and the accounts of other
    // payers do not follow.
    const Run accounts = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                   QStringLiteral("$$PLWSPK^TIVAN(.P0)"), QStringLiteral("20405331:")});
    QCOMPARE(accounts.out,
             QStringLiteral("20405331:UA138999980000035412001002499\n20405331:UA348999980000035418001002499\n"
                            "20405331:UA628999980000035426001002499\n"));

    // Variant (c) prints the ending record too.
    const Run history = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("c"),
                                  QStringLiteral("$$DOWSZPR^TIVAN(.P0)"), QStringLiteral("2025:")});
    QCOMPARE(history.exitCode, 0);
    // Split by hand because lines() would drop the empty text after the last newline, which the
    // count below includes.
    const QStringList records = history.out.split(u'\n');
    QCOMPARE(records.size(), 13); // eleven entries, the ending record, and the empty text after the last newline
    QVERIFY2(records.at(0).startsWith(QStringLiteral("2025#1:1:    1 ")), qPrintable(records.at(0)));
    // The entries take positions 0 to 10, so the ending record is at position 11, with its fields
    // empty.
    QCOMPARE(records.at(11), QStringLiteral("2025#11::::"));
}

void TestPlatizhkaDb::execSetsAndPrintsParameters()
{
    USE_BACKEND();
    // The order's number begins with a dash and its payee part is an empty argument; both have to
    // reach the routine as they are. With --p0 the tool also prints P0 as the line left it.
    const Run save = onOffice({QStringLiteral("exec"), QStringLiteral("--p0"),
                               QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), QStringLiteral("2026:-1"),
                               QStringLiteral("Платник:::::5.00"), QStringLiteral(""), QStringLiteral("Мета::")});
    QCOMPARE(save.exitCode, 0);
    QCOMPARE(save.out, QStringLiteral("2026:-1\n")); // a command line prints no result, only P0
    QCOMPARE(onOffice({QStringLiteral("exec"), QStringLiteral("$$DOWSPPL^TIVAN(.P0)"), QStringLiteral("2026:-1")}).out,
             QStringLiteral("Платник:::::5.00\n"));
    const Run empty =
        onOffice({QStringLiteral("exec"), QStringLiteral("$$DOWSPOD^TIVAN(.P0)"), QStringLiteral("2026:-1")});
    // An empty stored part prints as an empty line, so the output is one newline and not nothing.
    QCOMPARE(empty.out, QStringLiteral("\n"));
    // The code list leaves P0 at the code returned.
    onOffice({QStringLiteral("exec"), QStringLiteral("$$PLR^TIVAN(.P0)"), QStringLiteral("7:a:b:c:d")});
    // The first 7 is the line's result and the second is P0, which the routine set to the code it
    // returned. No demo was loaded here, so payer 7 is the one code there is.
    QCOMPARE(onOffice({QStringLiteral("exec"), QStringLiteral("--p0"), QStringLiteral("$$PLRSP^TIVAN(.P0)")}).out,
             QStringLiteral("7\n7\n"));
}

void TestPlatizhkaDb::dumpAndLoad()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const Run dump = onOffice({QStringLiteral("dump")});
    QCOMPARE(dump.exitCode, 0);
    // The heading is the first thing in the dump, before any record, so a reader knows the format
    // from the first line.
    QVERIFY(dump.out.startsWith(QStringLiteral("{\"format\":\"platizhka-dump\"")));
    // Ukrainian letters are written as themselves and not as escape sequences.
    QVERIFY(dump.out.contains(QStringLiteral("Коростенської")));

    const Run load = onCopy({QStringLiteral("load")}, dump.out.toUtf8());
    QVERIFY2(load.exitCode == 0, qPrintable(load.err));
    // Equal dumps show two things: the load lost nothing, and the dump depends on the records
    // alone, not on the namespace or the order in which they were stored.
    QCOMPARE(onCopy({QStringLiteral("dump")}).out, dump.out);

    // The copy is no longer empty, so the same load is now refused, and the message has to point
    // to the option that allows it.
    const Run refused = onCopy({QStringLiteral("load")}, dump.out.toUtf8());
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.err.contains(QStringLiteral("--replace")));
    const QString file = m_home->filePath(QStringLiteral("office.jsonl"));
    QCOMPARE(onOffice({QStringLiteral("dump"), file}).exitCode, 0);
    // The same data through a file: dump takes the file's name as an argument, and with --replace
    // the filled copy accepts it.
    QCOMPARE(onCopy({QStringLiteral("load"), QStringLiteral("--replace"), file}).exitCode, 0);
}

// A path that is a pipe (/dev/stdin, <(...), a FIFO) has no data yet when it
// is opened: the load waits for its lines instead of finding it empty.
void TestPlatizhkaDb::loadFromANamedPipe()
{
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const Run dump = onOffice({QStringLiteral("dump")});
    // db() connects the child's standard input to a pipe, so this path opens that pipe by name.
    // Given no argument, load would read standard input without opening any path, and the case
    // would be missed.
    const Run load = onCopy({QStringLiteral("load"), QStringLiteral("/dev/stdin")}, dump.out.toUtf8());
    QVERIFY2(load.exitCode == 0, qPrintable(load.err));
    QCOMPARE(onCopy({QStringLiteral("dump")}).out, dump.out);
}

// A dump killed midway ends at a line boundary and reads as whole up to
// there: without its closing line it is refused. A dump of an earlier version
// of the program has none to check, and is loaded with a warning.
void TestPlatizhkaDb::loadRefusesACutDumpAndWarnsOfAnOldOne()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const Run dump = onOffice({QStringLiteral("dump")});
    QCOMPARE(dump.exitCode, 0);
    const QStringList lines = dump.out.split(u'\n', Qt::SkipEmptyParts);
    // Half of the lines have to hold real records for the cut below to mean anything.
    QVERIFY(lines.size() > 20);
    // The count in the closing line leaves out the heading and the closing line itself: of 50
    // lines, 48 are records.
    QVERIFY2(
        lines.last().startsWith(QStringLiteral("{\"end\":\"platizhka-dump\",\"records\":%1}").arg(lines.size() - 2)),
        qPrintable(lines.last()));

    // The first half keeps the heading and ends with a newline, so no line is broken and the
    // missing closing line is the sole sign of the cut.
    const Run cut = onCopy({QStringLiteral("load")}, (lines.mid(0, lines.size() / 2).join(u'\n') + u'\n').toUtf8());
    QCOMPARE(cut.exitCode, 1);
    QVERIFY2(cut.err.startsWith(QStringLiteral("Копія неповна: немає завершального рядка з числом записів")),
             qPrintable(cut.err));
    QCOMPARE(onCopy({QStringLiteral("dump")}).lines().size(), 2); // nothing but the heading and the closing line

    // Takes off the closing line and nothing else.
    QStringList earlier = lines.mid(0, lines.size() - 1);
    // The version in the heading decides whether a closing line is expected. If dump came to write
    // another version than 3, nothing would be replaced here and the load would be refused like
    // the cut one.
    earlier.first().replace(QStringLiteral("\"version\":3"), QStringLiteral("\"version\":1"));
    const Run old = onCopy({QStringLiteral("load")}, (earlier.join(u'\n') + u'\n').toUtf8());
    QVERIFY2(old.exitCode == 0, qPrintable(old.err));
    QVERIFY2(old.err.startsWith(QStringLiteral("Попередження: копію записала старіша версія програми")),
             qPrintable(old.err));
    // The records of the earlier form arrive whole, and a dump made from them is again in the
    // present form, closing line included.
    QCOMPARE(onCopy({QStringLiteral("dump")}).out, dump.out);
}

void TestPlatizhkaDb::outputPastTheFileSizeLimitKeepsTheEarlierFile_data()
{
    // The word OUT stands in for a path, because the rows are made before init() has created the
    // folder that the path lies in. The test puts the real path in its place.
    QTest::addColumn<QStringList>("arguments"); // OUT: the file asked for
    QTest::addColumn<QString>("message");       // the start of the message when OUT is standard output
    const QStringList year{QStringLiteral("--year"), QStringLiteral("2026")};
    const QStringList toFile{QStringLiteral("--out"), QStringLiteral("OUT")};
    const QStringList dump{QStringLiteral("dump")};
    const QStringList bank =
        QStringList{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("1c")} + year;
    const QStringList csv =
        QStringList{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv")} + year;
    QTest::newRow("dump") << dump + QStringList{QStringLiteral("OUT")} << QString();
    QTest::newRow("bank file") << bank + toFile << QString();
    QTest::newRow("csv") << csv + toFile << QString();
    QTest::newRow("pdf") << QStringList{QStringLiteral("pdf")} + year + toFile << QString();
    // A row without OUT writes to standard output. The message column is read for these rows
    // alone; the others are checked for the file's name and the reason.
    QTest::newRow("dump to standard output") << dump << QStringLiteral("Не вдалося записати копію: ");
    QTest::newRow("bank file to standard output")
        << bank << QStringLiteral("Не вдалося записати файл на стандартний вивід: ");
}

// As root without a runtime folder (a service, su): Qt's English warning about
// it never reaches the user; the command's own Ukrainian lines do.
void TestPlatizhkaDb::noQtMessageReachesTheUser()
{
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const QString out = m_home->filePath(QStringLiteral("year.pdf"));
    const Run run = db(in(m_office)
                           + QStringList{QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"),
                                         QStringLiteral("--out"), out},
                       QByteArray(), [](QProcess &process) {
                           // Starts from the environment that startDb() has just set and takes one
                           // variable out. Building a new one here would lose the temporary home.
                           QProcessEnvironment env = process.processEnvironment();
                           env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                           process.setProcessEnvironment(env);
                       });
    QCOMPARE(run.exitCode, 0);
    // The warning would carry the variable's name and that of the Qt class that gives it, so both
    // are looked for.
    QVERIFY2(!run.err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("QStandardPaths")), qPrintable(run.err));
    // The command has to have got as far as writing the file; otherwise the absence of the warning
    // would prove little.
    QVERIFY(QFileInfo(out).size() > 0);
}

// Every command that writes a file, when the file does not fit (a full disk;
// here past the largest file the process may write, which fails alike): the
// command fails saying why and naming the file, and an earlier file under the
// name stays as it was.
void TestPlatizhkaDb::outputPastTheFileSizeLimitKeepsTheEarlierFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Enough orders that every file is larger than the limit, which must
    // leave room for the embedded database's 32 KB shared-memory file.
    constexpr rlim_t limit = rlim_t(48) * 1024;
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    {
        // Opens the office's database from the test itself, which stores the orders far faster
        // than 300 runs of the tool would. The block ends before the tool runs, so the test no
        // longer holds the storage by then.
        storage::ServerSettings settings;
        settings.url = m_url;
        settings.nameSpace = m_office;
        const auto storage = storage::StorageFactory::open(settings);
        const std::vector<storage::PaymentOrder> orders = storage->allOrders();
        // Any order of 2026 serves as the model; its three parts are copied under new numbers.
        const auto order = std::find_if(orders.begin(), orders.end(),
                                        [](const storage::PaymentOrder &o) { return o.year == QLatin1String("2026"); });
        QVERIFY(order != orders.end());
        // The 300 orders, numbered 1000 to 1299, are stored in one transaction.
        storage->transaction([&] {
            for (int number = 1000; number < 1300; ++number)
                storage->storeOrder(
                    {order->year, QString::number(number), order->payerPart, order->payeePart, order->purposePart});
        });
    }

    const QString out = m_home->filePath(QStringLiteral("out.file"));
    QFile earlier(out);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // Has to be worked out before OUT is replaced, since the word is gone from the arguments
    // afterwards.
    const bool toStandardOutput = !arguments.contains(QStringLiteral("OUT"));
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    const Run run = db(in(m_office) + arguments, QByteArray(), [&](QProcess &process) {
        // The modifier runs in the child between its creation and the start of the tool, so the
        // limit binds the child and not the test.
        process.setChildProcessModifier([] { limitFileSize(limit); });
        // A limit on file size has no effect on a pipe, so standard output is sent to a file for
        // these rows.
        if (toStandardOutput)
            process.setStandardOutputFile(out);
    });
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // Redirecting standard output has already emptied the earlier file, before the tool could do
    // anything, so for these rows the check ends with the message.
    if (toStandardOutput) {
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        return;
    }
    QVERIFY2(run.err.contains(out), qPrintable(run.err));
    // The message gives the reason and the folder, besides the file's name checked above.
    QVERIFY2(run.err.contains(QStringLiteral("файл більший, ніж дозволено записати в теку «%1»").arg(m_home->path())),
             qPrintable(run.err));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    // Nothing else named "out..." may remain in the folder, such as a half-written file left
    // beside the target.
    QCOMPARE(QDir(m_home->path()).entryList({QStringLiteral("out*")}, QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("out.file")});
}

void TestPlatizhkaDb::outputThatIsNotARegularFileIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // OUT: the file asked for
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    const QStringList year{QStringLiteral("--year"), QStringLiteral("2026")};
    // Three commands against three kinds of target make nine rows. As in the test above, OUT is
    // replaced with the path once the folder exists.
    const QList<std::pair<const char *, QStringList>> commands{
        {"dump", {QStringLiteral("dump"), QStringLiteral("OUT")}},
        {"export", QStringList{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv")} + year
                       + QStringList{QStringLiteral("--out"), QStringLiteral("OUT")}},
        {"pdf",
         QStringList{QStringLiteral("pdf")} + year + QStringList{QStringLiteral("--out"), QStringLiteral("OUT")}},
    };
    for (const auto &[command, arguments] : commands) {
        QTest::addRow("%s to a named pipe", command)
            << arguments << QStringLiteral("fifo") << QStringLiteral("це іменований канал, а не звичайний файл");
        QTest::addRow("%s to a device", command)
            << arguments << QStringLiteral("device") << QStringLiteral("це пристрій, а не звичайний файл");
        QTest::addRow("%s to a folder", command)
            << arguments << QStringLiteral("folder") << QStringLiteral("це тека, а не файл");
    }
}

// A file put in the place of a named pipe or a device would replace it (as
// root, --out /dev/full would): such an output is refused, named, and left
// as it is.
void TestPlatizhkaDb::outputThatIsNotARegularFileIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const QString node = m_home->filePath(QStringLiteral("node"));
    const QByteArray path = QFile::encodeName(node);
    // Gives the type bits of whatever is at the path, or 0 when nothing is there. Taken before and
    // after the command, it shows whether the node was replaced or removed.
    const auto typeOf = [&path] {
        struct stat status {};
        return ::stat(path.constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    };
    if (kind == QLatin1String("fifo")) {
        // Nobody reads from this pipe. Opening it for writing in the ordinary way would wait for a
        // reader, so the tool has to look at the kind of the target first.
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // The null device's numbers, in a folder of the test's own.
        if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            SKIP_UNLESS_CI(QStringLiteral("this user may not make a device node"));
    } else {
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("node")));
    }
    const auto type = typeOf();

    arguments.replaceInStrings(QStringLiteral("OUT"), node);
    const Run run = onOffice(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The commands word the message in two ways, with the path in quotation marks or without;
    // either is accepted as long as path and reason stand together.
    QVERIFY2(run.err.contains(node + QStringLiteral("»: ") + says)
                 || run.err.contains(node + QStringLiteral(": ") + says),
             qPrintable(run.err));
    QCOMPARE(typeOf(), type);
    // On Unix QDir lists pipes and device files only when System is asked for; without it the node
    // itself would be missing from the list.
    QCOMPARE(QDir(m_home->path()).entryList({QStringLiteral("node*")}, QDir::AllEntries | QDir::System | QDir::Hidden),
             QStringList{QStringLiteral("node")});
}

// An account holding ':' that some other writer stored (load and the routines
// refuse it): the walk prints what it read, then stops with an error naming
// the list instead of printing the same line for ever.
void TestPlatizhkaDb::walkStopsAtADamagedRecord()
{
    USE_BACKEND();
    {
        // The record goes in through the storage library directly, because the lines the tool
        // accepts would not store an account with ':' in it.
        storage::ServerSettings settings;
        settings.url = m_url;
        settings.nameSpace = m_office;
        const auto storage = storage::StorageFactory::open(settings);
        storage->storeCounterparty({storage::CounterpartyKind::Payer, QStringLiteral("7"), QStringLiteral("Платник"),
                                    QString(), QString(), QStringLiteral("12:34")});
    }
    // The start "7:" is the payer's code with an empty account, so the walk begins at that payer's
    // first account.
    const Run walk = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                               QStringLiteral("$$PLWSPK^TIVAN(.P0)"), QStringLiteral("7:")});
    // What was read before the error stays on standard output, but the exit code is 1, so a script
    // does not take the list for a whole one. The message says which list it was.
    QCOMPARE(walk.exitCode, 1);
    QVERIFY2(walk.err.startsWith(QStringLiteral("Список «рахунки платника з кодом 7» не прочитано до кінця")),
             qPrintable(walk.err));
    // Code, ':' and account are printed together: 7 and 12:34 give 7:12:34, where the account's
    // own colon looks like one more separator.
    QCOMPARE(walk.out, QStringLiteral("7:12:34\n"));
}

void TestPlatizhkaDb::demoPassesItsChecks()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    // The two years check the orders along with the directories; without a year the directories
    // and the institution are checked alone. An office with nothing to report prints nothing on
    // either stream.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("check"), QStringLiteral("--year"), QStringLiteral("2026")},
          QStringList{QStringLiteral("check"), QStringLiteral("--year"), QStringLiteral("2025")},
          QStringList{QStringLiteral("check")}}) {
        const Run check = onOffice(arguments);
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
        QCOMPARE(check.out, QString());
        QCOMPARE(check.err, QString());
    }
}

// A directory of banks from the NBU list's fixture, and faults of every kind
// planted through the server lines: one line per fault, in record order.
// The demo's tax orders pass against its budget accounts; a planted payment
// to another payee's revenue account and one in the old form are named by
// check and keep the export from being written. An import names its faulty line.
void TestPlatizhkaDb::budgetPaymentsOfTheDemo()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    // The orders below share this account; what differs is the payee code they give with it.
    const QString esvAccount = QStringLiteral("UA038999980000033211811006076"); // the tax office's, 71010000
    // The payer part's fields in order: date, name, code, bank, bank code, account, sum. Both
    // orders use it unchanged, so any difference between their findings comes from the payee or
    // the purpose.
    const QString payer = QStringLiteral("05.04.2026:Ліцей:02141561:ДКСУ:899998:UA418999980000035418001002567:10.00");
    // The account belongs to code 43143039 but the payee's code is 32855961. The purpose is in the
    // accepted form, so this order has one fault.
    saveOrder(QStringLiteral("2026:100"), payer,
              QStringLiteral("ГУК:32855961:02141561:ДКСУ:899998:") + esvAccount + QStringLiteral(":десять"),
              QStringLiteral("101 ЄСВ за березень 2026 р.::"));
    // The payee and the account match here, and the one fault is the purpose, written in the old
    // form that begins with "*;".
    saveOrder(QStringLiteral("2026:101"), payer,
              QStringLiteral("ГУ ДПС:43143039:02141561:ДКСУ:899998:") + esvAccount + QStringLiteral(":десять"),
              QStringLiteral("*;101;02141561;ЄСВ за березень 2026 р.;;;::"));

    const Run check = onOffice({QStringLiteral("check"), QStringLiteral("--year"), QStringLiteral("2026")});
    // Each finding has five columns divided by tabs: the kind of record, its key, the field, the
    // stored value, and the verdict with its reason. The demo's own orders add no lines, so these
    // two are the whole output.
    QCOMPARE(check.lines(),
             (QStringList{QStringLiteral("доручення\t2026:100\tрахунок одержувача\t") + esvAccount
                              + QStringLiteral("\tпомилка: рахунок належить отримувачу з кодом 43143039; Казначейство "
                                               "поверне платіж"),
                          QStringLiteral("доручення\t2026:101\tпризначення платежу\t*;101;02141561;ЄСВ за березень "
                                         "2026 р.;;;\tпомилка: старий вигляд «*;…» Казначейство не приймає: пишіть код "
                                         "виду сплати, пробіл і додаткову інформацію, напр. «101 ЄСВ за жовтень 2023 "
                                         "р.»")}));
    QCOMPARE(check.exitCode, 1);

    // Export applies the same rules as check. Two faulty orders keep the whole table back,
    // including the good orders of the demo.
    const Run csv = onOffice({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv"),
                              QStringLiteral("--year"), QStringLiteral("2026")});
    QCOMPARE(csv.exitCode, 1);
    QVERIFY2(csv.out.isEmpty(), qPrintable(csv.out));
    QVERIFY2(
        csv.err.contains(QStringLiteral("№ 100: рахунок одержувача — рахунок належить отримувачу з кодом 43143039")),
        qPrintable(csv.err));
    QVERIFY2(csv.err.contains(QStringLiteral("№ 101: призначення платежу — старий вигляд")), qPrintable(csv.err));

    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("2027.csv"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Отримувач;ЄДРПОУ;IBAN\nГУ ДПС;43143039;").toUtf8() + esvAccount.toUtf8()
               + QByteArray(";\nГУ ДПС;43143039;UA00\n"));
    file.close();
    const Run faulty = onOffice({QStringLiteral("budget-accounts"), QStringLiteral("--year"), QStringLiteral("2027"),
                                 QStringLiteral("import"), table});
    QCOMPARE(faulty.exitCode, 1);
    QVERIFY2(faulty.err.contains(QStringLiteral("рядок 3: рахунок «UA00»")), qPrintable(faulty.err));
    // The good line before the faulty one was not kept either: for 2027 the line still returns
    // nothing.
    QCOMPARE(
        onOffice({QStringLiteral("exec"), QStringLiteral("$$BUDN^TIVAN(.P0)"), QStringLiteral("2027")}).out.trimmed(),
        QString());
    // The same path is used again, emptied first, so the second import differs from the first by
    // the missing faulty line alone.
    QVERIFY(file.resize(0) && file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Отримувач;ЄДРПОУ;IBAN\nГУ ДПС;43143039;").toUtf8() + esvAccount.toUtf8() + "\n");
    file.close();
    const Run good = onOffice({QStringLiteral("budget-accounts"), QStringLiteral("--year"), QStringLiteral("2027"),
                               QStringLiteral("import"), table});
    QVERIFY2(good.exitCode == 0, qPrintable(good.err));
    QVERIFY2(good.out.startsWith(QStringLiteral("Бюджетних рахунків за 2027 рік: 1 ")), qPrintable(good.out));
}

void TestPlatizhkaDb::checkFindsPlantedFaults()
{
    USE_BACKEND();
    // QFINDTESTDATA finds the file from the place of this source, so the test does not depend on
    // the folder it is started in.
    const QString list = QFINDTESTDATA("../data/nbu-banks.json");
    const Run import = onOffice({QStringLiteral("banks"), QStringLiteral("import"), list});
    QVERIFY2(import.exitCode == 0, qPrintable(import.err));
    QVERIFY2(import.out.startsWith(QStringLiteral("Банків у довіднику: 5 ")), qPrintable(import.out));

    // Stores one record through the tool. The check inside ends the lambda and not the test, which
    // then goes on with that record missing.
    const auto exec = [this](const QStringList &arguments) {
        const Run run = onOffice(QStringList{QStringLiteral("exec")} + arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    };
    // The bank's code follows the check digits in a Ukrainian IBAN: after UA41 comes 380236. The
    // fault can therefore be found in the account as well as in the bank code field.
    const QString closedBankIban = QStringLiteral("UA413802360000000026001234567");
    // The last digit of the code is wrong. With the weights 7, 1, 2, 3, 4, 5, 6 the digits 3285596
    // add up to 155, and 155 mod 11 is 1, so the code should end in 1 and not 8.
    exec({QStringLiteral("$$PLR^TIVAN(.P0)"),
          QStringLiteral("32855968:ТОВ «Помилка»:АТ «Укрексімбанк»:322313:UA213223130000026007233566001")});
    // The code is good, but the bank is in liquidation. It is reported twice, once for the bank
    // code and once for the account.
    exec({QStringLiteral("$$ODR^TIVAN(.P0)"),
          QStringLiteral("1759013776:ФОП Вдовенко:АТ «Дельта Банк»:380236:") + closedBankIban});
    // A code that has no clear check digit. The digits 0001253 give 65 with the weights 1 to 7 and
    // 87 with 3 to 9, and both leave 10 on division by 11. Hence a warning and not an error.
    exec({QStringLiteral("$$ODR^TIVAN(.P0)"),
          QStringLiteral("00012530:ТОВ «Спірний»:АТ «Ощадбанк»:300465:26001052314567")});
    // Two faults in the institution's details. The head's code should end in 6: its weighted sum
    // is 270, and 270 mod 11 is 6. The account ends in 002 where the payer's good one ends in 001,
    // with the same check digits 21.
    exec({QStringLiteral("D USR^TIVAN(.P0)"), QStringLiteral("Установа:Керівник:1759013770:Бухгалтер:3017205846:"
                                                             "UA213223130000026007233566002:43950119")});
    // The payer's bank code is 300465, while the account carries 899998 after its check digits.
    exec({QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), QStringLiteral("2026:1"),
          QStringLiteral("05.01.2026:Школа:43950119:ДКСУ:300465:UA698999980000035418001002451:10.00"),
          QStringLiteral("ТОВ:32855961:43950119:ПриватБанк:305299:UA613052990000026001052314567:десять"),
          QStringLiteral("::")});
    // A day that does not exist and a sum that is no number, as export refuses them.
    exec({QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), QStringLiteral("2026:2"),
          QStringLiteral("31.02.2026:Школа:43950119:ДКСУ:899998:UA698999980000035418001002451:12,34,5"),
          QStringLiteral("ТОВ:32855961:43950119:ПриватБанк:305299:UA613052990000026001052314567:десять"),
          QStringLiteral("::")});
    // An order of another year, with doubtful codes and accounts. None of them may show up when
    // 2026 is checked.
    exec({QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), QStringLiteral("2025:1"),
          QStringLiteral("05.01.2025:Школа:1:ДКСУ:1:UA00:10.00"), QStringLiteral("ТОВ:2::::UA01:десять"),
          QStringLiteral("::")});

    const QString closed = QStringLiteral("АТ \"ДЕЛЬТА БАНК\": банк у стані «Ліквідація», платежів не приймає");
    // The order is part of what is tested: payers, payees, the institution, then the orders by
    // number. The first six lines concern no order, and the second and third are the warnings
    // about the closed bank; the checks below cut those pieces out by position.
    const QStringList expected{
        QStringLiteral(
            "платник\t32855968\tкод\t32855968\tпомилка: ЄДРПОУ: контрольна цифра 8 не збігається (має бути 1)"),
        QStringLiteral("одержувач\t1759013776\tкод банку\t380236\tпопередження: код банку 380236 — ") + closed,
        QStringLiteral("одержувач\t1759013776\tрахунок\t") + closedBankIban
            + QStringLiteral("\tпопередження: IBAN, банк 380236 — ") + closed,
        QStringLiteral("одержувач\t00012530\tкод\t00012530\tпопередження: ЄДРПОУ: обидва обчислення контрольної цифри "
                       "дають 10; одні перевірки беруть 0, інші відхиляють такий код"),
        QStringLiteral(
            "установа\t-\tкод керівника\t1759013770\tпомилка: РНОКПП: контрольна цифра 0 не збігається (має бути 6)"),
        QStringLiteral(
            "установа\t-\tрахунок\tUA213223130000026007233566002\tпомилка: IBAN: контрольна сума не збігається"),
        QStringLiteral("доручення\t2026:1\tкод банку платника\t300465\tпомилка: не збігається з IBAN: 899998"),
        QStringLiteral("доручення\t2026:2\tдата\t31.02.2026\tпомилка: не день у вигляді дд.мм.рррр"),
        QStringLiteral("доручення\t2026:2\tсума\t12,34,5\tпомилка: не число"),
    };
    const Run check = onOffice({QStringLiteral("check"), QStringLiteral("--year"), QStringLiteral("2026")});
    QCOMPARE(check.lines(), expected);
    // The warnings among the findings do not decide the exit code: one error is enough for 1.
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.err, QString());
    // Without a year the orders are left out.
    QCOMPARE(onOffice({QStringLiteral("check")}).lines(), expected.mid(0, 6));

    // Warnings alone: the bank in liquidation, in an office of its own.
    QCOMPARE(onCopy({QStringLiteral("banks"), QStringLiteral("import"), list}).exitCode, 0);
    QCOMPARE(onCopy({QStringLiteral("exec"), QStringLiteral("$$ODR^TIVAN(.P0)"),
                     QStringLiteral("1759013776:ФОП Вдовенко:АТ «Дельта Банк»:380236:") + closedBankIban})
                 .exitCode,
             0);
    // The copy holds the payee with the closed bank and nothing else that could be reported.
    const Run warnings = onCopy({QStringLiteral("check")});
    QCOMPARE(warnings.lines(), expected.mid(1, 2));
    // Warnings are printed, but the exit code stays 0, so a script can tell them from errors.
    QCOMPARE(warnings.exitCode, 0);
}

// A payer's printed orders carry its own head and chief accountant where it
// names them, the institution's otherwise: where neither names one, check
// warns, naming the payer and the signature (warnings alone: exit 0).
void TestPlatizhkaDb::checkWarnsOfASignatureWithNoName()
{
    USE_BACKEND();
    // Works on either namespace. A "$$" line can end with exit code 0 and still print 0, which is
    // taken as a failure here; a line beginning with "D" prints no result and passes on the exit
    // code.
    const auto exec = [this](const QString &where, const QString &line, const QString &p0) {
        const Run run = db(in(where) + QStringList{QStringLiteral("exec"), line, p0});
        QVERIFY2(run.exitCode == 0 && run.out != QStringLiteral("0\n"), qPrintable(line + u' ' + p0 + run.err));
    };
    const QString store = QStringLiteral("$$PLR^TIVAN(.P0)");
    const QString sign = QStringLiteral("$$PLRPS^TIVAN(.P0)");
    // The institution names its head only.
    exec(m_office, QStringLiteral("D USR^TIVAN(.P0)"), QStringLiteral("Установа:Савчук Олена:::::"));
    // Four payers for four cases: both names of its own, names made of a space, an accountant
    // alone, and no names at all.
    for (const char *code : {"02141561", "20405325", "32855961", "43950119"})
        exec(m_office, store, QLatin1String(code) + QStringLiteral(":Школа:::"));
    exec(m_office, QStringLiteral("$$ODR^TIVAN(.P0)"), QStringLiteral("32855961:Одержувач:::"));
    exec(m_office, sign, QStringLiteral("02141561:Іваненко Іван:Петренко Ольга"));
    // Both names are a single space. They count as missing, but the report shows the stored value,
    // so a space stands in that column below.
    exec(m_office, sign, QStringLiteral("20405325: : "));
    // The head is left empty here and falls back on the institution's, which is there, so this
    // payer needs no warning.
    exec(m_office, sign, QStringLiteral("32855961::Петренко Ольга"));
    const QString why = QStringLiteral("\tпопередження: платіжні інструкції платника вийдуть без імені: його немає ні "
                                       "в довіднику платників, ні в реквізитах установи");
    const Run check = onOffice({QStringLiteral("check")});
    // The institution lacks an accountant, so the payers without one of their own are reported,
    // once each. The head is reported for nobody, since the institution's fills every gap.
    QCOMPARE(check.lines(), (QStringList{QStringLiteral("платник\t20405325\tголовний бухгалтер\t ") + why,
                                         QStringLiteral("платник\t43950119\tголовний бухгалтер\t") + why}));
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(check.err, QString());

    // An office without its details: a payer of no signers of its own has neither.
    exec(m_copy, store, QStringLiteral("43950119:Школа:::"));
    QCOMPARE(onCopy({QStringLiteral("check")}).lines(),
             (QStringList{QStringLiteral("платник\t43950119\tкерівник\t") + why,
                          QStringLiteral("платник\t43950119\tголовний бухгалтер\t") + why}));
}

// Values another writer stored with control characters in them: each
// finding stays one line of five columns, with nothing in it that a terminal
// would act on.
void TestPlatizhkaDb::checkEscapesControlCharacters()
{
    USE_BACKEND();
    const QList<std::pair<QString, QString>> accounts{
        // stored, printed
        {QStringLiteral("UA21\t3223"), QStringLiteral("UA21\\t3223")},
        {QStringLiteral("UA22\n3223\r"), QStringLiteral("UA22\\n3223\\r")},
        {QStringLiteral("UA23\x1b[2J\x1b]0;title\x07"), QStringLiteral("UA23\\x1b[2J\\x1b]0;title\\x07")},
        {QStringLiteral("UA24\u009b31m"), QStringLiteral("UA24\\x9b31m")},
        {QStringLiteral("UA25\u202e3223\u2066"), QStringLiteral("UA25\\u202e3223\\u2066")},
        {QStringLiteral("UA26\\t"), QStringLiteral("UA26\\\\t")},
    };
    // All six accounts are stored under one payee code, so the findings differ in the account
    // column.
    for (const auto &[stored, printed] : accounts) {
        const Run save = onOffice({QStringLiteral("exec"), QStringLiteral("$$ODR^TIVAN(.P0)"),
                                   QStringLiteral("1759013776:ФОП Вдовенко:::") + stored});
        QVERIFY2(save.exitCode == 0, qPrintable(save.err));
    }
    const Run check = onOffice({QStringLiteral("check")});
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.err, QString());
    const QStringList lines = check.out.split(u'\n', Qt::SkipEmptyParts);
    // Six accounts, six lines. An account whose newline was printed as it is would break its
    // finding in two.
    QCOMPARE(lines.size(), accounts.size());
    for (const auto &[stored, printed] : accounts) {
        // The tabs on both sides make the whole column match, not just a part of it.
        const QStringList found = lines.filter(u'\t' + printed + u'\t');
        QVERIFY2(found.size() == 1, qPrintable(printed + u'\n' + check.out));
        const QStringList columns = found.first().split(u'\t');
        QCOMPARE(columns.size(), 5);
        // The fifth column, the reason, is left out of the comparison; what matters is that the
        // four before it stay in their places.
        QCOMPARE(columns.mid(0, 4), (QStringList{QStringLiteral("одержувач"), QStringLiteral("1759013776"),
                                                 QStringLiteral("рахунок"), printed}));
    }
    // Goes over the whole output once more, character by character. Tab and newline are let
    // through because they divide columns and lines. Not allowed are the other control characters,
    // the range 0x7F to 0x9F, and the marks that change the direction of text.
    for (const QChar c : check.out) {
        const char16_t u = c.unicode();
        const bool hidden = (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F)
                            || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        QVERIFY2(!hidden, qPrintable(QString::number(u, 16)));
    }
}

void TestPlatizhkaDb::faultyBankListChangesNothing()
{
    // A file that is not there is a failure of the command, not wrong use: exit code 1, with the
    // file's name in the message.
    const Run missing =
        onOffice({QStringLiteral("banks"), QStringLiteral("import"), m_home->filePath(QStringLiteral("none.json"))});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains(QStringLiteral("none.json")), qPrintable(missing.err));

    // A good list of five banks goes in first, so there is something that the faulty one could
    // damage.
    QCOMPARE(
        onOffice({QStringLiteral("banks"), QStringLiteral("import"), QFINDTESTDATA("../data/nbu-banks.json")}).exitCode,
        0);
    QFile faulty(m_home->filePath(QStringLiteral("faulty.json")));
    QVERIFY(faulty.open(QIODevice::WriteOnly));
    // The first record is good; the second has a bank code of five digits where six are needed.
    // The message counts records from 1, so it names record 2.
    faulty.write(R"([{"MFO":"351005","SHORTNAME":"АТ \"УКРСИББАНК\""},{"MFO":"35100","SHORTNAME":"?"}])");
    faulty.close();
    const Run refused = onOffice({QStringLiteral("banks"), QStringLiteral("import"), faulty.fileName()});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("Запис 2")), qPrintable(refused.err));
    // Still five banks: the earlier list was neither emptied nor added to.
    QCOMPARE(onOffice({QStringLiteral("exec"), QStringLiteral("$$BNKN^TIVAN(.P0)")}).out, QStringLiteral("5\n"));
    // 351005 stood in the good first record of the refused list and must not have been stored.
    QCOMPARE(onOffice({QStringLiteral("exec"), QStringLiteral("$$BNK^TIVAN(.P0)"), QStringLiteral("351005")}).out,
             QStringLiteral("\n"));
}

// Workstations as separate processes, all saving at once: each order under a
// key of its own is kept, and the key they share holds one whole order.
void TestPlatizhkaDb::severalProcessesSaveAtOnce()
{
    USE_BACKEND();
    // Creates the database first, so that the processes below compete in saving and not in setting
    // it up.
    QCOMPARE(onOffice({QStringLiteral("init")}).exitCode, 0);
    constexpr int processes = 6;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int p = 1; p <= processes; ++p) {
        const QString tag = QStringLiteral("w%1").arg(p);
        // Each of the six workstations saves under its own number and under 100, which makes
        // twelve processes. The tag, w1 to w6, is put in all three parts of an order to show whose
        // save it came from.
        for (const QString &key : {QStringLiteral("2026:%1").arg(p), QStringLiteral("2026:100")}) {
            // Nothing waits inside the loop, so the saves overlap. The vector takes ownership of
            // each process.
            running.emplace_back(
                startDb(in(m_office)
                        + QStringList{QStringLiteral("exec"), QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), key,
                                      tag + QStringLiteral(":платник"), tag + QStringLiteral(":одержувач"),
                                      tag + QStringLiteral("::")}));
        }
    }
    for (const auto &process : running) {
        QVERIFY(process->waitForFinished(60000));
        // Waiting for the database is allowed, failing is not: every process has to end with 0,
        // the ones competing for the same key included.
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                 process->readAllStandardError().constData());
    }
    const Run numbers = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                  QStringLiteral("$$DOWN^TIVAN(.P0)"), QStringLiteral("2026:")});
    // Numbers are walked in numeric order, so 100 follows 6, and it is listed once although six
    // processes saved it.
    QCOMPARE(numbers.out, QStringLiteral("2026:1\n2026:2\n2026:3\n2026:4\n2026:5\n2026:6\n2026:100\n"));
    QStringList parts;
    for (const char *line : {"$$DOWSPPL^TIVAN(.P0)", "$$DOWSPOD^TIVAN(.P0)", "$$DOWSPPR^TIVAN(.P0)"})
        parts << onOffice({QStringLiteral("exec"), QLatin1String(line), QStringLiteral("2026:100")}).out.trimmed();
    // Any workstation may have been the last to save, so its tag is read from the payer part. The
    // other two parts have to carry the same one; a mixture would mean that two saves had been
    // woven together.
    const QString tag = parts.at(0).section(u':', 0, 0);
    QCOMPARE(parts, (QStringList{tag + QStringLiteral(":платник"), tag + QStringLiteral(":одержувач"),
                                 tag + QStringLiteral("::")}));
}

// The README's two commands: dump from the embedded database, load into a
// schema on the server; every list then walks the same, every record reads the same.
// The demo office's orders of a year, exported for the bank: the file reads
// back whole, each order with every field of its three stored parts.
void TestPlatizhkaDb::exportOfTheDemoReadsBackWhole()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const QString file = m_home->filePath(QStringLiteral("1c_to_kl.txt"));
    const Run run = onOffice({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("1c"),
                              QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The reader gets the raw bytes and not text, because the file need not be UTF-8.
    const BankFile read = readBankFile(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));

    const QStringList numbers = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                          QStringLiteral("$$DOWN^TIVAN(.P0)"), QStringLiteral("2026:")})
                                    .lines();
    QVERIFY(!numbers.isEmpty());
    // One document for each number that the walk lists, neither more nor fewer.
    QCOMPARE(read.documents.size(), numbers.size());
    QCOMPARE(run.out, QStringLiteral("Доручень у файлі: %1 (%2).\n").arg(numbers.size()).arg(file));
    // Takes off the newline that exec adds and nothing else, then splits. Empty fields are kept,
    // so the positions used below hold.
    const auto part = [this](const char *line, const QString &key) {
        return onOffice({QStringLiteral("exec"), QString::fromUtf8(line), key}).out.chopped(1).split(u':');
    };
    for (int i = 0; i < numbers.size(); ++i) {
        const QString &key = numbers.at(i);
        const QStringList payer = part("$$DOWSPPL^TIVAN(.P0)", key);
        const QStringList payee = part("$$DOWSPOD^TIVAN(.P0)", key);
        QStringList purpose = part("$$DOWSPPR^TIVAN(.P0)", key);
        // The documents are matched with the walk by position, so the file has to keep the order
        // of the numbers too.
        const QMap<QString, QString> &d = read.documents.at(i);
        QCOMPARE(d.value(QStringLiteral("Номер")), key.section(u':', 1));
        QCOMPARE(d.value(QStringLiteral("Дата")), payer.at(0));
        QCOMPARE(d.value(QStringLiteral("Плательщик")), payer.at(1));
        QCOMPARE(d.value(QStringLiteral("ПлательщикОКПО")), payer.at(2));
        QCOMPARE(d.value(QStringLiteral("ПлательщикБанк")), payer.at(3));
        QCOMPARE(d.value(QStringLiteral("ПлательщикМФО")), payer.at(4));
        QCOMPARE(d.value(QStringLiteral("ПлательщикСчет")), payer.at(5));
        // Compared as numbers, so the count of decimals on either side makes no difference.
        QCOMPARE(d.value(QStringLiteral("Сумма")).toDouble(), payer.at(6).toDouble());
        QCOMPARE(d.value(QStringLiteral("Получатель")), payee.at(0));
        QCOMPARE(d.value(QStringLiteral("ПолучательОКПО")), payee.at(1));
        QCOMPARE(d.value(QStringLiteral("ПолучательБанк")), payee.at(3));
        QCOMPARE(d.value(QStringLiteral("ПолучательМФО")), payee.at(4));
        QCOMPARE(d.value(QStringLiteral("ПолучательСчет")), payee.at(5));
        // The purpose is stored as several fields and exported as one text: empty ones are dropped
        // and the rest joined by single spaces, so "Оплата", "№ 1" and "" give "Оплата № 1".
        purpose.removeAll(QString());
        QCOMPARE(d.value(QStringLiteral("НазначениеПлатежа")), purpose.join(u' '));
    }

    // Without --out the same bytes go to standard output, and nothing else does
    // (the orders went into the file above: once more only when asked).
    const Run toOutput = onOffice({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("1c"),
                                   QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--again")});
    QCOMPARE(toOutput.exitCode, 0);
    // Compared as bytes, since decoding both as UTF-8 could hide a difference.
    QCOMPARE(toOutput.outBytes, bytes);
    QCOMPARE(toOutput.err, QString());
}

void TestPlatizhkaDb::exportChosenNumbersAndCsv()
{
    USE_BACKEND();
    // Ends with the colon before the sum, which the loop below adds: 1.00, 2.00 and 3.00, so each
    // order can be told by its sum.
    const QString payer =
        QStringLiteral("05.03.2026:Ліцей № 1:32855961:АТ «Банк»:322313:UA213223130000026007233566001:");
    // The texts hold characters that mean something in one of the formats: quotation marks and ';'
    // for the table, '=' for the bank file.
    const QString payee = QStringLiteral("ТОВ \"Світанок\"; філія:1759013776:32855961:Банк=2:305299:"
                                         "UA973052994369564079521919193:слова");
    for (const char *number : {"1", "2", "3"})
        saveOrder(QStringLiteral("2026:") + QString::fromUtf8(number),
                  payer + QString::fromUtf8(number) + QStringLiteral(".00"), payee,
                  QStringLiteral("Оплата ґ є і ї:№ %1:").arg(QString::fromUtf8(number)));

    // The numbers are asked for as 3,1, and the documents have to come in that order, not in the
    // order of the journal. Order 2 stays out.
    const Run bank =
        onOffice({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("1c"), QStringLiteral("--year"),
                  QStringLiteral("2026"), QStringLiteral("--numbers"), QStringLiteral("3,1")});
    QVERIFY2(bank.exitCode == 0, qPrintable(bank.err));
    const BankFile read = readBankFile(bank.outBytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.documents.size(), 2);
    QCOMPARE(read.documents.at(0).value(QStringLiteral("Номер")), QStringLiteral("3"));
    QCOMPARE(read.documents.at(0).value(QStringLiteral("Сумма")), QStringLiteral("3.00"));
    QCOMPARE(read.documents.at(0).value(QStringLiteral("Получатель")), QStringLiteral("ТОВ \"Світанок\"; філія"));
    // The value itself holds '=', so a line is divided at its first '=' alone.
    QCOMPARE(read.documents.at(0).value(QStringLiteral("ПолучательБанк")), QStringLiteral("Банк=2"));
    QCOMPARE(read.documents.at(1).value(QStringLiteral("Номер")), QStringLiteral("1"));
    // These letters belong to the Ukrainian alphabet and not to the Russian one, so a wrong choice
    // of encoding would lose them.
    QCOMPARE(read.documents.at(1).value(QStringLiteral("НазначениеПлатежа")), QStringLiteral("Оплата ґ є і ї № 1"));

    const QString file = m_home->filePath(QStringLiteral("journal.csv"));
    const Run csv = onOffice({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv"),
                              QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), file});
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    const QString error = readCsv(written.readAll(), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A heading and three orders, so row 2 is order 2.
    QCOMPARE(rows.size(), 4);
    // In the table the sum has a decimal comma: 2.00 is written as 2,00. The payee's quotation
    // marks and ';' come back as part of one field.
    QCOMPARE(rows.at(2), (QStringList{QStringLiteral("2"), QStringLiteral("05.03.2026"), QStringLiteral("32855961"),
                                      QStringLiteral("1759013776"), QStringLiteral("ТОВ \"Світанок\"; філія"),
                                      QStringLiteral("UA973052994369564079521919193"), QStringLiteral("2,00"),
                                      QStringLiteral("Оплата ґ є і ї № 2"), QString(), QString()}));
}

// An order a bank would refuse keeps the whole file from being written: an
// earlier file stays as it was, and the refused orders are named with why.
void TestPlatizhkaDb::exportRefusesAndWritesNothing()
{
    USE_BACKEND();
    const QString payee = QStringLiteral("Одержувач:1759013776:32855961:Банк:305299:UA973052994369564079521919193:с");
    // This order has nothing wrong with it and is held back below because of its neighbour.
    saveOrder(QStringLiteral("2026:1"),
              QStringLiteral("05.03.2026:Платник:32855961:Банк:322313:UA213223130000026007233566001:1.00"), payee,
              QStringLiteral("Оплата::"));
    // Three faults in one order: the payer's code ends in 2 where the check digit is 1, and the
    // sum and the purpose are empty.
    saveOrder(QStringLiteral("2026:2"),
              QStringLiteral("05.03.2026:Платник:32855962:Банк:322313:UA213223130000026007233566001:"), payee,
              QStringLiteral("::"));
    const QString file = m_home->filePath(QStringLiteral("1c_to_kl.txt"));
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    const QStringList start{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("1c"),
                            QStringLiteral("--year")};
    const Run refused = onOffice(start + QStringList{QStringLiteral("2026"), QStringLiteral("--out"), file});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.out, QString());
    const QStringList lines = refused.err.split(u'\n', Qt::SkipEmptyParts);
    // A heading with the count, one line for the refused order, and the advice. The good order 1
    // is not mentioned.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Файл не записано: банк не прийме доручень (1):"));
    // All the faults of an order stand on its one line, divided by "; ".
    QVERIFY2(
        lines.at(1).startsWith(QStringLiteral("№ 2: порожня сума; порожнє призначення платежу; код платника — ЄДРПОУ")),
        qPrintable(lines.at(1)));
    // The way out is said last.
    QCOMPARE(lines.at(2), QStringLiteral("Щоб записати решту, назвіть потрібні доручення: --numbers 1,3,..."));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
    // No partly written file may be left beside the earlier one.
    QCOMPARE(QDir(m_home->path()).entryList({QStringLiteral("1c_to_kl*")}, QDir::Files),
             QStringList{QStringLiteral("1c_to_kl.txt")});

    // The good order alone goes.
    const Run one =
        onOffice(start + QStringList{QStringLiteral("2026"), QStringLiteral("--numbers"), QStringLiteral("1")});
    QVERIFY2(one.exitCode == 0, qPrintable(one.err));
    QCOMPARE(readBankFile(one.outBytes).documents.size(), 1);

    // Order 1 could be exported, but 7 does not exist, so the whole request is refused and the
    // message names the missing one.
    const Run unknown =
        onOffice(start + QStringList{QStringLiteral("2026"), QStringLiteral("--numbers"), QStringLiteral("1,7")});
    QCOMPARE(unknown.exitCode, 1);
    QCOMPARE(unknown.err, QStringLiteral("Доручення № 7 за 2026 рік немає.\n"));
    // A year without orders is an error and does not give an empty file.
    const Run none = onOffice(start + QStringList{QStringLiteral("2025")});
    QCOMPARE(none.exitCode, 1);
    QCOMPARE(none.err, QStringLiteral("За 2025 рік не записано жодного доручення.\n"));
    QCOMPARE(none.outBytes, QByteArray());
}

// Orders already in a bank file are refused, named with when and where they
// went, unless --again; a CSV table does not count; a refused export writes
// and records nothing.
void TestPlatizhkaDb::exportRefusesOrdersExportedBeforeUnlessAgain()
{
    USE_BACKEND();
    const QString payee = QStringLiteral("Одержувач:1759013776:32855961:Банк:305299:UA973052994369564079521919193:с");
    for (const char *number : {"1", "2"})
        saveOrder(QStringLiteral("2026:") + QString::fromUtf8(number),
                  QStringLiteral("05.03.2026:Платник:32855961:Банк:322313:UA213223130000026007233566001:1.00"), payee,
                  QStringLiteral("Оплата::"));
    const QString first = m_home->filePath(QStringLiteral("first.txt"));
    const QString second = m_home->filePath(QStringLiteral("second.txt"));
    // Exports the orders of 2026 to a file; the last argument adds options such as the numbers or
    // --again.
    const auto exportTo = [this](const QString &format, const QString &file, const QStringList &more = {}) {
        return onOffice(QStringList{QStringLiteral("export"), QStringLiteral("--format"), format,
                                    QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), file}
                        + more);
    };
    // Order 1 alone goes to the bank; order 2 has not been exported yet.
    const Run once = exportTo(QStringLiteral("1c"), first, {QStringLiteral("--numbers"), QStringLiteral("1")});
    QVERIFY2(once.exitCode == 0, qPrintable(once.err));

    // Without numbers the export covers both orders. Order 1 has been out before, and that holds
    // order 2 back as well.
    const Run twice = exportTo(QStringLiteral("1c"), second);
    QCOMPARE(twice.exitCode, 1);
    QVERIFY(!QFile::exists(second));
    const QStringList lines = twice.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Файл не записано: ці доручення вже вивантажено (1); щоб вивантажити ще "
                                         "раз, додайте --again:"));
    // The time of the export cannot be known in advance, so its form is matched instead. The path
    // is escaped because its dots and other signs would act as part of the pattern.
    QVERIFY2(QRegularExpression(QStringLiteral("^№ 1 — \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d, 1c, ")
                                + QRegularExpression::escape(first) + u'$')
                 .match(lines.at(1))
                 .hasMatch(),
             qPrintable(lines.at(1)));

    // A table for a spreadsheet is no export to the bank.
    const Run table = exportTo(QStringLiteral("csv"), m_home->filePath(QStringLiteral("t.csv")));
    QVERIFY2(table.exitCode == 0, qPrintable(table.err));

    // This writes both orders to the second file and records it, so order 2 has now been exported
    // once and order 1 twice.
    const Run again = exportTo(QStringLiteral("1c"), second, {QStringLiteral("--again")});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY(QFile::exists(second));
    // Both are exported now: a third time is refused again, naming the latest.
    const Run third = exportTo(QStringLiteral("1c"), first);
    // The count in brackets is 2, for both orders. Order 1 has been in each of the files, but its
    // latest export is the one named, so the first file's path must not appear.
    QCOMPARE(third.exitCode, 1);
    QVERIFY2(third.err.contains(QStringLiteral("(2)")) && third.err.contains(second), qPrintable(third.err));
    QVERIFY2(!third.err.contains(first), qPrintable(third.err));
}

// Every save, removal, print and export, in the order made, tab-separated;
// an order never stored is an error.
void TestPlatizhkaDb::historyListsEveryEvent()
{
    USE_BACKEND();
    const QString payer = QStringLiteral("05.03.2026:Платник:32855961:Банк:322313:UA213223130000026007233566001:1.00");
    const QString payee = QStringLiteral("Одержувач:1759013776:32855961:Банк:305299:UA973052994369564079521919193:с");
    saveOrder(QStringLiteral("2026:7"), payer, payee, QStringLiteral("Оплата::"));
    saveOrder(QStringLiteral("2026:8"), payer, payee, QStringLiteral("Оплата::"));
    const QString pdf = m_home->filePath(QStringLiteral("7.pdf"));
    const Run printed = onOffice({QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"),
                                  QStringLiteral("--number"), QStringLiteral("7"), QStringLiteral("--out"), pdf});
    QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
    // The file's name holds a tab, the character that divides the columns of the history.
    const QString bank = m_home->filePath(QStringLiteral("b\tank.txt"));
    const Run exported = onOffice({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("1c"),
                                   QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--numbers"),
                                   QStringLiteral("7"), QStringLiteral("--out"), bank});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    // Saving under a number already in use replaces the order but adds another event, so order 7
    // has two saves in its history.
    saveOrder(QStringLiteral("2026:7"), payer, payee, QStringLiteral("Оплата змінена::"));
    const Run removed =
        onOffice({QStringLiteral("exec"), QStringLiteral("$$DORK^TIVAN(.P0)"), QStringLiteral("2026:8")});
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.err));

    const Run seven = onOffice({QStringLiteral("history"), QStringLiteral("--year"), QStringLiteral("2026"),
                                QStringLiteral("--number"), QStringLiteral("7")});
    QVERIFY2(seven.exitCode == 0, qPrintable(seven.err));
    const QStringList lines = seven.out.split(u'\n', Qt::SkipEmptyParts);
    // Two saves, one print and one export. The events of order 8 must not be among them.
    QCOMPARE(lines.size(), 4);
    QStringList events;
    for (const QString &line : lines) {
        const QStringList columns = line.split(u'\t');
        // Five columns also on the line with the odd file name; an unescaped tab would make it
        // six.
        QCOMPARE(columns.size(), 5);
        QCOMPARE(columns.at(0), QStringLiteral("2026:7"));
        QVERIFY2(QDateTime::fromString(columns.at(1), Qt::ISODate).isValid(), qPrintable(columns.at(1)));
        QVERIFY(!columns.at(2).isEmpty());
        // The third column contains a bracket on the server and none on the embedded database, so
        // the expected answer follows the backend.
        QCOMPARE(columns.at(2).contains(u'('), m_postgres);
        // The event and its detail. A save has no detail, so it ends with the space put in here.
        events << columns.at(3) + u' ' + columns.at(4);
    }
    // The expected text has a backslash and t where the name has a real tab.
    QString escapedBank = bank;
    escapedBank.replace(u'\t', QStringLiteral("\\t"));
    QCOMPARE(events, (QStringList{QStringLiteral("saved "), QStringLiteral("printed pdf ") + pdf,
                                  QStringLiteral("exported 1c ") + escapedBank, QStringLiteral("saved ")}));

    // The year: both orders, the removal included, in the order made.
    const Run year = onOffice({QStringLiteral("history"), QStringLiteral("--year"), QStringLiteral("2026")});
    QVERIFY2(year.exitCode == 0, qPrintable(year.err));
    QStringList keys;
    // Keeps the key and the kind of event and leaves out the time and the third column, which
    // differ from run to run.
    for (const QString &line : year.out.split(u'\n', Qt::SkipEmptyParts))
        keys << line.section(u'\t', 0, 0) + u' ' + line.section(u'\t', 3, 3);
    // Order 8 is gone from the journal, but its save and its removal stay in the history. Both
    // orders' events are mixed by time, not grouped by number.
    QCOMPARE(keys, (QStringList{QStringLiteral("2026:7 saved"), QStringLiteral("2026:8 saved"),
                                QStringLiteral("2026:7 printed"), QStringLiteral("2026:7 exported"),
                                QStringLiteral("2026:7 saved"), QStringLiteral("2026:8 deleted")}));

    // Order 9 was never stored, which is not the same as removed: it has no history at all, and
    // that is an error.
    const Run never = onOffice({QStringLiteral("history"), QStringLiteral("--year"), QStringLiteral("2026"),
                                QStringLiteral("--number"), QStringLiteral("9")});
    QCOMPARE(never.exitCode, 1);
    QCOMPARE(never.out, QString());
    QCOMPARE(never.err, QStringLiteral("Доручення № 9 за 2026 рік ніколи не записувалося.\n"));
    const Run noYear = onOffice({QStringLiteral("history"), QStringLiteral("--year"), QStringLiteral("2030")});
    QCOMPARE(noYear.exitCode, 1);
}

void TestPlatizhkaDb::movingAnOfficeFromSqliteToPostgresql()
{
    // This test has no backend column, since it needs both databases at once, so it looks for the
    // server by itself.
    if (postgresUrl().isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("PLATIZHKA_TEST_PG_URL is not set: no PostgreSQL server to test against");
        QSKIP("PLATIZHKA_TEST_PG_URL is not set: no PostgreSQL server to test against");
    }
    // The embedded office is spelled out in full because usePostgres() replaces m_url further
    // down, and this side has to stay reachable afterwards.
    const QStringList embedded{QStringLiteral("--server"), QStringLiteral("sqlite:") + m_home->path(),
                               QStringLiteral("--namespace"), QStringLiteral("VUZ")};
    QCOMPARE(db(embedded + QStringList{QStringLiteral("demo")}).exitCode, 0);
    // Letters, dashes and quotation marks beyond ASCII, and an emoji that takes two UTF-16 units
    // and four bytes in UTF-8, have to come through both databases and the file unchanged.
    const QString odd = QStringLiteral("ТОВ «Ґудзик» — \"лапки\", ї, €, 😀");
    QCOMPARE(db(embedded
                + QStringList{QStringLiteral("exec"), QStringLiteral("$$ODR^TIVAN(.P0)"),
                              QStringLiteral("00123:") + odd + QStringLiteral(":Банк:300465:UA01")})
                 .out,
             QStringLiteral("1\n"));
    // The order's number ends in a Cyrillic letter, so it is not a number, and its payee part is
    // empty.
    QCOMPARE(db(embedded
                + QStringList{QStringLiteral("exec"), QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"),
                              QStringLiteral("2025:1а"), odd, QString(), odd + QStringLiteral("::")})
                 .exitCode,
             0);
    const QString file = m_home->filePath(QStringLiteral("VUZ.jsonl"));
    QCOMPARE(db(embedded + QStringList{QStringLiteral("dump"), file}).exitCode, 0);

    // From here onOffice() means the schema on the server, while the embedded office is reached
    // through the list above.
    usePostgres();
    const Run load = onOffice({QStringLiteral("load"), file});
    QVERIFY2(load.exitCode == 0, qPrintable(load.err));

    // The lists, on both sides (every record is compared through the dump below).
    const auto everything = [this](const QStringList &where) {
        const auto walk = [&](const char *variant, const QString &line, const QString &start = QString()) {
            QStringList arguments =
                where + QStringList{QStringLiteral("walk"), QStringLiteral("--variant"), QLatin1String(variant), line};
            // A null start leaves the argument out; an empty one would be passed on.
            if (!start.isNull())
                arguments << start;
            return db(arguments).lines();
        };
        QStringList all = walk("d", QStringLiteral("$$PLRSP^TIVAN(.P0)"))
                          + walk("a", QStringLiteral("$$ODRSP^TIVAN(.P0)"))
                          + walk("b", QStringLiteral("$$ODWSPK^TIVAN(.P0)"), QStringLiteral("00123:"));
        // The years come from the office itself, so the whole journal is covered, the year of the
        // odd order included.
        for (const QString &year : walk("a", QStringLiteral("$$DOWR^TIVAN(.P0)"))) {
            all << year << walk("b", QStringLiteral("$$DOWN^TIVAN(.P0)"), year + u':')
                << walk("b", QStringLiteral("$$PRNSUM^TIVAN(.P0)"), year + u':')
                << walk("c", QStringLiteral("$$DOWEND^TIVAN(.P0)"), year + u':');
        }
        all << db(where
                  + QStringList{QStringLiteral("exec"), QStringLiteral("$$DOWSPPR^TIVAN(.P0)"),
                                QStringLiteral("2025:1а")})
                   .out;
        return all;
    };
    const QStringList before = everything(embedded);
    // Makes sure that the odd texts are in the comparison at all; two empty lists would be equal
    // too. The exec output was added whole, hence the newline at the end.
    QVERIFY(before.contains(odd + QStringLiteral("::\n")));
    QVERIFY(before.contains(QStringLiteral("2025:1а")));
    QCOMPARE(everything(in(m_office)), before);
    // And the copy of the copy is the copy, line for line.
    QCOMPARE(onOffice({QStringLiteral("dump")}).out.toUtf8(), [&] {
        QFile copy(file);
        copy.open(QIODevice::ReadOnly);
        return copy.readAll();
    }());
}

void TestPlatizhkaDb::urlFromTheSettingsFileElseTheEmbeddedDefault()
{
    // db() is called without in(), so neither a server nor a namespace is given and the tool has
    // to find both by itself. The folder is the one that startDb() set for data, and the namespace
    // in the file's name is VUZ.
    const Run byDefault = db({QStringLiteral("init")});
    QCOMPARE(byDefault.exitCode, 0);
    QVERIFY2(byDefault.out.contains(m_home->filePath(QStringLiteral("data/Platizhka/platizhka/VUZ.sqlite"))),
             qPrintable(byDefault.out));

    QDir().mkpath(m_home->filePath(QStringLiteral("config/Platizhka")));
    QFile ini(m_home->filePath(QStringLiteral("config/Platizhka/platizhka.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The settings give a folder and a namespace, and the two together make the expected path:
    // set/Office.sqlite.
    ini.write("[server]\nurl=sqlite:" + m_home->filePath(QStringLiteral("set")).toUtf8() + "\nnamespace=Office\n");
    ini.close();
    const Run fromSettings = db({QStringLiteral("init")});
    QCOMPARE(fromSettings.exitCode, 0);
    QVERIFY2(fromSettings.out.contains(m_home->filePath(QStringLiteral("set/Office.sqlite"))),
             qPrintable(fromSettings.out));
}

void TestPlatizhkaDb::wrongUse()
{
    // No command, an unknown one, missing or surplus arguments, a variant that does not exist, and
    // an option the command does not have: all are wrong use, with exit code 2 and the usage text.
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("frobnicate")}, QStringList{QStringLiteral("exec")},
          QStringList{QStringLiteral("walk"), QStringLiteral("$$PLRSP^TIVAN(.P0)")},
          QStringList{QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("e"), QStringLiteral("x")},
          QStringList{QStringLiteral("banks")}, QStringList{QStringLiteral("banks"), QStringLiteral("list.json")},
          QStringList{QStringLiteral("check"), QStringLiteral("2026")},
          QStringList{QStringLiteral("check"), QStringLiteral("--year")},
          QStringList{QStringLiteral("demo"), QStringLiteral("--year"), QStringLiteral("2026")}}) {
        const Run run = onOffice(arguments);
        QVERIFY2(run.exitCode == 2, qPrintable(arguments.join(u' ')));
        QVERIFY(run.err.contains(QStringLiteral("Використання")));
    }
}

// The year's orders, one a page in the order of their numbers, each page
// holding every field of its stored order and its payer's signers, all read
// back through the same server lines.
void TestPlatizhkaDb::pdfOfAYear()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    // The file's name has a space and Ukrainian letters in it, which the tool has to take as
    // given.
    const QString file = m_home->filePath(QStringLiteral("Платіжні 2026.pdf"));
    const Run run = onOffice(
        {QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QStringList keys = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                       QStringLiteral("$$DOWN^TIVAN(.P0)"), QStringLiteral("2026:")})
                                 .lines();
    QVERIFY(keys.size() > 1);
    QString error;
    // One page for each order, which also lets the loop below match page and key by position.
    QCOMPARE(pdftest::pages(file, &error), int(keys.size()));
    // The institution's details have seven fields; the head is at position 1 and the chief
    // accountant at 3. The count is checked because the loop reads by position.
    const QStringList institution =
        onOffice({QStringLiteral("exec"), QStringLiteral("$$USW^TIVAN(.P0)"), QStringLiteral("")})
            .out.trimmed()
            .split(u':');
    QVERIFY(institution.size() == 7);
    for (int page = 1; page <= keys.size(); ++page) {
        const QString &key = keys.at(page - 1);
        const QString text = pdftest::text(file, page, &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        const QString squeezed = pdftest::squeezed(text);
        // Both sides go through squeezed() before they are compared, since text read back from a
        // page need not have the spacing it was written with.
        QVERIFY2(squeezed.contains(pdftest::squeezed(QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ № ") + key.section(u':', 1))),
                 qPrintable(text));
        QStringList fields;
        // Collects the fields of all three parts of the order. Empty ones stay in the list, so
        // that the payer's code is at position 2; as an empty text they are found on any page.
        for (const char *line : {"$$DOWSPPL^TIVAN(.P0)", "$$DOWSPOD^TIVAN(.P0)", "$$DOWSPPR^TIVAN(.P0)"}) {
            const Run part = onOffice({QStringLiteral("exec"), QLatin1String(line), key});
            QCOMPARE(part.exitCode, 0);
            fields << part.out.chopped(1).split(u':');
        }
        // Signed by the payer's own head and chief accountant where it has them.
        const QStringList own = onOffice({QStringLiteral("exec"), QStringLiteral("$$PLWPS^TIVAN(.P0)"), fields.at(2)})
                                    .out.chopped(1)
                                    .split(u':');
        // Each signature is chosen on its own, so a payer may sign with its own head and the
        // institution's accountant. value() gives an empty text when the payer has no signers
        // stored, and that falls back as well.
        fields << (own.value(1).isEmpty() ? institution.at(1) : own.value(1))
               << (own.value(2).isEmpty() ? institution.at(3) : own.value(2));
        for (const QString &field : fields) {
            // A sum is printed as people read it ("19 874,05").
            const auto amount = record::Amount::parse(field);
            // Only a field with a '.' that reads as an amount is looked for in its printed form. A
            // code such as 43950119 could be read as an amount too, but it has no '.', so it is
            // looked for as stored.
            const QString printed = amount && field.contains(u'.') ? amount->display() : field;
            QVERIFY2(squeezed.contains(pdftest::squeezed(printed)), qPrintable(key + u' ' + field + u'\n' + text));
        }
    }
}

void TestPlatizhkaDb::pdfOfOneOrderInTwoCopies()
{
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const QString file = m_home->filePath(QStringLiteral("one.pdf"));
    const Run run =
        onOffice({QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--number"),
                  QStringLiteral("12"), QStringLiteral("--two-copies"), QStringLiteral("--out"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Both copies share a single sheet.
    QCOMPARE(pdftest::pages(file), 1);
    const QString payee =
        onOffice({QStringLiteral("exec"), QStringLiteral("$$DOWSPOD^TIVAN(.P0)"), QStringLiteral("2025:12")})
            .out.section(u':', 0, 0);
    const QString page = pdftest::squeezed(pdftest::text(file));
    // The title and the payee are found twice on that sheet, so the copies are both complete in
    // these places and not one order spread over the page.
    QCOMPARE(page.count(pdftest::squeezed(QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ № 12"))), 2);
    QCOMPARE(page.count(pdftest::squeezed(payee)), 2);
}

// Each order is signed by its payer's own head and chief accountant where
// the payer directory names them, each signature on its own, and by the
// institution's otherwise.
void TestPlatizhkaDb::pdfSignsAsEachPayerSigns()
{
    USE_BACKEND();
    const auto exec = [this](const QStringList &arguments) {
        const Run run = onOffice(QStringList{QStringLiteral("exec")} + arguments);
        // A result of 0 is taken as a refusal, even though the tool itself ended well.
        QVERIFY2(run.exitCode == 0 && run.out != QStringLiteral("0\n"), qPrintable(arguments.join(u' ') + run.err));
    };
    exec({QStringLiteral("D USR^TIVAN(.P0)"), QStringLiteral("Установа:Савчук Олена Миколаївна:2934801560:Гнатюк "
                                                             "Тетяна Петрівна:3017205846:UA01:43950119")});
    // Three kinds of payer: one with both signers, one with a head alone, and one with none.
    const QString both = QStringLiteral("32855961"), headOnly = QStringLiteral("02141561"),
                  none = QStringLiteral("43950119");
    for (const QString &code : {both, headOnly, none})
        exec({QStringLiteral("$$PLR^TIVAN(.P0)"), code + QStringLiteral(":Школа:ДКСУ:899998:")});
    exec({QStringLiteral("$$PLRPS^TIVAN(.P0)"),
          both + QStringLiteral(":Іваненко Іван Іванович:Петренко Ольга Василівна")});
    exec({QStringLiteral("$$PLRPS^TIVAN(.P0)"), headOnly + QStringLiteral(":Коваль Ганна Петрівна:")});
    // The first payer comes again on the last page, after pages signed by others, so a name
    // carried over from the page before would show.
    const QStringList payers{both, headOnly, none, both};
    for (int number = 1; number <= payers.size(); ++number) {
        saveOrder(QStringLiteral("2026:%1").arg(number),
                  QStringLiteral("05.01.2026:Школа:%1:ДКСУ:899998:UA01:10.00").arg(payers.at(number - 1)),
                  QStringLiteral("ТОВ:1759013776::Банк:300465:UA02:десять"), QStringLiteral("Оплата::"));
    }
    const QString file = m_home->filePath(QStringLiteral("signed.pdf"));
    const Run run = onOffice(
        {QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QStringList names{QStringLiteral("Іваненко Іван Іванович"), QStringLiteral("Петренко Ольга Василівна"),
                            QStringLiteral("Коваль Ганна Петрівна"), QStringLiteral("Савчук Олена Миколаївна"),
                            QStringLiteral("Гнатюк Тетяна Петрівна")};
    // The signers expected on each page, as places in the list of names. Page 2 has the payer's
    // own head and the institution's accountant; page 3 has both from the institution.
    const QList<QStringList> signers{
        {names.at(0), names.at(1)}, {names.at(2), names.at(4)}, {names.at(3), names.at(4)}, {names.at(0), names.at(1)}};
    QString error;
    QCOMPARE(pdftest::pages(file, &error), int(signers.size()));
    for (int page = 1; page <= signers.size(); ++page) {
        const QString text = pdftest::text(file, page, &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        const QString squeezed = pdftest::squeezed(text);
        for (const QString &name : names) {
            // Compares two yes-or-no answers: an expected name has to be on the page and any other
            // name must not be. A page that printed all five would fail.
            QVERIFY2(squeezed.contains(pdftest::squeezed(name)) == signers.at(page - 1).contains(name),
                     qPrintable(QStringLiteral("page %1, %2:\n").arg(page).arg(name) + text));
        }
    }
}

// Orders with texts that the form cannot hold whole even at its least size
// are written all the same, cut with "…", and named on standard error with
// those fields; the orders that fit are not named.
void TestPlatizhkaDb::pdfNamesOrdersWithCutTexts()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    // Seventeen characters taken 600 times make 10,200, far more than the form has room for at any
    // readable size.
    const QString longText = QStringLiteral("Оплата за ремонт ").repeated(600);
    // Order 90 is too long in two fields, the payer's name and the purpose, and the message has to
    // name both. Order 91 is too long in the payee's bank.
    saveOrder(QStringLiteral("2026:90"),
              QStringLiteral("01.02.2026:%1:02141567:ДКСУ:820172:UA213052990000026007233566001:5.00").arg(longText),
              QStringLiteral("Отримувач:39588280:02141567:Банк:300465:UA903004650000026001234567890:П'ять гривень"),
              longText + QStringLiteral("::"));
    saveOrder(QStringLiteral("2026:91"),
              QStringLiteral("01.02.2026:Платник:02141567:ДКСУ:820172:UA213052990000026007233566001:5.00"),
              QStringLiteral("Отримувач:39588280:02141567:%1:300465:UA903004650000026001234567890:П'ять гривень")
                  .arg(longText),
              QStringLiteral("Мета::"));
    const QString file = m_home->filePath(QStringLiteral("year.pdf"));
    const Run year = onOffice(
        {QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), file});
    // Cut texts are a remark and not a failure: the file is written and the exit code is 0.
    QCOMPARE(year.exitCode, 0);
    // (Qt may warn on standard error too.)
    const auto named = [](const Run &run) {
        // Keeps the lines that begin with the tool's own wording.
        return run.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^Платіжна інструкція")));
    };
    QCOMPARE(named(year),
             QStringList({QStringLiteral("Платіжна інструкція № 90 за 2026 рік: не вмістилося на бланку й обрізано "
                                         "(«…»): назва платника, призначення платежу."),
                          QStringLiteral("Платіжна інструкція № 91 за 2026 рік: не вмістилося на бланку й обрізано "
                                         "(«…»): банк отримувача.")}));
    const QStringList keys = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                       QStringLiteral("$$DOWN^TIVAN(.P0)"), QStringLiteral("2026:")})
                                 .lines();
    QCOMPARE(pdftest::pages(file), int(keys.size()));
    // The last page is order 91, the highest number. It shows the beginning of the long text and
    // the sign that it was cut.
    const QString last = pdftest::text(file, int(keys.size()));
    QVERIFY2(last.contains(QStringLiteral("Оплата за ремонт")) && last.contains(QChar(0x2026)), qPrintable(last));

    const Run one = onOffice({QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"),
                              QStringLiteral("--number"), QStringLiteral("90"), QStringLiteral("--out"), file});
    QCOMPARE(one.exitCode, 0);
    // For a single order the message is the same as its line for the whole year, and order 91 is
    // not mentioned. The file of the year has been replaced by one page.
    QCOMPARE(named(one), named(year).mid(0, 1));
    QCOMPARE(pdftest::pages(file), 1);
}

// An order a bank would refuse is printed all the same and named with why;
// --strict writes nothing then (and leaves an earlier file as it was).
void TestPlatizhkaDb::pdfNamesOrdersABankWouldRefuse()
{
    USE_BACKEND();
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    // Code, bank, bank code and account. With the colon added below and nothing after it the sum
    // is empty; the purpose is empty too, so the order has two faults.
    const QString party = QStringLiteral("32855961:%1:322313:UA213223130000026007233566001");
    saveOrder(QStringLiteral("2026:92"), QStringLiteral("01.02.2026:Платник:") + party.arg(u"ДКСУ"_qs) + u":"_qs,
              QStringLiteral("Отримувач:32855961:32855961:Банк:322313:UA213223130000026007233566001:"),
              QStringLiteral("::"));
    const auto refused = [](const Run &run) {
        return run.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^Банк не прийме")));
    };
    const QString named = u"Банк не прийме платіжної інструкції № 92 за 2026 рік: порожня сума; порожнє призначення "
                          u"платежу."_qs;
    const QString file = m_home->filePath(QStringLiteral("year.pdf"));
    const QStringList year{QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"),
                           QStringLiteral("--out"), file};
    const Run all = onOffice(year);
    QVERIFY2(all.exitCode == 0, qPrintable(all.err));
    // The demo's orders raise no such line, so order 92 is the one order named.
    QCOMPARE(refused(all), QStringList{named});
    // Kept to compare with after the strict run, which aims at the same file.
    const int pages = pdftest::pages(file);
    QVERIFY(pages > 1);

    const Run strict = onOffice(year + QStringList{QStringLiteral("--strict")});
    QCOMPARE(strict.exitCode, 1);
    QCOMPARE(refused(strict), QStringList{named});
    QVERIFY2(strict.err.contains(u"PDF не записано (--strict): банк не прийме доручень (1)."_qs),
             qPrintable(strict.err));
    // Still as many pages as before, so the refused run did not replace the file.
    QCOMPARE(pdftest::pages(file), pages);
    // A file that did not exist yet: the refused run must not create it, not even empty.
    const QString other = m_home->filePath(QStringLiteral("strict.pdf"));
    QCOMPARE(
        onOffice({QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--number"),
                  QStringLiteral("92"), QStringLiteral("--strict"), QStringLiteral("--out"), other})
            .exitCode,
        1);
    QVERIFY(!QFile::exists(other));
    // Only the orders asked for are named: another one goes through strictly.
    const QString first = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                    QStringLiteral("$$DOWN^TIVAN(.P0)"), QStringLiteral("2026:")})
                              .lines()
                              .value(0)
                              .section(u':', 1);
    const Run one =
        onOffice({QStringLiteral("pdf"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--number"),
                  first, QStringLiteral("--strict"), QStringLiteral("--out"), other});
    QVERIFY2(one.exitCode == 0, qPrintable(one.err));
    // Order 92 is still in the journal, but it was not asked for, so it is not named and does not
    // hold this one back.
    QCOMPARE(refused(one), QStringList());
    QCOMPARE(pdftest::pages(other), 1);
}

void TestPlatizhkaDb::pdfFailures_data()
{
    QTest::addColumn<QStringList>("arguments"); // "OUT" stands for the file asked for
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named"); // what the message must name
    // Turns a list of plain literals into a QStringList, to keep the rows short.
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *a : list)
            result << QString::fromUtf8(a);
        return result;
    };
    // The exit code divides the rows: 1 where the request was understood but could not be carried
    // out, 2 where the arguments themselves are wrong.
    QTest::newRow("a year without orders") << args({"--year", "1999", "--out", "OUT"}) << 1 << QStringLiteral("1999");
    QTest::newRow("a number not stored") << args({"--year", "2026", "--number", "77", "--out", "OUT"}) << 1
                                         << QStringLiteral("77");
    // The word BLOCKER is replaced by the path of an ordinary file, so the target would have to
    // lie inside a file, and the message has to give the whole path.
    QTest::newRow("a folder that cannot be")
        << args({"--year", "2026", "--out", "BLOCKER/x.pdf"}) << 1 << QStringLiteral("BLOCKER/x.pdf");
    QTest::newRow("no file") << args({"--year", "2026"}) << 2 << QStringLiteral("--out");
    QTest::newRow("no year") << args({"--out", "OUT"}) << 2 << QStringLiteral("--year");
    QTest::newRow("an unknown option") << args({"--year", "2026", "--copies", "2", "--out", "OUT"}) << 2
                                       << QStringLiteral("--copies");
    QTest::newRow("a stray argument") << args({"--year", "2026", "--out", "OUT", "more"}) << 2
                                      << QStringLiteral("more");
}

void TestPlatizhkaDb::pdfFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    // With the demo in place 2026 has orders, so a row fails for the reason it names and not for
    // an empty journal.
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const QString out = m_home->filePath(QStringLiteral("out.pdf"));
    // A folder that cannot exist: its parent is a file (root may write anywhere else).
    const QString blocker = m_home->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Replaces the word within each argument, so BLOCKER/x.pdf becomes a full path with x.pdf
    // after it. The expected message is treated in the same way below.
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    arguments.replaceInStrings(QStringLiteral("BLOCKER"), blocker);
    named.replace(QStringLiteral("BLOCKER"), blocker);

    const Run run = onOffice(QStringList{QStringLiteral("pdf")} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // None of the failures may leave a file behind, whatever the exit code.
    QVERIFY(!QFile::exists(out));
}

void TestPlatizhkaDb::wrongUseSaysWhy_data()
{
    // Each row pairs arguments with the exact first line of the message. An option may be written
    // with its value after a space or after '=', and the rows use both forms.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    QTest::newRow("no server after --server")
        << QStringList{QStringLiteral("--server")} << QStringLiteral("Після --server потрібне значення (URL).");
    QTest::newRow("unknown program option") << QStringList{QStringLiteral("--frob"), QStringLiteral("init")}
                                            << QStringLiteral("Невідомий параметр «--frob».");
    QTest::newRow("unknown command option") << QStringList{QStringLiteral("dump"), QStringLiteral("--frob")}
                                            << QStringLiteral("Невідомий параметр «--frob» команди dump.");
    QTest::newRow("a value to a switch") << QStringList{QStringLiteral("load"), QStringLiteral("--replace=yes")}
                                         << QStringLiteral("Параметр --replace не має значення.");
    QTest::newRow("no variant after --variant") << QStringList{QStringLiteral("walk"), QStringLiteral("--variant")}
                                                << QStringLiteral("Після --variant потрібне значення (a|b|c|d).");
    QTest::newRow("a file to init") << QStringList{QStringLiteral("init"), QStringLiteral("x")}
                                    << QStringLiteral("Команда init не має параметрів.");
    QTest::newRow("two files to dump") << QStringList{QStringLiteral("dump"), QStringLiteral("a"), QStringLiteral("b")}
                                       << QStringLiteral("dump: щонайбільше один файл.");
    QTest::newRow("budget accounts without import")
        << QStringList{QStringLiteral("budget-accounts"), QStringLiteral("a.csv")}
        << QStringLiteral("budget-accounts: потрібно «budget-accounts [--year РІК] import ФАЙЛ».");
    QTest::newRow("budget accounts of a two-digit year")
        << QStringList{QStringLiteral("budget-accounts"), QStringLiteral("--year=26"), QStringLiteral("import"),
                       QStringLiteral("a.csv")}
        << QStringLiteral("budget-accounts: рік «26» — не чотири цифри.");
    const QStringList year{QStringLiteral("--year"), QStringLiteral("2026")};
    QTest::newRow("export without a format")
        << QStringList{QStringLiteral("export")} + year << QStringLiteral("export: потрібен --format 1c або csv.");
    QTest::newRow("export to an unknown format")
        << QStringList{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("xml")} + year
        << QStringLiteral("export: потрібен --format 1c або csv.");
    QTest::newRow("history without a year")
        << QStringList{QStringLiteral("history")} << QStringLiteral("history: потрібен --year РІК.");
    // The option is there but its value is empty, which is not the same as leaving it out: without
    // it the history covers the whole year.
    QTest::newRow("history without a number")
        << QStringList{QStringLiteral("history"), QStringLiteral("--number=")} + year
        << QStringLiteral("history: після --number потрібен номер.");
    QTest::newRow("check of a year that is not one")
        << QStringList{QStringLiteral("check"), QStringLiteral("--year"), QStringLiteral("abc")}
        << QStringLiteral("check: --year «abc» — не рік (лише цифри, наприклад 2026).");
    QTest::newRow("export without a year") << QStringList{QStringLiteral("export"), QStringLiteral("--format=1c")}
                                           << QStringLiteral("export: потрібен --year РІК.");
    // The two commas leave an empty number between 1 and 2. It is refused and not passed over.
    QTest::newRow("export of an empty number")
        << QStringList{QStringLiteral("export"), QStringLiteral("--format=csv"), QStringLiteral("--numbers=1,,2")}
               + year
        << QStringLiteral("export: --numbers — номери через кому, без порожніх.");
    QTest::newRow("export with a file given plainly")
        << QStringList{QStringLiteral("export"), QStringLiteral("--format=csv")} + year
               + QStringList{QStringLiteral("f.csv")}
        << QStringLiteral("Команда export не має параметрів.");
}

// Wrong use changes nothing: the message says why, the command's usage follows.
void TestPlatizhkaDb::wrongUseSaysWhy()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    const Run run = onOffice(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // The whole first line is compared, so the reason stands alone on it; the usage begins on the
    // second.
    QCOMPARE(run.err.section(u'\n', 0, 0), why);
    QVERIFY2(run.err.section(u'\n', 1, 1).startsWith(QStringLiteral("Використання: platizhka-db")),
             qPrintable(run.err));
    // The arguments are judged before the database is opened, so not even an empty file has been
    // created.
    QVERIFY(!QFileInfo::exists(m_home->filePath(m_office + QStringLiteral(".sqlite"))));
}

void TestPlatizhkaDb::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The first text is how the help has to begin; the others may stand anywhere in it.
    QTest::addColumn<QStringList>("says");
    // The part of the usage line that all commands share, with the program's own options before
    // the command's name.
    const QString start = QStringLiteral("Використання: platizhka-db [--server URL] [--namespace ПРОСТІР] ");
    QTest::newRow("program") << QStringList{QStringLiteral(
        "--help")} << QStringList{start + QStringLiteral("КОМАНДА"),  QStringLiteral("\n  init "),
                                  QStringLiteral("\n  exec [--p0] "), QStringLiteral("\n  walk --variant "),
                                  QStringLiteral("\n  dump "),        QStringLiteral("\n  load [--replace] "),
                                  QStringLiteral("\n  demo "),        QStringLiteral("\n  export --format 1c|csv ")};
    QTest::newRow("exec") << QStringList{QStringLiteral("exec"), QStringLiteral("--help")}
                          << QStringList{start + QStringLiteral("exec [--p0] РЯДОК [P0 [P1 P2 P3]]\n"),
                                         QStringLiteral("\n  --p0 ")};
    QTest::newRow("walk") << QStringList{QStringLiteral("walk"), QStringLiteral("--help")}
                          << QStringList{start + QStringLiteral("walk --variant a|b|c|d РЯДОК [ПОЧАТОК]\n"),
                                         QStringLiteral("\n  --variant a|b|c|d ")};
    QTest::newRow("load") << QStringList{QStringLiteral("load"), QStringLiteral("--help")}
                          << QStringList{start + QStringLiteral("load [--replace] [ФАЙЛ]\n"),
                                         QStringLiteral("\n  --replace ")};
    QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("--help")}
                            << QStringList{start
                                               + QStringLiteral("export --format 1c|csv --year РІК [--numbers N,M,...] "
                                                                "[--out ФАЙЛ] [--again]\n"),
                                           QStringLiteral("\n  --format 1c|csv "),
                                           QStringLiteral("\n  --numbers N,M,... ")};
    QTest::newRow("init") << QStringList{QStringLiteral("init"), QStringLiteral("--help")}
                          << QStringList{start + QStringLiteral("init\n")};
}

// Help goes to standard output and runs nothing: no database is created.
void TestPlatizhkaDb::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, says);
    const Run run = onOffice(arguments);
    QCOMPARE(run.exitCode, 0);
    // Help that was asked for is a result and not an error: exit code 0, and nothing on standard
    // error.
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith(says.first()), qPrintable(run.out));
    for (const QString &part : says)
        QVERIFY2(run.out.contains(part), qPrintable(part));
    QVERIFY(!QFileInfo::exists(m_home->filePath(m_office + QStringLiteral(".sqlite"))));

    // The version needs no database either, so it is asked for without the options that name one.
    // The expected number comes from the build.
    const Run version = db({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("platizhka-db " PLATIZHKA_VERSION "\n"));
}

// Only leading "--" arguments are options: a parameter such as "-5" is a parameter.
void TestPlatizhkaDb::positionalArgumentMayBeginWithADash()
{
    const Run run = onOffice(
        {QStringLiteral("exec"), QStringLiteral("--p0"), QStringLiteral("$$PLWSP^TIVAN(.P0)"), QStringLiteral("-5")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Nothing is stored under -5, so the result is an empty line; P0, printed after it, is still
    // -5.
    QCOMPARE(run.out, QStringLiteral("\n-5\n"));
    // After a bare "--" nothing is an option any more, so "--p0" is taken as the line to run. It
    // is refused as a line, with exit code 1 and the text quoted, and not as wrong use with 2.
    const Run afterEnd = onOffice({QStringLiteral("exec"), QStringLiteral("--"), QStringLiteral("--p0")});
    QCOMPARE(afterEnd.exitCode, 1);
    QVERIFY2(afterEnd.err.contains(QStringLiteral("«--p0»")), qPrintable(afterEnd.err));
}

// The test needs an event loop for its processes but no display: the tool does its work in
// processes of its own.
QTEST_GUILESS_MAIN(TestPlatizhkaDb)
#include "tst_platizhkadb.moc"
