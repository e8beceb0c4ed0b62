/*
 * Checks amountInWords from the typed text of a sum to the finished Ukrainian sentence. One table
 * pins the exact sentence for chosen sums, a second lists typed forms that must mean the same sum,
 * and a third lists texts that must be refused, which shows as an empty result. A final loop
 * builds four thousand sums and checks the shape of the sentence, leaving the choice of numerals
 * and noun forms to the tables. The first table and the loop also pass each sentence through
 * foreignCharacters.
 */
#include "record/Amount.h"

#include <QtTest>

using record::amountInWords;

namespace {

// Cyrillic letters, ASCII digits, the blank and the ASCII apostrophe: a Latin
// look-alike (an "i" for "і", an "o" for "о") or a typographic apostrophe
// would print fine and still be a different text.
QString foreignCharacters(const QString &text)
{
    // The offending characters are collected, not just counted, so a failed comparison with the
    // empty string prints them.
    QString foreign;
    for (const QChar c : text) {
        // The range is the whole Cyrillic block, because the Ukrainian "і" (U+0456) and "ґ"
        // (U+0491) lie outside the run from "а" to "я". A Latin "i" (U+0069) falls out of it.
        const bool cyrillic = c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
        // Digits are let through for the kopecks, which the sentence writes as figures.
        const bool digit = c >= u'0' && c <= u'9';
        if (!cyrillic && !digit && c != u' ' && c != u'\'')
            foreign += c;
    }
    return foreign;
}

} // namespace

class TestAmountInWords : public QObject {
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void inputForms_data();
    void inputForms();
    void invalid_data();
    void invalid();
    void everyAmountIsWellFormed();
};

// Rows are grouped by scale because gender and noun forms change with it: hryvnias and thousands
// are feminine, millions and milliards masculine.
void TestAmountInWords::words_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // The narrow literals hold Cyrillic as UTF-8, so they must be decoded with fromUtf8;
    // fromLatin1 would split each letter into two characters.
    auto row = [](const char *name, const char *amount, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(amount) << QString::fromUtf8(expected);
    };

    // Hryvnias: the feminine units and the three forms of the noun.
    row("0", "0", "Нуль гривень 00 копійок");
    row("1", "1", "Одна гривня 00 копійок");
    row("2", "2", "Дві гривні 00 копійок");
    row("3", "3", "Три гривні 00 копійок");
    row("4", "4", "Чотири гривні 00 копійок");
    // From five on the noun takes its third form, "гривень".
    row("5", "5", "П'ять гривень 00 копійок");
    row("10", "10", "Десять гривень 00 копійок");
    // Eleven to fourteen take the third form although they end in 1 to 4, so the last digit alone
    // cannot choose the noun.
    row("11", "11", "Одинадцять гривень 00 копійок");
    row("12", "12", "Дванадцять гривень 00 копійок");
    row("14", "14", "Чотирнадцять гривень 00 копійок");
    // After twenty the last digit decides again: 21 takes "гривня", 22 "гривні", 25 "гривень".
    row("21", "21", "Двадцять одна гривня 00 копійок");
    row("22", "22", "Двадцять дві гривні 00 копійок");
    row("25", "25", "Двадцять п'ять гривень 00 копійок");
    row("100", "100", "Сто гривень 00 копійок");
    row("101", "101", "Сто одна гривня 00 копійок");
    // The last two digits choose the form, not the whole group: 111 leaves 11 and takes "гривень",
    // while 101 leaves 1 and takes "гривня".
    row("111", "111", "Сто одинадцять гривень 00 копійок");
    row("112", "112", "Сто дванадцять гривень 00 копійок");
    // Read in groups of three from the right: 1 thousand, 234 hryvnias, then the kopecks after the
    // point.
    row("1234.56", "1234.56", "Одна тисяча двісті тридцять чотири гривні 56 копійок");

    // Thousands: feminine, with their own three forms.
    row("1000", "1000", "Одна тисяча гривень 00 копійок");
    // Each noun agrees with its own group: one thousand gives "тисяча", one unit gives "гривня".
    row("1001", "1001", "Одна тисяча одна гривня 00 копійок");
    // The last group is empty, yet the hryvnia noun is still written, in its third form.
    row("2000", "2000", "Дві тисячі гривень 00 копійок");
    row("4000", "4000", "Чотири тисячі гривень 00 копійок");
    row("5000", "5000", "П'ять тисяч гривень 00 копійок");
    row("11000", "11000", "Одинадцять тисяч гривень 00 копійок");
    row("12000", "12000", "Дванадцять тисяч гривень 00 копійок");
    row("14000", "14000", "Чотирнадцять тисяч гривень 00 копійок");
    row("21000", "21000", "Двадцять одна тисяча гривень 00 копійок");
    row("22000", "22000", "Двадцять дві тисячі гривень 00 копійок");
    row("25000", "25000", "Двадцять п'ять тисяч гривень 00 копійок");
    row("101000", "101000", "Сто одна тисяча гривень 00 копійок");
    // The rule of the last two digits holds for the scale words too: 111 gives "тисяч", 101 gives
    // "тисяча".
    row("111000", "111000", "Сто одинадцять тисяч гривень 00 копійок");

    // Millions: masculine.
    row("1000000", "1000000", "Один мільйон гривень 00 копійок");
    // The gender changes inside one sentence: masculine "Один" for the million, feminine "одна"
    // for the thousand.
    row("1001000", "1001000", "Один мільйон одна тисяча гривень 00 копійок");
    // An empty thousands group leaves no trace, neither a numeral nor the word for thousands.
    row("2000001", "2000001", "Два мільйони одна гривня 00 копійок");
    row("2000001.01", "2000001.01", "Два мільйони одна гривня 01 копійка");
    row("4000000", "4000000", "Чотири мільйони гривень 00 копійок");
    row("5000000", "5000000", "П'ять мільйонів гривень 00 копійок");
    row("11000000", "11000000", "Одинадцять мільйонів гривень 00 копійок");
    row("12000000", "12000000", "Дванадцять мільйонів гривень 00 копійок");
    row("21000000", "21000000", "Двадцять один мільйон гривень 00 копійок");
    // Two is masculine here, "два", where 22000 has "дві".
    row("22000000", "22000000", "Двадцять два мільйони гривень 00 копійок");
    row("25000000", "25000000", "Двадцять п'ять мільйонів гривень 00 копійок");
    row("101000000", "101000000", "Сто один мільйон гривень 00 копійок");
    row("111000000", "111000000", "Сто одинадцять мільйонів гривень 00 копійок");

    // Milliards: masculine.
    row("1000000000", "1000000000", "Один мільярд гривень 00 копійок");
    // The empty group is now the millions one, between two that are spoken.
    row("1000001000", "1000001000", "Один мільярд одна тисяча гривень 00 копійок");
    row("2000000000", "2000000000", "Два мільярди гривень 00 копійок");
    row("3000000000", "3000000000", "Три мільярди гривень 00 копійок");
    row("5000000000", "5000000000", "П'ять мільярдів гривень 00 копійок");
    row("12000000000", "12000000000", "Дванадцять мільярдів гривень 00 копійок");
    row("14000000000", "14000000000", "Чотирнадцять мільярдів гривень 00 копійок");
    row("21000000000", "21000000000", "Двадцять один мільярд гривень 00 копійок");
    row("22000000000", "22000000000", "Двадцять два мільярди гривень 00 копійок");
    row("101000000000", "101000000000", "Сто один мільярд гривень 00 копійок");
    // Four groups holding 1, 2, 3 and 4 show gender and noun form chosen anew for each.
    row("1002003004", "1002003004", "Один мільярд два мільйони три тисячі чотири гривні 00 копійок");
    // The largest accepted sum fills each group with 999 and is the longest sentence in the table.
    row("maximum", "999999999999.99",
        "Дев'ятсот дев'яносто дев'ять мільярдів дев'ятсот дев'яносто дев'ять мільйонів "
        "дев'ятсот дев'яносто дев'ять тисяч дев'ятсот дев'яносто дев'ять гривень 99 копійок");

    // Every remaining numeral once, each in a different group.
    row("hundreds 2-5", "200300400500", "Двісті мільярдів триста мільйонів чотириста тисяч п'ятсот гривень 00 копійок");
    row("hundreds 6-9", "600700800900",
        "Шістсот мільярдів сімсот мільйонів вісімсот тисяч дев'ятсот гривень 00 копійок");
    // The groups are 20, 030 and 040: zeros at the head of a group are not spoken.
    row("tens 2-4", "20030040", "Двадцять мільйонів тридцять тисяч сорок гривень 00 копійок");
    row("tens 5-7", "50060070", "П'ятдесят мільйонів шістдесят тисяч сімдесят гривень 00 копійок");
    row("tens 8-9", "80090", "Вісімдесят тисяч дев'яносто гривень 00 копійок");
    // Groups 13, 015 and 016: a teen is a single numeral, not a ten followed by a unit.
    row("teens 3-6", "13015016", "Тринадцять мільйонів п'ятнадцять тисяч шістнадцять гривень 00 копійок");
    row("teens 7-9", "17018019", "Сімнадцять мільйонів вісімнадцять тисяч дев'ятнадцять гривень 00 копійок");
    row("units 6-9", "6007008009", "Шість мільярдів сім мільйонів вісім тисяч дев'ять гривень 00 копійок");

    // Kopecks: two digits and the three forms of the noun.
    row("0.01", "0.01", "Нуль гривень 01 копійка");
    // The kopeck noun agrees with its number although the number is written in figures, always two
    // of them.
    row("0.02", "0.02", "Нуль гривень 02 копійки");
    row("0.04", "0.04", "Нуль гривень 04 копійки");
    row("0.05", "0.05", "Нуль гривень 05 копійок");
    row("0.10", "0.10", "Нуль гривень 10 копійок");
    // The exception for 11 to 14 applies to kopecks as well; 21 returns to "копійка" below.
    row("0.11", "0.11", "Нуль гривень 11 копійок");
    row("0.12", "0.12", "Нуль гривень 12 копійок");
    row("0.14", "0.14", "Нуль гривень 14 копійок");
    row("0.21", "0.21", "Нуль гривень 21 копійка");
    row("0.22", "0.22", "Нуль гривень 22 копійки");
    row("0.25", "0.25", "Нуль гривень 25 копійок");
    // Both nouns are in the singular at once, each chosen from its own 21.
    row("21.21", "21.21", "Двадцять одна гривня 21 копійка");
}

void TestAmountInWords::words()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);

    const QString result = amountInWords(amount);
    QCOMPARE(result, expected);
    // The comparison above would pass if the same look-alike letter stood both in the tested code
    // and in the expected row. This check catches it in either place.
    QCOMPARE(foreignCharacters(result), QString());
}

// These rows vary only the spelling of the sum, so few sentences are needed and most are shared.
void TestAmountInWords::inputForms_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // Despite its name, this is the sentence for 1234.56.
    const QString oneThousand = QStringLiteral("Одна тисяча двісті тридцять чотири гривні 56 копійок");
    const QString fiveFifty = QStringLiteral("П'ять гривень 50 копійок");
    const QString fiveNoKopecks = QStringLiteral("П'ять гривень 00 копійок");

    QTest::newRow("comma") << QStringLiteral("1234,56") << oneThousand;
    QTest::newRow("one decimal, comma") << QStringLiteral("5,5") << fiveFifty;
    QTest::newRow("one decimal, point") << QStringLiteral("5.5") << fiveFifty;
    // A separator may stand without decimals, or without hryvnias as in ".5", as long as there are
    // digits on one side of it.
    QTest::newRow("separator, no decimals") << QStringLiteral("5.") << fiveNoKopecks;
    QTest::newRow("comma, no decimals") << QStringLiteral("5,") << fiveNoKopecks;
    QTest::newRow("no hryvnias") << QStringLiteral(".5") << QStringLiteral("Нуль гривень 50 копійок");
    QTest::newRow("no hryvnias, two decimals") << QStringLiteral(",05") << QStringLiteral("Нуль гривень 05 копійок");
    QTest::newRow("leading zeros") << QStringLiteral("007") << QStringLiteral("Сім гривень 00 копійок");
    // The limit is on the value, not on the number of digits: this text is longer than the twelve
    // digits of the largest sum and still means one hryvnia.
    QTest::newRow("many leading zeros") << QStringLiteral("0000000000000000000001.00")
                                        << QStringLiteral("Одна гривня 00 копійок");
    QTest::newRow("zero zero") << QStringLiteral("0.00") << QStringLiteral("Нуль гривень 00 копійок");

    QTest::newRow("grouped by blanks") << QStringLiteral("1 234,56") << oneThousand;
    QTest::newRow("blanks around") << QStringLiteral("  1 234.56  ") << oneThousand;
    // U+00A0 is the blank that Amount::display writes, so a sum copied from a window is readable
    // here. The narrow U+202F counts as a blank too.
    QTest::newRow("no-break space") << QStringLiteral("1\u00A0234,56") << oneThousand;
    QTest::newRow("narrow no-break space") << QStringLiteral("1\u202F234,56") << oneThousand;
    QTest::newRow("no-break blanks around") << QStringLiteral("\u00A01234,56\u202F") << oneThousand;
    // Two blanks in a row separate groups just as one does.
    QTest::newRow("run of blanks between groups") << QStringLiteral("1  234,56") << oneThousand;
    QTest::newRow("every group") << QStringLiteral("999 999 999 999,99")
                                 << QStringLiteral("Дев'ятсот дев'яносто дев'ять мільярдів дев'ятсот дев'яносто "
                                                   "дев'ять мільйонів дев'ятсот дев'яносто дев'ять тисяч "
                                                   "дев'ятсот дев'яносто дев'ять гривень 99 копійок");
    // Only the first group may be shorter than three digits.
    QTest::newRow("two-digit first group")
        << QStringLiteral("21 000") << QStringLiteral("Двадцять одна тисяча гривень 00 копійок");
    // Grouping is judged by digit counts alone, so a first group of zero is accepted and "005" is
    // a full group of three.
    QTest::newRow("zero first group") << QStringLiteral("0 005") << fiveNoKopecks;
}

void TestAmountInWords::inputForms()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);

    QCOMPARE(amountInWords(amount), expected);
}

// Each row must be refused as a whole: no sentence is made from the readable part of a bad text.
void TestAmountInWords::invalid_data()
{
    QTest::addColumn<QString>("amount");

    // No digits means no amount; it is not read as zero, which has a sentence of its own.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("no-break blanks only") << QStringLiteral("\u00A0\u202F");
    QTest::newRow("point only") << QStringLiteral(".");
    QTest::newRow("comma only") << QStringLiteral(" , ");

    QTest::newRow("latin letter") << QStringLiteral("12a");
    // The letter is written as an escape because on screen it cannot be told from a Latin "o" and
    // hardly from a zero.
    QTest::newRow("cyrillic o for zero") << QStringLiteral("1\u043E0");
    QTest::newRow("latin O for zero") << QStringLiteral("1O0");
    QTest::newRow("exponent") << QStringLiteral("1e3");
    QTest::newRow("hex") << QStringLiteral("0x10");
    QTest::newRow("currency sign") << QStringLiteral("100 грн");
    // QChar::isDigit is true for this character and for the full-width one below; only ASCII 0 to
    // 9 are digits of a sum.
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0665");
    QTest::newRow("full-width digit") << QStringLiteral("\uFF15");
    // A tab is white space to QChar::isSpace, but it is not one of the blanks that may group
    // thousands.
    QTest::newRow("tab") << QStringLiteral("1\t234");
    QTest::newRow("apostrophe grouping") << QStringLiteral("1'234");
    QTest::newRow("underscore grouping") << QStringLiteral("1_234");

    QTest::newRow("minus") << QStringLiteral("-5");
    QTest::newRow("plus") << QStringLiteral("+5");
    // The sign itself is refused, even where the value would still be zero.
    QTest::newRow("minus zero") << QStringLiteral("-0");

    QTest::newRow("two points") << QStringLiteral("1.2.3");
    // The comma is a decimal separator here and not a thousands mark, so this text has two
    // separators.
    QTest::newRow("point and comma") << QStringLiteral("1,234.56");
    QTest::newRow("two separators, no decimals") << QStringLiteral("5..");
    QTest::newRow("third decimal") << QStringLiteral("1.234");
    // Could be meant as 1234 or as 1.234; three decimals are refused instead of choosing.
    QTest::newRow("third decimal, comma") << QStringLiteral("1,234");
    // A third decimal is neither rounded nor dropped, even when it is zero.
    QTest::newRow("third decimal zero") << QStringLiteral("5.000");

    QTest::newRow("one trillion") << QStringLiteral("1000000000000");
    QTest::newRow("one trillion grouped") << QStringLiteral("1 000 000 000 000");
    // Rounded to kopecks this would reach a trillion; its three decimals are enough to refuse it.
    QTest::newRow("just over the maximum") << QStringLiteral("999999999999.999");
    // The number does not fit a 64-bit integer. Wrapped around, it could look like an ordinary
    // sum, so it has to be refused and not truncated.
    QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999999999");

    // A blank is thousands grouping and nothing else: read any other way it
    // could stand for a separator and change the amount a hundredfold.
    QTest::newRow("blank for a separator") << QStringLiteral("100 00");
    QTest::newRow("short group") << QStringLiteral("1 23");
    // A group after a blank has exactly three digits, neither fewer nor more.
    QTest::newRow("long group") << QStringLiteral("1 2345");
    QTest::newRow("short middle group") << QStringLiteral("1 23 456");
    QTest::newRow("long middle group") << QStringLiteral("1 2345 678");
    // Without the blank 1234567 would be accepted; once a blank groups the number, the first group
    // is held to three digits as well.
    QTest::newRow("long first group") << QStringLiteral("1234 567");
    // Blanks are allowed between groups and around the whole text, but not next to the separator.
    QTest::newRow("blank before separator") << QStringLiteral("1 234 ,56");
    QTest::newRow("blank after separator") << QStringLiteral("1234, 56");
    QTest::newRow("blank in the decimals") << QStringLiteral("5.5 0");
    QTest::newRow("blanks around a lone point") << QStringLiteral(" . ");
}

void TestAmountInWords::invalid()
{
    QFETCH(QString, amount);

    const QString result = amountInWords(amount);
    // On failure the message is the sentence that was made from the bad text.
    QVERIFY2(result.isEmpty(), qPrintable(result));
}

// Beyond the hand-written rows: every group value at every scale, with
// every kopeck count, yields one capitalised sentence of single-blank words
// ending in the kopecks as typed.
void TestAmountInWords::everyAmountIsWellFormed()
{
    // Only membership in these lists is checked below. Which form suits which number is pinned by
    // the hand-written rows.
    const QStringList kopeckForms = {QStringLiteral("копійка"), QStringLiteral("копійки"), QStringLiteral("копійок")};
    const QStringList hryvniaForms = {QStringLiteral("гривня"), QStringLiteral("гривні"), QStringLiteral("гривень")};
    // The zeros appended to a group move it to units, thousands, millions and milliards.
    const QStringList scales = {QString(), QStringLiteral("000"), QStringLiteral("000000"),
                                QStringLiteral("000000000")};
    for (const QString &zeros : scales) {
        for (int group = 0; group < 1000; ++group) {
            // Since 7 and 100 share no factor, any hundred consecutive groups give all hundred
            // kopeck counts, and the length of the zeros shifts them between scales. Group 15 in
            // the thousands gives 105 + 3 = 108, so 8 kopecks.
            const int kopecks = (group * 7 + int(zeros.size())) % 100;
            // Padding on the left makes 8 into "08"; the amount "15000.8" would mean 80 kopecks.
            const QString cents = QString::number(kopecks).rightJustified(2, u'0');
            const QString amount = QString::number(group) + zeros + u'.' + cents;
            const QString result = amountInWords(amount);

            // Must come before at(0) below, which needs a character to read; a failed check leaves
            // the function.
            QVERIFY2(!result.isEmpty(), qPrintable(amount));
            QVERIFY2(result.at(0).isUpper(), qPrintable(result));
            // Joining words around an empty group could leave a double blank or one at the end.
            QVERIFY2(!result.contains(QStringLiteral("  ")) && !result.endsWith(u' '), qPrintable(result));
            QCOMPARE(foreignCharacters(result), QString());

            const QStringList words = result.split(u' ');
            // The shortest sentence has four words, as in "Нуль гривень 00 копійок". The check
            // also keeps the indexes from the end within the list.
            QVERIFY2(words.size() >= 4, qPrintable(result));
            QVERIFY2(kopeckForms.contains(words.at(words.size() - 1)), qPrintable(result));
            // The last three words have fixed places: hryvnia noun, two kopeck digits, kopeck
            // noun.
            QCOMPARE(words.at(words.size() - 2), cents);
            QVERIFY2(hryvniaForms.contains(words.at(words.size() - 3)), qPrintable(result));
        }
    }
}

QTEST_APPLESS_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"
