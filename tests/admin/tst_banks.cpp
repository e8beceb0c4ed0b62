// The bank directory: importing the NBU's list (a small fixture of its shape),
// the look-up lines BNK, BNKN and BNKL through the control, and the directory as
// reference data beside the office's records.
#include "../server/ServerFixture.h"

#include <admin/Backup.h>
#include <admin/BankDirectory.h>
#include <admin/DemoOffice.h>

#include <QBuffer>
#include <QFile>

using namespace record::lines;

namespace {

// Read afresh on each call. A missing fixture ends the whole run through qFatal, so an unreadable
// list never shows up as a wrong count in some row. QFINDTESTDATA finds the file whatever
// directory the test is started from.
QByteArray fixtureList()
{
    QFile file(QFINDTESTDATA("../data/nbu-banks.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the NBU bank list fixture is missing");
    return file.readAll();
}

// Stored with the directory and given back unchanged by BNKL after the count. It holds a ':' of
// its own, so the whole answer is compared as "5:18.12.2026 10:00" and not split into fields.
const QString Imported = QStringLiteral("18.12.2026 10:00");

// Returns the number of banks taken in, and lets the std::runtime_error of a refused list through
// to the caller. The data has to be set before the buffer is opened, because QBuffer ignores
// setData while it is open.
int import(storage::Storage &storage, const QByteArray &json, const QString &imported = Imported)
{
    QBuffer in;
    in.setData(json);
    in.open(QIODevice::ReadOnly);
    return admin::BankDirectory::import(storage, in, imported);
}

} // namespace

class TestBanks : public QObject {
    Q_OBJECT

private slots:
    // Rows added here are global: Qt Test runs each test function once for every one of them,
    // multiplied by the function's own rows.
    void initTestCase_data() { ServerFixture::backendRows(); }
    // Has to happen before the first init(), since from then on QStandardPaths points at test
    // locations and not at the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every data row, so each row starts with no banks; emptyDirectory() depends on
    // that, and the other tests import for themselves.
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void lookUpAfterImport_data();
    void lookUpAfterImport();
    void emptyDirectory();
    void importReplacesTheDirectory();
    void faultyListChangesNothing_data();
    void faultyListChangesNothing();
    void directoryIsNotAnOfficeRecord();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestBanks::lookUpAfterImport_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("record");
    QTest::newRow("head office listed after its branch") << u"300465"_qs << u"300465:АТ \"Ощадбанк\":Нормальний"_qs;
    QTest::newRow("codes as texts, head office before its branch")
        << u"305299"_qs << u"305299:АТ КБ \"ПриватБанк\":Нормальний"_qs;
    QTest::newRow("bank in liquidation") << u"380236"_qs << u"380236:АТ \"ДЕЛЬТА БАНК\":Ліквідація"_qs;
    // ':' separates the fields of a record, so one left in a name would shift the state that
    // follows it. One of the two blanks after "України" stands for it.
    QTest::newRow("a ':' in the name becomes a blank")
        << u"899998"_qs << u"899998:Казначейство України  ел. адм. подат.:Нормальний"_qs;
    QTest::newRow("unknown code") << u"300001"_qs << u""_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
    // The code is matched as given: a trailing blank is not trimmed, and 300465 is not found.
    QTest::newRow("code with a blank") << u"300465 "_qs << u""_qs;
}

void TestBanks::lookUpAfterImport()
{
    QFETCH(QString, code);
    QFETCH(QString, record);
    // Seven records, two of them branches under their bank's code.
    QCOMPARE(import(m_fixture->storage(), fixtureList()), 5);
    QCOMPARE(ServerFixture::call(BNKN), u"5"_qs);
    QCOMPARE(ServerFixture::call(BNKL), u"5:"_qs + Imported);
    QCOMPARE(ServerFixture::call(BNK, code), record);
}

void TestBanks::emptyDirectory()
{
    QCOMPARE(ServerFixture::call(BNKN), u"0"_qs);
    // Before any import BNKL still answers with its separator: the count 0, then an empty time.
    QCOMPARE(ServerFixture::call(BNKL), u"0:"_qs);
    QCOMPARE(ServerFixture::call(BNK, u"300465"_qs), u""_qs);
}

void TestBanks::importReplacesTheDirectory()
{
    QCOMPARE(import(m_fixture->storage(), fixtureList()), 5);
    // The replacement shares no code with the fixture, so a merge would give 6 banks where 1 is
    // expected, and 300465 would still be found.
    const QByteArray other =
        R"([{"MFO":"351005","GLMFO":"351005","SHORTNAME":"АТ \"УКРСИББАНК\"","TYP":0,"N_STAN":"Нормальний"}])";
    QCOMPARE(import(m_fixture->storage(), other, u"19.12.2026 08:30"_qs), 1);
    QCOMPARE(ServerFixture::call(BNKN), u"1"_qs);
    QCOMPARE(ServerFixture::call(BNKL), u"1:19.12.2026 08:30"_qs);
    QCOMPARE(ServerFixture::call(BNK, u"300465"_qs), u""_qs);
    // Fields the list leaves out are empty.
    QCOMPARE(ServerFixture::call(BNK, u"351005"_qs), u"351005:АТ \"УКРСИББАНК\":Нормальний"_qs);
    // The BNK line carries only code, short name and state, so the other fields are read from the
    // storage itself.
    const auto bank = m_fixture->storage().bank(u"351005"_qs);
    // A failed QVERIFY leaves the function, so the lines below never dereference an empty result.
    QVERIFY(bank);
    QCOMPARE(bank->fullName, QString());
    QCOMPARE(bank->type, u"0"_qs);
}

// Each message is only the beginning of what the import must report; the comparison is by prefix,
// so details may follow. Records are counted from 1.
void TestBanks::faultyListChangesNothing_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("MFO;SHORTNAME\n300465;Ощадбанк\n") << u"Файл не є JSON"_qs;
    QTest::newRow("an object, not a list")
        << QByteArray(R"({"MFO":"300465","SHORTNAME":"Ощадбанк"})") << u"Очікується список банків НБУ"_qs;
    QTest::newRow("empty list") << QByteArray("[]") << u"Список банків порожній"_qs;
    // Two good records come before the faulty one, so an import that stored records as it read
    // them would be caught. The codes are JSON numbers here, and the message quotes the third as
    // 30046.
    QTest::newRow("five-digit MFO, third record")
        << QByteArray(
               R"([{"MFO":300465,"SHORTNAME":"a"},{"MFO":305299,"SHORTNAME":"b"},{"MFO":30046,"SHORTNAME":"c"}])")
        << u"Запис 3 списку банків: MFO «30046» — не шість цифр коду банку."_qs;
    QTest::newRow("no MFO") << QByteArray(R"([{"SHORTNAME":"a"}])")
                            << u"Запис 1 списку банків: MFO «» — не шість цифр коду банку."_qs;
    // A name of blanks alone counts as no name.
    QTest::newRow("no name") << QByteArray(R"([{"MFO":"300465","SHORTNAME":" "}])")
                             << u"Запис 1 списку банків: немає назви банку (SHORTNAME)."_qs;
    QTest::newRow("a record that is not an object")
        << QByteArray(R"([{"MFO":"300465","SHORTNAME":"a"}, 5])") << u"Запис 2 списку банків: не є об'єктом JSON."_qs;
    // What would show a name as another, break a line or drive a terminal.
    const auto second = [](const QByteArray &shortName, const QByteArray &fullName) {
        // Puts the names into the second record as raw JSON text. A "\\t" in the C++ source
        // therefore reaches the parser as the escape \t and becomes a tab only once parsed, which
        // is why the check has to look at parsed names.
        return R"([{"MFO":"300465","SHORTNAME":"a"},{"MFO":"305299","SHORTNAME":")" + shortName + R"(","FULLNAME":")"
               + fullName + R"("}])";
    };
    // Positions count from 1: "Приват" has six letters, so the tab is character 7.
    QTest::newRow("a tab") << second("Приват\\tБанк", "Повна")
                           << u"Запис 2 списку банків: назва SHORTNAME містить керівний символ (U+0009, символ 7)."_qs;
    QTest::newRow("a line break") << second(
        "Приват",
        "Повна\\nназва") << u"Запис 2 списку банків: назва FULLNAME містить керівний символ (U+000A, символ 6)."_qs;
    QTest::newRow("an escape sequence") << second(
        "\\u001b[2JБанк",
        "") << u"Запис 2 списку банків: назва SHORTNAME містить керівний символ (U+001B, символ 1)."_qs;
    QTest::newRow("a C1 control") << second(
        "Банк\\u009b31m",
        "") << u"Запис 2 списку банків: назва SHORTNAME містить керівний символ (U+009B, символ 5)."_qs;
    QTest::newRow("a right-to-left override")
        << second("Банк", "Банк \xe2\x80\xae") // U+202E as it stands in UTF-8
        << u"Запис 2 списку банків: назва FULLNAME містить керівний символ (U+202E, символ 6)."_qs;
    QTest::newRow("a left-to-right embedding")
        << second("\\u202aБанк", "")
        << u"Запис 2 списку банків: назва SHORTNAME містить керівний символ (U+202A, символ 1)."_qs;
    // Positions count whole characters, not UTF-16 units. The emoji takes two units but counts
    // once: 1 + 4 letters puts the isolate at 6, where counting units would give 7.
    QTest::newRow("a first-strong isolate")
        << second("😀Банк\\u2068", "")
        << u"Запис 2 списку банків: назва SHORTNAME містить керівний символ (U+2068, символ 6)."_qs;
    // The list is parsed whole, several times its size in memory: a file far
    // bigger than any list of banks is refused unread.
    QTest::newRow("a file over the size limit")
        << QByteArray(admin::BankDirectory::maxFileBytes + 1, ' ') << u"Файл більший за 64 МБ"_qs;
}

// The faulty import carries a later time than the good one. BNKL still giving the first time shows
// that neither the banks nor the time of import were touched.
void TestBanks::faultyListChangesNothing()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QCOMPARE(import(m_fixture->storage(), fixtureList()), 5);
    try {
        import(m_fixture->storage(), json, u"19.12.2026 08:30"_qs);
        // Needed for a list that is ignored without an exception: the checks below would pass for
        // it.
        QFAIL("a faulty list was imported");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
    }
    QCOMPARE(ServerFixture::call(BNKN), u"5"_qs);
    QCOMPARE(ServerFixture::call(BNKL), u"5:"_qs + Imported);
    QCOMPARE(ServerFixture::call(BNK, u"300465"_qs), u"300465:АТ \"Ощадбанк\":Нормальний"_qs);
}

// The directory comes from the NBU, not from the office: a database holding
// only banks takes the demonstration office (which keeps the imported banks),
// a backup leaves the banks out, and a load that replaces the office keeps them.
void TestBanks::directoryIsNotAnOfficeRecord()
{
    storage::Storage &storage = m_fixture->storage();
    QCOMPARE(import(storage, fixtureList()), 5);
    // Banks do not count as content of the office; otherwise the demonstration office could not be
    // told from a second filling.
    QVERIFY(storage.isEmpty());
    admin::DemoOffice::fill(storage);
    QCOMPARE(ServerFixture::call(BNKN), u"5"_qs);

    QBuffer copy;
    copy.open(QIODevice::WriteOnly);
    admin::Backup::dump(storage, copy);
    // The heading, the office's records (the orders' history too), the
    // closing line and nothing else.
    QCOMPARE(copy.data().count('\n'), int(1 + storage.allCounterparties().size() + storage.allAccounts().size()
                                          + storage.allPayerSigners().size() + storage.allOrders().size()
                                          + storage.allOrderEvents().size() + 1 + 1));
    copy.close();
    // Reopening puts the buffer back at its start, so the load reads the copy from the heading on.
    copy.open(QIODevice::ReadOnly);
    admin::Backup::load(storage, copy, true);
    // The backup held no banks, so these five can only be the ones that stayed in the storage
    // through the replacing load.
    QCOMPARE(ServerFixture::call(BNKN), u"5"_qs);
    QCOMPARE(ServerFixture::call(BNKL), u"5:"_qs + Imported);
}

QTEST_GUILESS_MAIN(TestBanks)
#include "tst_banks.moc"
