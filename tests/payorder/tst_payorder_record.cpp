/*
 * Checks the pure text rules behind the payment order window, with no form and no server. The
 * record parts are turned to text and read back, while the number proposal, the history list and
 * the key codes are checked as plain functions of their arguments. Nearly all cases are rows of
 * input and expected output filled in by a `_data` slot, and the rows share no state, so they can
 * be added or reordered freely. The history cases all read the same sample list, and their
 * expected texts depend on its item positions and blanks.
 */
#include <payorder/NumberProposal.h>
#include <payorder/PurposeHistory.h>
#include <payorder/VirtualKeys.h>
#include <record/OrderKey.h>
#include <record/PaymentOrderRecord.h>

#include <QTest>

using namespace payorder;
using namespace record;

// The order's record as it travels to the server and back, the number proposal
// and the history list's reading rules: the parts of the window that need no window.
class TestPayOrderRecord : public QObject {
    Q_OBJECT
private slots:
    void partsKeepTheirLayout();
    // Qt Test runs a `_data` slot first and then calls the slot of the same name once for each
    // row, so the two names must stay paired.
    void partsReadBackInPlace_data();
    void partsReadBackInPlace();
    void proposal_data();
    void proposal();
    void pagingKey_data();
    void pagingKey();
    void copyFromHistory_data();
    void copyFromHistory();
    void virtualKeys_data();
    void virtualKeys();
};

void TestPayOrderRecord::partsKeepTheirLayout()
{
    // The fourth field is left empty on purpose: it must still leave its separator, which is why
    // two colons stand together after 11111111.
    const PayerPart payer{u"05.03.2026"_qs, u"Школа № 3"_qs, u"11111111"_qs, u""_qs,
                          u"300001"_qs,     u"UA01"_qs,      u"100.00"_qs};
    QCOMPARE(payer.text(), u"05.03.2026:Школа № 3:11111111::300001:UA01:100.00"_qs);

    // Field 3 of the payee half is the payer code, not the payee code.
    const PayeePart payee{u"Водоканал"_qs, u"33333333"_qs, u"11111111"_qs,   u"Банк"_qs,
                          u"300002"_qs,    u"UA02"_qs,     u"сто гривень"_qs};
    QCOMPARE(payee.text(), u"Водоканал:33333333:11111111:Банк:300002:UA02:сто гривень"_qs);

    // Separators number one less than the fields, even when all are empty: three purpose lines
    // give two colons, seven payer fields give six.
    QCOMPARE(PurposePart{}.text(), u"::"_qs);
    QCOMPARE((PurposePart{u"Оплата"_qs, {}, {}}.text()), u"Оплата::"_qs);
    QCOMPARE(PayerPart{}.text(), u"::::::"_qs);
    QCOMPARE(OrderKey(u"2026"_qs, u"12"_qs), u"2026:12"_qs);
    // The key is joined as given, without trimming, so blanks around a year or a number make a
    // different key.
    QCOMPARE(OrderKey(u" 2026"_qs, u"12 "_qs), u" 2026:12 "_qs);
}

void TestPayOrderRecord::partsReadBackInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("payerFields");

    QTest::newRow("full") << u"d:n:c:b:k:a:s"_qs
                          << QStringList{u"d"_qs, u"n"_qs, u"c"_qs, u"b"_qs, u"k"_qs, u"a"_qs, u"s"_qs};
    // An empty field must hold its place. If empty pieces were dropped while splitting, "c" would
    // slide from the code into the name and every later field would move with it.
    QTest::newRow("empty name keeps the code in field 3")
        << u"d::c:b:k:a:s"_qs << QStringList{u"d"_qs, {}, u"c"_qs, u"b"_qs, u"k"_qs, u"a"_qs, u"s"_qs};
    QTest::newRow("empty date") << u":n:c:::a:s"_qs << QStringList{{}, u"n"_qs, u"c"_qs, {}, {}, u"a"_qs, u"s"_qs};
    QTest::newRow("nothing stored") << u""_qs << QStringList{{}, {}, {}, {}, {}, {}, {}};
    QTest::newRow("all empty") << u"::::::"_qs << QStringList{{}, {}, {}, {}, {}, {}, {}};
}

void TestPayOrderRecord::partsReadBackInPlace()
{
    QFETCH(QString, text);
    QFETCH(QStringList, payerFields);

    // Both halves have seven fields, so one text and one expected list serve for reading either of
    // them.
    const PayerPart payer = PayerPart::read(text);
    QCOMPARE((QStringList{payer.date, payer.name, payer.code, payer.bank, payer.bankCode, payer.account, payer.sum}),
             payerFields);
    const PayeePart payee = PayeePart::read(text);
    QCOMPARE((QStringList{payee.name, payee.code, payee.payerCode, payee.bank, payee.bankCode, payee.account,
                          payee.sumInWords}),
             payerFields);
    // What comes back goes out again unchanged (a missing part as its full row of separators).
    QCOMPARE(payer.text(), text.isEmpty() ? u"::::::"_qs : text);
}

void TestPayOrderRecord::proposal_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("no orders") << QStringList{} << u"1"_qs;
    // The rows agree with one rule: start from the count of stored numbers plus one and go up
    // while that number is taken. Here three are stored, so 4 is tried and is free.
    QTest::newRow("1 2 3") << QStringList{u"1"_qs, u"2"_qs, u"3"_qs} << u"4"_qs;
    QTest::newRow("7 saved beside 1 2 3") << QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"7"_qs} << u"5"_qs;
    QTest::newRow("gap below: count+1 is stored") << QStringList{u"1"_qs, u"3"_qs} << u"4"_qs;
    // Three stored numbers give 4, which is taken, then 5, also taken, so 6 is proposed. The free
    // 1 and 2 below the count are not looked at.
    QTest::newRow("run above count+1") << QStringList{u"3"_qs, u"4"_qs, u"5"_qs} << u"6"_qs;
    QTest::newRow("run with a hole") << QStringList{u"2"_qs, u"3"_qs, u"5"_qs} << u"4"_qs;
    QTest::newRow("leading zero counts as the number") << QStringList{u"1"_qs, u"02"_qs} << u"3"_qs;
    // Two are stored, so 3 is tried first. "03" occupies it as a number, though the texts differ,
    // and 4 follows.
    QTest::newRow("03 is the number 3") << QStringList{u"1"_qs, u"03"_qs} << u"4"_qs;
    QTest::newRow("texts compare exactly") << QStringList{u"1"_qs, u"2а"_qs, u" 3"_qs} << u"4"_qs;
    QTest::newRow("a text equal to count+1") << QStringList{u"x"_qs, u"2"_qs} << u"3"_qs;
    // 23 digits fit no built-in integer type. The entry still counts as one stored order, so the
    // proposal is 2.
    QTest::newRow("huge number") << QStringList{u"99999999999999999999999"_qs} << u"2"_qs;
}

void TestPayOrderRecord::proposal()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, proposed);
    QCOMPARE(proposeNumber(stored), proposed);
}

void TestPayOrderRecord::pagingKey_data()
{
    QTest::addColumn<QString>("firstRecord");
    QTest::addColumn<QString>("key");

    QTest::newRow("blanks then 12") << u"2026#1:12:   12 Оплата за січень::"_qs << u"12"_qs;
    QTest::newRow("no blanks") << u"2026#1:1234567:1234567 Оплата::"_qs << u"1234567"_qs;
    // The number is wanted whole. Cutting the display line at its first inner blank would give
    // "12" and page from another order.
    QTest::newRow("a blank in the number") << u"2026#1:12 3: 12 3 Оплата::"_qs << u"12 3"_qs;
    QTest::newRow("one word") << u"2026#1:12:   12 ::"_qs << u"12"_qs;
    QTest::newRow("empty list") << QString() << QString();
    QTest::newRow("ending record") << u"2026#0::::"_qs << QString();
}

void TestPayOrderRecord::pagingKey()
{
    QFETCH(QString, firstRecord);
    QFETCH(QString, key);
    QCOMPARE(PurposeHistory::pagingKey(firstRecord), key);
}

namespace {

// Three entries as the list holds them: display lines with their prefixes
// ("   12 " before a first line, eight blanks before the others), then a blank.
QStringList historyItems()
{
    // Each entry takes four items, so entries begin at items 0, 4 and 8. The copy rows refer to
    // these positions.
    const QString indent(8, u' ');
    return {u"   12 Оплата за січень"_qs,
            indent + u"згідно з рахунком"_qs,
            indent + u"№ 5"_qs,
            u""_qs,
            u"   13 Оплата газу"_qs,
            indent,
            indent,
            u""_qs,
            u"   14 "_qs + QString(100, u'x'),
            indent + QString(100, u'y'),
            u"abc"_qs,
            u""_qs};
}

} // namespace

void TestPayOrderRecord::copyFromHistory_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("lines");

    // A first line loses its six-character prefix and is read from its 7th character; the
    // following two are read from their 9th, past the eight blanks.
    QTest::newRow("first item of an entry")
        << 0 << QStringList{u"Оплата за січень"_qs, u"згідно з рахунком"_qs, u"№ 5"_qs};
    QTest::newRow("second item: from its 7th, the third and the blank from their 9th")
        << 1 << QStringList{u"  згідно з рахунком"_qs, u"№ 5"_qs, u""_qs};
    // The copy takes three items in a row without stopping at the end of an entry. Item 4 is read
    // from its 9th character, so "   13 Оплата газу" loses its prefix and two letters more.
    QTest::newRow("third item reaches into the next entry") << 2 << QStringList{u"  № 5"_qs, u""_qs, u"лата газу"_qs};
    QTest::newRow("blank item") << 3 << QStringList{u""_qs, u"лата газу"_qs, u""_qs};
    QTest::newRow("entry with empty second and third lines") << 4 << QStringList{u"Оплата газу"_qs, u""_qs, u""_qs};
    // Characters 7 to 87 of the first line and 9 to 89 of the second are kept, which is 81 in
    // either case out of the 100 written.
    QTest::newRow("long lines are cut at 87 and 89") << 8 << QStringList{QString(81, u'x'), QString(81, u'y'), u""_qs};
    QTest::newRow("item shorter than 7") << 10 << QStringList{u""_qs, u""_qs, u""_qs};
    // The two items after the last one do not exist, and they must read as empty lines.
    QTest::newRow("last item") << 11 << QStringList{u""_qs, u""_qs, u""_qs};
}

void TestPayOrderRecord::copyFromHistory()
{
    QFETCH(int, index);
    QFETCH(QStringList, lines);

    const PurposePart copied = PurposeHistory::copyFrom(historyItems(), index);
    QCOMPARE((QStringList{copied.line1, copied.line2, copied.line3}), lines);
}

void TestPayOrderRecord::virtualKeys_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("code");

    // The expected codes are the virtual key numbers 33 to 36, which differ from Qt's own key
    // values. Zero means that the key does not page.
    QTest::newRow("End") << int(Qt::Key_End) << 35;
    QTest::newRow("Home") << int(Qt::Key_Home) << 36;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 33;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 34;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("letter") << int(Qt::Key_A) << 0;
    // '#' (Qt's 0x23 = 35) and '$' (0x24 = 36) must not page.
    QTest::newRow("number sign") << int(Qt::Key_NumberSign) << 0;
    QTest::newRow("dollar") << int(Qt::Key_Dollar) << 0;
}

void TestPayOrderRecord::virtualKeys()
{
    QFETCH(int, qtKey);
    QFETCH(int, code);
    QCOMPARE(virtualKeyCode(qtKey), code);
}

// Only a core application is created, so these tests run without a display; a widget made here
// would abort the program.
QTEST_GUILESS_MAIN(TestPayOrderRecord)
#include "tst_payorder_record.moc"
