// The money type: a typed sum read into kopecks, and the texts written of an
// amount (the bank file's "1234.56", a window's total "1 234,56").
#include <record/Amount.h>

#include <QtTest>

#include <cstdint>

using record::Amount;

// QtTest calls each private slot as a check and runs a check with a _data twin once per row of
// that table.
class TestAmount : public QObject {
    Q_OBJECT

private slots:
    void typedSum_data();
    void typedSum();
    void writtenTexts_data();
    void writtenTexts();
    void typedSumsWrittenForPeople_data();
    void typedSumsWrittenForPeople();
    void totalOfAmounts();
    void wordsOnlyWithinTheRange();
};

void TestAmount::typedSum_data()
{
    QTest::addColumn<QString>("typed");
    // The value -1 is free to mean a refusal because a typed sum never parses to a negative: "-5"
    // is refused as well.
    QTest::addColumn<qint64>("kopecks"); // -1: not an amount

    QTest::newRow("point") << QStringLiteral("1234.56") << qint64(123456);
    // A single decimal counts tens of kopecks, so "5,5" is 550 and not 505.
    QTest::newRow("comma, one decimal") << QStringLiteral("5,5") << qint64(550);
    QTest::newRow("grouped, blanks around") << QStringLiteral(" 1 234 567,08 ") << qint64(123456708);
    QTest::newRow("largest") << QStringLiteral("999999999999.99") << qint64(99999999999999);
    QTest::newRow("one hryvnia too many") << QStringLiteral("1000000000000") << qint64(-1);
    // A blank only groups thousands by three digits; taken as a separator it would turn this text
    // into 100.00.
    QTest::newRow("blank for a separator") << QStringLiteral("100 00") << qint64(-1);
    QTest::newRow("three decimals") << QStringLiteral("1.005") << qint64(-1);
    QTest::newRow("minus") << QStringLiteral("-5") << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
}

// Acceptance is compared first, for both kinds of row; the kopecks are looked at only when there
// is a value to read.
void TestAmount::typedSum()
{
    QFETCH(QString, typed);
    QFETCH(qint64, kopecks);
    const std::optional<Amount> amount = Amount::parse(typed);
    QCOMPARE(amount.has_value(), kopecks >= 0);
    if (amount)
        QCOMPARE(qint64(amount->kopecks()), kopecks);
}

void TestAmount::writtenTexts_data()
{
    QTest::addColumn<qint64>("kopecks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display"); // a blank stands for the no-break space

    QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00") << QStringLiteral("0,00");
    QTest::newRow("kopecks only") << qint64(5) << QStringLiteral("0.05") << QStringLiteral("0,05");
    QTest::newRow("three digits, no group") << qint64(99999) << QStringLiteral("999.99") << QStringLiteral("999,99");
    QTest::newRow("one group") << qint64(123456) << QStringLiteral("1234.56") << QStringLiteral("1 234,56");
    // The last two digits are kopecks, the rest is grouped by threes from the right: 1 234 567 890
    // and 12.
    QTest::newRow("three groups") << qint64(123456789012) << QStringLiteral("1234567890.12")
                                  << QStringLiteral("1 234 567 890,12");
    QTest::newRow("negative") << qint64(-123456) << QStringLiteral("-1234.56") << QStringLiteral("-1 234,56");
    // The minus must not count as a digit: "-999" is four characters long but gets no group blank.
    QTest::newRow("negative, no group") << qint64(-99999) << QStringLiteral("-999.99") << QStringLiteral("-999,99");
}

void TestAmount::writtenTexts()
{
    QFETCH(qint64, kopecks);
    QFETCH(QString, text);
    QFETCH(QString, display);
    const Amount amount = Amount::fromKopecks(kopecks);
    QCOMPARE(amount.text(), text);
    // The rows hold ordinary blanks to stay readable. They are turned into U+00A0 here, so a
    // display text written with ordinary blanks would fail.
    QCOMPARE(amount.display(), QString(display).replace(u' ', QChar(0x00A0)));
    // The plain form has no column of its own: it is the bank text with a comma for the point, and
    // has no grouping.
    QCOMPARE(amount.plain(), QString(text).replace(u'.', u','));
}

// A sum as typed, then as the printed form (display), a CSV table (plain) and
// the bank file (text) write it.
void TestAmount::typedSumsWrittenForPeople_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display"); // a blank stands for the no-break space
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << u"0"_qs << u"0,00"_qs << u"0,00"_qs << u"0.00"_qs;
    QTest::newRow("0.5") << u"0.5"_qs << u"0,50"_qs << u"0,50"_qs << u"0.50"_qs;
    QTest::newRow("2000") << u"2000"_qs << u"2 000,00"_qs << u"2000,00"_qs << u"2000.00"_qs;
    // The grouping as typed is not kept: display groups anew, while plain and text drop the
    // blanks.
    QTest::newRow("1 000,5") << u"1 000,5"_qs << u"1 000,50"_qs << u"1000,50"_qs << u"1000.50"_qs;
    QTest::newRow("12345.67") << u"12345.67"_qs << u"12 345,67"_qs << u"12345,67"_qs << u"12345.67"_qs;
    QTest::newRow("999999999.99") << u"999999999.99"_qs << u"999 999 999,99"_qs << u"999999999,99"_qs
                                  << u"999999999.99"_qs;
}

void TestAmount::typedSumsWrittenForPeople()
{
    QFETCH(QString, typed);
    QFETCH(QString, display);
    QFETCH(QString, plain);
    QFETCH(QString, text);
    const auto amount = Amount::parse(typed);
    // A failed QVERIFY leaves the function, so the empty optional is not dereferenced below.
    QVERIFY(amount);
    QCOMPARE(amount->display(), display.replace(u' ', QChar(0x00A0)));
    QCOMPARE(amount->plain(), plain);
    QCOMPARE(amount->text(), text);
}

// A journal's total: amounts added, and the sum written as a window shows it.
void TestAmount::totalOfAmounts()
{
    // Starts from zero. The first two sums make 1 000 000 000 000,00, already more than parse
    // accepts for one typed sum, and the third brings it to 1 000 000 001 234,56: a total is not
    // held to that limit.
    Amount total;
    for (const char *typed : {"999 999 999 999,99", "0,01", "1234.56"})
        total += *Amount::parse(QString::fromLatin1(typed));
    QCOMPARE(total.display(), QStringLiteral("1\u00A0000\u00A0000\u00A0001\u00A0234,56"));
    QVERIFY(Amount::fromKopecks(5) < Amount::fromKopecks(6));
    // Equality goes by the kopecks, whichever way the amount was made.
    QVERIFY(Amount::fromKopecks(5) == *Amount::parse(QStringLiteral(",05")));
}

// Words are written only for what a typed sum can be.
void TestAmount::wordsOnlyWithinTheRange()
{
    QCOMPARE(Amount::fromKopecks(101).inWords(), QStringLiteral("Одна гривня 01 копійка"));
    QCOMPARE(Amount::fromKopecks(-101).inWords(), QString());
    // This is one kopeck above the largest typed sum, 99999999999999. Like the negative amount, it
    // gives an empty text and not a partial one.
    QCOMPARE(Amount::fromKopecks(100000000000000).inWords(), QString());
}

// The main made here creates no application object. The moc output is included after it because
// the Q_OBJECT class is declared in a .cpp.
QTEST_APPLESS_MAIN(TestAmount)
#include "tst_amount.moc"
