// platizhka-db as the administrator runs it: a separate process, its output
// and its exit status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

} // namespace

class TestPlatizhkaDb : public QObject {
    Q_OBJECT

private slots:
    void init();
    void demoThenAmountInWords();
    void refusedLineFails();
    void walksPrintWhatTheCallerUses();
    void execSetsAndPrintsParameters();
    void dumpAndLoad();
    void urlFromTheSettingsFileElseTheEmbeddedDefault();
    void wrongUse();

private:
    Run db(const QStringList &arguments, const QByteArray &input = QByteArray());
    Run onOffice(const QStringList &arguments) { return db(QStringList{QStringLiteral("--server"), m_url} + arguments); }

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_url;
};

void TestPlatizhkaDb::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_url = QStringLiteral("sqlite:") + m_home->filePath(QStringLiteral("office.sqlite"));
}

// Runs the tool with its own settings and data folders inside the temporary home.
Run TestPlatizhkaDb::db(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PLATIZHKA_DB_PATH), arguments);
    Run run;
    if (!process.waitForStarted()) {
        run.err = process.errorString();
        return run;
    }
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestPlatizhkaDb::demoThenAmountInWords()
{
    const Run demo = onOffice({QStringLiteral("demo")});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    const Run ds = onOffice({QStringLiteral("exec"), QStringLiteral("$$DS^PRG(.P0)"), QStringLiteral("1234.56")});
    QCOMPARE(ds.exitCode, 0);
    QCOMPARE(ds.out, QStringLiteral("Одна тисяча двісті тридцять чотири гривні 56 копійок\n"));
    QCOMPARE(ds.err, QString());
    // A second demo would mix with the data: refused.
    const Run again = onOffice({QStringLiteral("demo")});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(!again.err.isEmpty());
}

void TestPlatizhkaDb::refusedLineFails()
{
    const QString line = QStringLiteral("K ^TIVAN");
    const Run run = onOffice({QStringLiteral("exec"), line});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(QStringLiteral("«") + line + QStringLiteral("»")), qPrintable(run.err));
    // A line that fails inside the routine as well: a save without a number.
    const Run save = onOffice({QStringLiteral("exec"), QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"),
                               QStringLiteral("2026:"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(save.exitCode, 1);
    QVERIFY2(save.err.contains(QStringLiteral("2026:")), qPrintable(save.err));
}

void TestPlatizhkaDb::walksPrintWhatTheCallerUses()
{
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const Run payers = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("d"),
                                 QStringLiteral("$$PLRSP^TIVAN(.P0)")});
    QCOMPARE(payers.exitCode, 0);
    QCOMPARE(payers.lines().size(), 12);
    // Whole numbers first, in numeric order; codes with a leading zero after them.
    QCOMPARE(payers.lines().first(), QStringLiteral("20405321"));
    QCOMPARE(payers.lines().last(), QStringLiteral("02141604"));
    QCOMPARE(onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("a"),
                       QStringLiteral("$$PLRSP^TIVAN(.P0)")})
                 .out,
             payers.out);

    const Run accounts = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("b"),
                                   QStringLiteral("$$PLWSPK^TIVAN(.P0)"), QStringLiteral("20405338:")});
    QCOMPARE(accounts.out, QStringLiteral("20405338:35412001002499\n20405338:35418001002499\n20405338:35426001002499\n"));

    // Variant (c) prints the ending record too.
    const Run history = onOffice({QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("c"),
                                  QStringLiteral("$$DOWSZPR^TIVAN(.P0)"), QStringLiteral("2025:")});
    QCOMPARE(history.exitCode, 0);
    const QStringList records = history.out.split(u'\n');
    QCOMPARE(records.size(), 13); // eleven entries, the ending record, and the empty text after the last newline
    QVERIFY2(records.at(0).startsWith(QStringLiteral("2025#1:1:    1 ")), qPrintable(records.at(0)));
    QCOMPARE(records.at(11), QStringLiteral("2025#11::::"));
}

void TestPlatizhkaDb::execSetsAndPrintsParameters()
{
    const Run save = onOffice({QStringLiteral("exec"), QStringLiteral("--p0"), QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"),
                               QStringLiteral("2026:-1"), QStringLiteral("Платник:::::5.00"), QStringLiteral(""),
                               QStringLiteral("Мета::")});
    QCOMPARE(save.exitCode, 0);
    QCOMPARE(save.out, QStringLiteral("2026:-1\n")); // a command line prints no result, only P0
    QCOMPARE(onOffice({QStringLiteral("exec"), QStringLiteral("$$DOWSPPL^TIVAN(.P0)"), QStringLiteral("2026:-1")}).out,
             QStringLiteral("Платник:::::5.00\n"));
    const Run empty = onOffice({QStringLiteral("exec"), QStringLiteral("$$DOWSPOD^TIVAN(.P0)"), QStringLiteral("2026:-1")});
    QCOMPARE(empty.out, QStringLiteral("\n"));
    // The code list leaves P0 at the code returned.
    onOffice({QStringLiteral("exec"), QStringLiteral("$$PLR^TIVAN(.P0)"), QStringLiteral("7:a:b:c:d")});
    QCOMPARE(onOffice({QStringLiteral("exec"), QStringLiteral("--p0"), QStringLiteral("$$PLRSP^TIVAN(.P0)")}).out,
             QStringLiteral("7\n7\n"));
}

void TestPlatizhkaDb::dumpAndLoad()
{
    QCOMPARE(onOffice({QStringLiteral("demo")}).exitCode, 0);
    const Run dump = onOffice({QStringLiteral("dump")});
    QCOMPARE(dump.exitCode, 0);
    QVERIFY(dump.out.startsWith(QStringLiteral("{\"format\":\"platizhka-dump\"")));
    QVERIFY(dump.out.contains(QStringLiteral("Коростенської")));

    const QString copyUrl = QStringLiteral("sqlite:") + m_home->filePath(QStringLiteral("copy.sqlite"));
    const Run load = db({QStringLiteral("--server"), copyUrl, QStringLiteral("load")}, dump.out.toUtf8());
    QVERIFY2(load.exitCode == 0, qPrintable(load.err));
    QCOMPARE(db({QStringLiteral("--server"), copyUrl, QStringLiteral("dump")}).out, dump.out);

    const Run refused = db({QStringLiteral("--server"), copyUrl, QStringLiteral("load")}, dump.out.toUtf8());
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.err.contains(QStringLiteral("--replace")));
    const QString file = m_home->filePath(QStringLiteral("office.jsonl"));
    QCOMPARE(onOffice({QStringLiteral("dump"), file}).exitCode, 0);
    QCOMPARE(db({QStringLiteral("--server"), copyUrl, QStringLiteral("load"), QStringLiteral("--replace"), file}).exitCode, 0);
}

void TestPlatizhkaDb::urlFromTheSettingsFileElseTheEmbeddedDefault()
{
    const Run byDefault = db({QStringLiteral("init")});
    QCOMPARE(byDefault.exitCode, 0);
    QVERIFY2(byDefault.out.contains(m_home->filePath(QStringLiteral("data/Platizhka/platizhka/VUZ.sqlite"))),
             qPrintable(byDefault.out));

    QDir().mkpath(m_home->filePath(QStringLiteral("config/Platizhka")));
    QFile ini(m_home->filePath(QStringLiteral("config/Platizhka/platizhka.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[server]\nurl=sqlite:" + m_home->filePath(QStringLiteral("set")).toUtf8() + "\nnamespace=Office\n");
    ini.close();
    const Run fromSettings = db({QStringLiteral("init")});
    QCOMPARE(fromSettings.exitCode, 0);
    QVERIFY2(fromSettings.out.contains(m_home->filePath(QStringLiteral("set/Office.sqlite"))), qPrintable(fromSettings.out));
}

void TestPlatizhkaDb::wrongUse()
{
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("frobnicate")}, QStringList{QStringLiteral("exec")},
          QStringList{QStringLiteral("walk"), QStringLiteral("$$PLRSP^TIVAN(.P0)")},
          QStringList{QStringLiteral("walk"), QStringLiteral("--variant"), QStringLiteral("e"), QStringLiteral("x")}}) {
        const Run run = onOffice(arguments);
        QVERIFY2(run.exitCode == 2, qPrintable(arguments.join(u' ')));
        QVERIFY(run.err.contains(QStringLiteral("Використання")));
    }
}

QTEST_GUILESS_MAIN(TestPlatizhkaDb)
#include "tst_platizhkadb.moc"
