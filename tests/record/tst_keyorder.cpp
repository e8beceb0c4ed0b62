/*
 * Pins the order of text keys: the empty key first, then whole numbers by value, then other texts
 * by code point. The order is available in two forms, less on the texts themselves and sortKey,
 * whose results are compared with "<", and the two must agree. The spellings that
 * isCanonicalInteger accepts are the ones the order rows treat as numbers. The checks go from that
 * test of spelling to single pairs, then to a sorted list, and finally to all pairs of a mixed
 * list.
 */
#include "record/KeyOrder.h"

#include <QtTest>

#include <algorithm>

using namespace record::keyorder;

class TestKeyOrder : public QObject {
    Q_OBJECT

private slots:
    void canonicalInteger_data();
    void canonicalInteger();
    void before_data();
    void before();
    void sortsAMixedList();
    void agreesWithTheSortKeysOnEveryPair();
};

void TestKeyOrder::canonicalInteger_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("integer");
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("seven") << QStringLiteral("7") << true;
    QTest::newRow("negative") << QStringLiteral("-3") << true;
    // Thirty digits fit no built-in integer type, so the answer must come from the spelling and
    // not from a conversion.
    QTest::newRow("long") << QStringLiteral("123456789012345678901234567890") << true;
    // Only one spelling of a number is canonical. If "00123" counted too, it and "123" would be
    // different keys with the same value.
    QTest::newRow("leading zero") << QStringLiteral("00123") << false;
    QTest::newRow("minus zero") << QStringLiteral("-0") << false;
    QTest::newRow("negative leading zero") << QStringLiteral("-07") << false;
    QTest::newRow("plus") << QStringLiteral("+1") << false;
    QTest::newRow("decimal") << QStringLiteral("1.0") << false;
    QTest::newRow("blank") << QStringLiteral(" 1") << false;
    QTest::newRow("minus alone") << QStringLiteral("-") << false;
    QTest::newRow("empty") << QString() << false;
    // QChar::isDigit accepts this digit, so the test has to be for ASCII digits.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << false;
}

void TestKeyOrder::canonicalInteger()
{
    QFETCH(QString, key);
    QFETCH(bool, integer);
    QCOMPARE(isCanonicalInteger(key), integer);
}

// Each row: a sorts strictly before b (and so b not before a).
void TestKeyOrder::before_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The empty key goes before even a large negative number.
    QTest::newRow("empty first") << QString() << QStringLiteral("-99999999999");
    QTest::newRow("empty before text") << QString() << QStringLiteral(" ");
    // By characters "10" would come first, since "1" is below "2"; the value decides between
    // numbers.
    QTest::newRow("2 before 10") << QStringLiteral("2") << QStringLiteral("10");
    QTest::newRow("9 before 10") << QStringLiteral("9") << QStringLiteral("10");
    QTest::newRow("0 before 1") << QStringLiteral("0") << QStringLiteral("1");
    QTest::newRow("-1 before 0") << QStringLiteral("-1") << QStringLiteral("0");
    QTest::newRow("-12 before -3") << QStringLiteral("-12") << QStringLiteral("-3");
    // Among negatives of one length the digits count in reverse: "-12" would come first by
    // characters, but -15 is the smaller value.
    QTest::newRow("-15 before -12") << QStringLiteral("-15") << QStringLiteral("-12");
    // For negatives the longer number is the smaller one, the opposite of the positive row below.
    QTest::newRow("ten digits before nine (negative)") << QStringLiteral("-1000000000") << QStringLiteral("-999999999");
    QTest::newRow("nine digits before ten") << QStringLiteral("999999999") << QStringLiteral("1000000000");
    // The number of digits itself grows from two digits to three here. Lengths compared as text
    // would put 100 before 99.
    QTest::newRow("99 digits before 100") << QString(99, u'9') << (QStringLiteral("1") + QString(99, u'0'));
    QTest::newRow("huge number before any text") << QString(40, u'9') << QStringLiteral("!");
    // By characters "00123" would come first, but its leading zeros make it text, and text follows
    // the numbers.
    QTest::newRow("number before leading-zero text") << QStringLiteral("99999") << QStringLiteral("00123");
    QTest::newRow("leading zero text by code point") << QStringLiteral("00123") << QStringLiteral("0124");
    // Neither key is a whole number, so the second character decides: "." (U+002E) is below "0"
    // (U+0030).
    QTest::newRow("text 10 after text 1.5") << QStringLiteral("1.5") << QStringLiteral("10a");
    // By characters the minus would sort first; "-0" is not canonical, so it follows the number 5.
    QTest::newRow("minus zero is text") << QStringLiteral("5") << QStringLiteral("-0");
    QTest::newRow("upper before lower") << QStringLiteral("Z") << QStringLiteral("a");
    QTest::newRow("prefix first") << QStringLiteral("ab") << QStringLiteral("abc");
    QTest::newRow("latin before cyrillic") << QStringLiteral("z") << QStringLiteral("а");
    // The capital "Я" is U+042F and the small "а" U+0430, so capitals come before small letters
    // here too.
    QTest::newRow("cyrillic by code point") << QStringLiteral("Я") << QStringLiteral("а");
    // This is not the alphabet's order: "і" is U+0456, after "я" at U+044F.
    QTest::newRow("і after я") << QStringLiteral("я") << QStringLiteral("і");
    // In UTF-16 the emoji begins with the unit D83D, below FFFD, so comparing code units would
    // reverse this pair. The next row has the same trap with E000.
    QTest::newRow("BMP before astral") << QString(QChar(0xFFFD)) << QStringLiteral("\U0001F600");
    QTest::newRow("private use before astral") << QString(QChar(0xE000)) << QStringLiteral("\U0001F600");
    // The two characters share their first surrogate and differ only in the second.
    QTest::newRow("astral by code point") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F601");
}

void TestKeyOrder::before()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(less(a, b));
    QVERIFY(!less(b, a));
    // A key must not come before itself; std::sort relies on that.
    QVERIFY(!less(a, a));
    // The comparison on the texts and the stored sort keys agree.
    QVERIFY(sortKey(a) < sortKey(b));
}

void TestKeyOrder::sortsAMixedList()
{
    QStringList keys{QStringLiteral("b"), QStringLiteral("10"), QStringLiteral("-3"),  QStringLiteral("007"),
                     QStringLiteral("2"), QStringLiteral("0"),  QStringLiteral("-20"), QStringLiteral("A"),
                     QStringLiteral("1"), QStringLiteral("Б")};
    // Numbers come out first by value, from -20 to 10. Then "007" leads the texts, followed by
    // Latin and then Cyrillic letters.
    std::sort(keys.begin(), keys.end(), less);
    QCOMPARE(keys, (QStringList{QStringLiteral("-20"), QStringLiteral("-3"), QStringLiteral("0"), QStringLiteral("1"),
                                QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("007"), QStringLiteral("A"),
                                QStringLiteral("b"), QStringLiteral("Б")}));
    // Distinct keys never share a sort key: it is the stored identity of a key's place.
    QVERIFY(sortKey(QStringLiteral("10")) != sortKey(QStringLiteral("010")));
    // The values are equal, so a sort key made from the value alone would merge these two keys.
    QVERIFY(sortKey(QStringLiteral("-0")) != sortKey(QStringLiteral("0")));
}

// The comparison on the texts orders every pair of keys as their stored sort
// keys do: keys of each group, of one length and of different lengths,
// differing first at the start, in the middle and at the end.
void TestKeyOrder::agreesWithTheSortKeysOnEveryPair()
{
    // Neighbours such as "10000123" and "10000125" differ only in the last digit, and their
    // "01000…" counterparts repeat the case as text. "-", "1-" and "-1a" look like numbers in part
    // but are not.
    const QStringList keys{QString(),
                           QStringLiteral("-"),
                           QStringLiteral("-0"),
                           QStringLiteral("-1"),
                           QStringLiteral("-9"),
                           QStringLiteral("-10"),
                           QStringLiteral("-19"),
                           QStringLiteral("-91"),
                           QStringLiteral("-100"),
                           QStringLiteral("0"),
                           QStringLiteral("00"),
                           QStringLiteral("01"),
                           QStringLiteral("1"),
                           QStringLiteral("9"),
                           QStringLiteral("10"),
                           QStringLiteral("19"),
                           QStringLiteral("91"),
                           QStringLiteral("100"),
                           QStringLiteral("10000123"),
                           QStringLiteral("10000125"),
                           QStringLiteral("01000123"),
                           QStringLiteral("01000125"),
                           QStringLiteral("007"),
                           QStringLiteral("7"),
                           QStringLiteral("-1a"),
                           QStringLiteral("12a"),
                           QStringLiteral("123"),
                           QStringLiteral("1-"),
                           QStringLiteral("1a"),
                           QStringLiteral("a"),
                           QStringLiteral("a1"),
                           QStringLiteral("ab"),
                           QStringLiteral("a9"),
                           QStringLiteral("a10"),
                           QStringLiteral("b"),
                           QStringLiteral("я"),
                           QString(QChar(0xFFFD)),
                           QStringLiteral("\U0001F600"),
                           QStringLiteral("\U0001F600a")};
    // The 39 keys give 1521 ordered pairs. Each pair is met both ways round, and each key is also
    // paired with itself.
    for (const QString &a : keys) {
        for (const QString &b : keys) {
            // Two truth values are compared. For a key against itself both must be false, and on a
            // mismatch the message names the pair.
            QVERIFY2(less(a, b) == (sortKey(a) < sortKey(b)), qPrintable(a + QStringLiteral(" / ") + b));
        }
    }
}

QTEST_APPLESS_MAIN(TestKeyOrder)
#include "tst_keyorder.moc"
