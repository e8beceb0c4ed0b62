// TIVAN's counterparty entries through the control: code lists, records,
// account lists, storing and removing, for both directories; a payer's own
// signers.
#include "ServerFixture.h"

#include <record/DirectoryRecords.h>

using namespace record::lines;

namespace {

struct Lines {
    QString next, record, accounts, store, remove, removeAccount, use;
};

Lines linesFor(const QString &kind)
{
    if (kind == QLatin1String("PL"))
        return {PLRSP, PLWSP, PLWSPK, PLR, PLDEL, PLDELK, PLUSE};
    return {ODRSP, ODWSP, ODWSPK, ODR, ODDEL, ODDELK, ODUSE};
}

} // namespace

class TestCounterparties : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void codesInKeyOrder_data();
    void codesInKeyOrder();
    void payerWalkAdvancesThroughP0();
    void recordAndAccounts_data();
    void recordAndAccounts();
    void storeRefusesAllButFiveFieldsWithACode_data();
    void storeRefusesAllButFiveFieldsWithACode();
    void emptyFieldsKeepTheirPlaces();
    void remove_data();
    void remove();
    void directoriesAreSeparate();
    void removeOneAccount_data();
    void removeOneAccount();
    void ordersNamingACode();
    void payerSignersStoredByCode();
    void payerSignersRefused_data();
    void payerSignersRefused();

private:
    void kinds();
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestCounterparties::kinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("payers") << QStringLiteral("PL");
    QTest::newRow("payees") << QStringLiteral("OD");
}

void TestCounterparties::codesInKeyOrder_data() { kinds(); }

void TestCounterparties::codesInKeyOrder()
{
    QFETCH(QString, kind);
    const Lines l = linesFor(kind);
    QCOMPARE(ServerFixture::walkA(l.next), QStringList());
    for (const char *code : {"b", "10", "00123", "2", "-3", "A", "Ґ"})
        QCOMPARE(ServerFixture::call(l.store, QString::fromUtf8(code) + QStringLiteral(":n:b:c:a")),
                 QStringLiteral("1"));
    const QStringList ordered{QStringLiteral("-3"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("00123"),
                              QStringLiteral("A"),  QStringLiteral("b"), QStringLiteral("Ґ")};
    QCOMPARE(ServerFixture::walkA(l.next), ordered);
    // After the last, and after a code that is not stored: the next in order.
    QCOMPARE(ServerFixture::call(l.next, QStringLiteral("Ґ")), QStringLiteral(""));
    QCOMPARE(ServerFixture::call(l.next, QStringLiteral("5")), QStringLiteral("10"));
    QCOMPARE(ServerFixture::call(l.next, QStringLiteral("0012")), QStringLiteral("00123"));
    // Both entries leave P0 at the code returned.
    ServerFixture::call(l.next, QStringLiteral("2"));
    QCOMPARE(m_fixture->control->P0().toString(), QStringLiteral("10"));
}

void TestCounterparties::payerWalkAdvancesThroughP0()
{
    for (const char *code : {"3", "1", "2"})
        ServerFixture::call(PLR, QString::fromUtf8(code) + QStringLiteral(":n:b:c:"));
    QCOMPARE(ServerFixture::walkD(PLRSP), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

void TestCounterparties::recordAndAccounts_data() { kinds(); }

void TestCounterparties::recordAndAccounts()
{
    QFETCH(QString, kind);
    const Lines l = linesFor(kind);
    QCOMPARE(ServerFixture::call(l.record, QStringLiteral("77")), QStringLiteral(""));
    QCOMPARE(ServerFixture::walkB(l.accounts, QStringLiteral("77:")), QStringList());
    QCOMPARE(ServerFixture::call(l.accounts, QStringLiteral("77:")), QStringLiteral("77:"));

    QCOMPARE(ServerFixture::call(l.store, QStringLiteral("77:ТОВ «Ромашка»:АТ «Ощадбанк»:300465:26001")),
             QStringLiteral("1"));
    QCOMPARE(ServerFixture::call(l.store, QStringLiteral("77:ТОВ «Ромашка-2»:АТ КБ «ПриватБанк»:305299:0260")),
             QStringLiteral("1"));
    QCOMPARE(ServerFixture::call(l.store, QStringLiteral("77:ТОВ «Ромашка-2»:АТ КБ «ПриватБанк»:305299:9")),
             QStringLiteral("1"));
    // Stored again: added once, but it becomes the record's account.
    QCOMPARE(ServerFixture::call(l.store, QStringLiteral("77:ТОВ «Ромашка-3»:АТ КБ «ПриватБанк»:305299:26001")),
             QStringLiteral("1"));

    QCOMPARE(ServerFixture::call(l.record, QStringLiteral("77")),
             QStringLiteral("77:ТОВ «Ромашка-3»:АТ КБ «ПриватБанк»:305299:26001"));
    const QStringList accounts{QStringLiteral("77:9"), QStringLiteral("77:26001"), QStringLiteral("77:0260")};
    QCOMPARE(ServerFixture::walkB(l.accounts, QStringLiteral("77:")), accounts);
    // A longer earlier result continues after its field 2; an unknown account from where it would stand.
    QCOMPARE(ServerFixture::call(l.accounts, QStringLiteral("77:9:extra")), QStringLiteral("77:26001"));
    QCOMPARE(ServerFixture::call(l.accounts, QStringLiteral("77:100")), QStringLiteral("77:26001"));
    QCOMPARE(ServerFixture::call(l.accounts, QStringLiteral("77:0260")), QStringLiteral("77:"));

    // An empty account is remembered as the record's account but joins no list.
    QCOMPARE(ServerFixture::call(l.store, QStringLiteral("77:ТОВ «Ромашка-3»:АТ КБ «ПриватБанк»:305299:")),
             QStringLiteral("1"));
    QCOMPARE(ServerFixture::call(l.record, QStringLiteral("77")),
             QStringLiteral("77:ТОВ «Ромашка-3»:АТ КБ «ПриватБанк»:305299:"));
    QCOMPARE(ServerFixture::walkB(l.accounts, QStringLiteral("77:")), accounts);
}

void TestCounterparties::storeRefusesAllButFiveFieldsWithACode_data()
{
    QTest::addColumn<QString>("record");
    QTest::newRow("empty code") << QStringLiteral(":name:bank:123:456");
    QTest::newRow("four fields") << QStringLiteral("1:name:bank:123");
    QTest::newRow("six fields") << QStringLiteral("1:name:bank:123:456:7");
    QTest::newRow("empty text") << QStringLiteral("");
    QTest::newRow("code only") << QStringLiteral("1");
}

void TestCounterparties::storeRefusesAllButFiveFieldsWithACode()
{
    QFETCH(QString, record);
    QCOMPARE(ServerFixture::call(PLR, record), QStringLiteral("0"));
    QCOMPARE(ServerFixture::call(PLRSP, QStringLiteral("")), QStringLiteral(""));
    QVERIFY(m_fixture->storage().isEmpty());
}

void TestCounterparties::emptyFieldsKeepTheirPlaces()
{
    QCOMPARE(ServerFixture::call(ODR, QStringLiteral("5::::")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("5")), QStringLiteral("5::::"));
    QCOMPARE(ServerFixture::call(ODR, QStringLiteral("6::Банк::UA01")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("6")), QStringLiteral("6::Банк::UA01"));
}

void TestCounterparties::remove_data() { kinds(); }

void TestCounterparties::remove()
{
    QFETCH(QString, kind);
    const Lines l = linesFor(kind);
    ServerFixture::call(l.store, QStringLiteral("1:a:b:c:111"));
    ServerFixture::call(l.store, QStringLiteral("1:a:b:c:222"));
    ServerFixture::call(l.store, QStringLiteral("2:a:b:c:333"));
    QCOMPARE(ServerFixture::call(l.remove, QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::call(l.remove, QStringLiteral("1")), QStringLiteral("0"));
    QCOMPARE(ServerFixture::call(l.remove, QStringLiteral("")), QStringLiteral("0"));
    QCOMPARE(ServerFixture::walkA(l.next), QStringList{QStringLiteral("2")});
    QCOMPARE(ServerFixture::call(l.record, QStringLiteral("1")), QStringLiteral(""));
    // Its accounts went with it: storing the code afresh starts a new list.
    ServerFixture::call(l.store, QStringLiteral("1:a:b:c:444"));
    QCOMPARE(ServerFixture::walkB(l.accounts, QStringLiteral("1:")), QStringList{QStringLiteral("1:444")});
    QCOMPARE(ServerFixture::walkB(l.accounts, QStringLiteral("2:")), QStringList{QStringLiteral("2:333")});
}

void TestCounterparties::directoriesAreSeparate()
{
    ServerFixture::call(PLR, QStringLiteral("1:Платник:b:c:111"));
    ServerFixture::call(ODR, QStringLiteral("1:Одержувач:b:c:222"));
    QCOMPARE(ServerFixture::call(PLWSP, QStringLiteral("1")), QStringLiteral("1:Платник:b:c:111"));
    QCOMPARE(ServerFixture::call(ODWSP, QStringLiteral("1")), QStringLiteral("1:Одержувач:b:c:222"));
    QCOMPARE(ServerFixture::walkB(ODWSPK, QStringLiteral("1:")), QStringList{QStringLiteral("1:222")});
    QCOMPARE(ServerFixture::call(PLDEL, QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(ServerFixture::walkA(ODRSP), QStringList{QStringLiteral("1")});
}

void TestCounterparties::removeOneAccount_data() { kinds(); }

void TestCounterparties::removeOneAccount()
{
    QFETCH(QString, kind);
    const Lines l = linesFor(kind);
    const Lines other = linesFor(kind == QLatin1String("PL") ? u"OD"_qs : u"PL"_qs);
    ServerFixture::call(l.store, u"1:a:b:c:111"_qs);
    ServerFixture::call(l.store, u"1:a:b:c:222"_qs);
    ServerFixture::call(l.store, u"1:a:b:c:333"_qs);
    ServerFixture::call(other.store, u"1:a:b:c:111"_qs);
    // Walked past the first, so that a batch read ahead holds the rest.
    QCOMPARE(ServerFixture::call(l.accounts, u"1:"_qs), u"1:111"_qs);

    QCOMPARE(ServerFixture::call(l.removeAccount, u"1:222"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(l.accounts, u"1:111"_qs), u"1:333"_qs);
    QCOMPARE(ServerFixture::walkB(l.accounts, u"1:"_qs), (QStringList{u"1:111"_qs, u"1:333"_qs}));
    // Not the record's account: the record keeps its own.
    QCOMPARE(ServerFixture::call(l.record, u"1"_qs), u"1:a:b:c:333"_qs);
    // The record's own account: the record keeps none.
    QCOMPARE(ServerFixture::call(l.removeAccount, u"1:333"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(l.record, u"1"_qs), u"1:a:b:c:"_qs);
    QCOMPARE(ServerFixture::walkB(l.accounts, u"1:"_qs), QStringList{u"1:111"_qs});
    // Nothing to remove.
    for (const QString &p0 : {u"1:333"_qs, u"1:"_qs, u":111"_qs, u"2:111"_qs, u""_qs})
        QCOMPARE(ServerFixture::call(l.removeAccount, p0), u"0"_qs);
    // The other directory's code of the same name keeps its account.
    QCOMPARE(ServerFixture::walkB(other.accounts, u"1:"_qs), QStringList{u"1:111"_qs});
    QCOMPARE(ServerFixture::walkA(l.next), QStringList{u"1"_qs});
}

// Counted from the order's own payer and payee codes, year by year.
void TestCounterparties::ordersNamingACode()
{
    const auto payer = [](const QString &date, const QString &code) {
        return date + u":Школа:"_qs + code + u":ДКСУ:899998:UA01:10.00"_qs;
    };
    const auto payee = [](const QString &code, const QString &payerCode) {
        return u"Водоканал:"_qs + code + u':' + payerCode + u":Банк:300465:UA02:десять"_qs;
    };
    ServerFixture::saveOrder(u"2026:1"_qs, payer(u"01.02.2026"_qs, u"P1"_qs), payee(u"E1"_qs, u"P1"_qs), u"a::"_qs);
    ServerFixture::saveOrder(u"2026:2"_qs, payer(u"02.02.2026"_qs, u"P1"_qs), payee(u"E2"_qs, u"P1"_qs), u"b::"_qs);
    ServerFixture::saveOrder(u"2025:7"_qs, payer(u"03.02.2025"_qs, u"P1"_qs), payee(u"E1"_qs, u"P1"_qs), u"c::"_qs);
    ServerFixture::saveOrder(u"999:1"_qs, payer(u"03.02.999"_qs, u"P2"_qs), payee(u"P1"_qs, u"P2"_qs), u"d::"_qs);

    QCOMPARE(ServerFixture::call(PLUSE, u"P1"_qs), u"2025:1:2026:2"_qs);
    QCOMPARE(ServerFixture::call(ODUSE, u"E1"_qs), u"2025:1:2026:1"_qs);
    // Each directory counts its own part: P1 is a payee only in 999.
    QCOMPARE(ServerFixture::call(ODUSE, u"P1"_qs), u"999:1"_qs);
    QCOMPARE(ServerFixture::call(PLUSE, u"E1"_qs), u""_qs);
    QCOMPARE(ServerFixture::call(PLUSE, u""_qs), u""_qs);
    // A save that changes the payer and a deletion are counted at once.
    ServerFixture::saveOrder(u"2026:2"_qs, payer(u"02.02.2026"_qs, u"P2"_qs), payee(u"E2"_qs, u"P2"_qs), u"b::"_qs);
    ServerFixture::call(DORK, u"2025:7"_qs);
    QCOMPARE(ServerFixture::call(PLUSE, u"P1"_qs), u"2026:1"_qs);
    QCOMPARE(ServerFixture::call(PLUSE, u"P2"_qs), u"999:1:2026:1"_qs);
    // Deleting the code from the directory leaves the orders as they are.
    ServerFixture::call(PLR, u"P1:Школа:ДКСУ:899998:UA01"_qs);
    QCOMPARE(ServerFixture::call(PLDEL, u"P1"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLUSE, u"P1"_qs), u"2026:1"_qs);
}

// A payer's own signers: stored, replaced and read by the payer's code,
// kept when the payer's record is stored again, gone with the payer.
void TestCounterparties::payerSignersStoredByCode()
{
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u""_qs);
    // No payer of that code: nothing is kept for it.
    QCOMPARE(ServerFixture::call(PLRPS, u"P1:Іваненко Іван:Петренко Ольга"_qs), u"0"_qs);
    QCOMPARE(ServerFixture::call(PLR, u"P1:Школа:ДКСУ:899998:UA01"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(ODR, u"P1:Одержувач:Банк:300465:UA02"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(ODR, u"P2:Лише одержувач:Банк:300465:UA02"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLRPS, u"P2:Іваненко Іван:Петренко Ольга"_qs), u"0"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u""_qs);

    QCOMPARE(ServerFixture::call(PLRPS, u"P1:Іваненко Іван:Петренко Ольга"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u"P1:Іваненко Іван:Петренко Ольга"_qs);
    // Replaced whole: a name left empty is empty.
    QCOMPARE(ServerFixture::call(PLRPS, u"P1::Коваль Ганна"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u"P1::Коваль Ганна"_qs);
    // The payer's record stored again, the payee of the same code deleted:
    // the signers stay.
    QCOMPARE(ServerFixture::call(PLR, u"P1:Школа № 2:ДКСУ:899998:UA03"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(ODDEL, u"P1"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u"P1::Коваль Ганна"_qs);
    // Both names empty: none kept.
    QCOMPARE(ServerFixture::call(PLRPS, u"P1::"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u""_qs);
    QVERIFY(m_fixture->storage().allPayerSigners().empty());

    // Deleting the payer deletes its signers: the code stored afresh has none.
    QCOMPARE(ServerFixture::call(PLRPS, u"P1:Іваненко Іван:Петренко Ольга"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLDEL, u"P1"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u""_qs);
    QCOMPARE(ServerFixture::call(PLR, u"P1:Школа:ДКСУ:899998:UA01"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u""_qs);
    QVERIFY(m_fixture->storage().allPayerSigners().empty());
}

void TestCounterparties::payerSignersRefused_data()
{
    QTest::addColumn<QString>("p0");
    QTest::addColumn<QString>("error"); // empty: answered "0"
    QTest::newRow("empty code") << u":Іваненко:Петренко"_qs << QString();
    QTest::newRow("code only") << u"P1"_qs << QString();
    QTest::newRow("two fields") << u"P1:Іваненко"_qs << QString();
    QTest::newRow("a ':' in a name: four fields") << u"P1:Іва:ненко:Петренко"_qs << QString();
    QTest::newRow("a TAB in the head") << u"P1:Іва\tненко:Петренко"_qs
                                       << u"поле «керівник» містить керівний символ U+0009 на позиції 4"_qs;
    QTest::newRow("a line break in the chief accountant")
        << u"P1:Іваненко:Петренко\n"_qs << u"поле «головний бухгалтер» містить керівний символ U+000A"_qs;
    QTest::newRow("NUL in the head") << u"P1:Іва"_qs + QChar(0) + u"ненко:Петренко"_qs
                                     << u"поле «керівник» містить нульовий символ (NUL)"_qs;
    QTest::newRow("a name past its length") << u"P1:"_qs + QString(101, u'я') + u":Петренко"_qs
                                            << u"поле «керівник» має 101 символів, а ім'я — не більше 100"_qs;
}

// What a printed form could not show as a name is refused: the earlier
// signers stay as they were.
void TestCounterparties::payerSignersRefused()
{
    QFETCH(QString, p0);
    QFETCH(QString, error);
    QCOMPARE(ServerFixture::call(PLR, u"P1:Школа:ДКСУ:899998:UA01"_qs), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLRPS, u"P1:Савчук Олена:Гнатюк Тетяна"_qs), u"1"_qs);
    QString answer;
    QString failure;
    try {
        answer = ServerFixture::call(PLRPS, p0);
    } catch (const std::runtime_error &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (error.isEmpty())
        QCOMPARE(answer, u"0"_qs);
    else
        QVERIFY2(failure.contains(error), qPrintable(failure));
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u"P1:Савчук Олена:Гнатюк Тетяна"_qs);
    // The longest name there may be is kept whole.
    const QString longest(record::PayerSigners::maxNameLength, u'я');
    QCOMPARE(ServerFixture::call(PLRPS, u"P1:"_qs + longest + u':'), u"1"_qs);
    QCOMPARE(ServerFixture::call(PLWPS, u"P1"_qs), u"P1:"_qs + longest + u':');
}

QTEST_GUILESS_MAIN(TestCounterparties)
#include "tst_counterparties.moc"
