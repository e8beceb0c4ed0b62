// The files the orders are handed on in: the bank exchange file and the CSV
// table, each read back by a reader written here, and the orders kept out of
// them with their reasons.
#include <support/ExchangeReaders.h>
#include <support/FileSizeLimit.h>
#include <support/FullDisk.h>

#include <exchange/Export.h>
#include <exchange/JournalColumns.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using exchange::Format;
using record::Order;

using OrderChange = std::function<void(Order &)>;
// Lets a test row carry a function that damages an order. The declaration has to stand outside a
// namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(OrderChange)
Q_DECLARE_METATYPE(exchange::Format)

namespace {

// Valid bank details of both kinds of payer code.
const QString PayerIban = QStringLiteral("UA213223130000026007233566001"); // bank 322313
// Characters 5 to 10 are the bank code, 305299. goodOrder() repeats it as the payee's bank code,
// because a bank code that differs from the IBAN's gets the order refused.
const QString PayeeIban = QStringLiteral("UA973052994369564079521919193"); // bank 305299

// An order that passes the checks of both formats, so a test can change one thing and know what
// caused the outcome. The payer has a code of 8 digits and the payee one of 10, which brings in
// both kinds of check digit.
Order goodOrder(const QString &number)
{
    Order order;
    order.number = number;
    order.date = QStringLiteral("05.03.2026");
    order.sum = QStringLiteral("1234.56");
    order.payer = {QStringLiteral("Ліцей № 1"), QStringLiteral("32855961"), QStringLiteral("АТ «Банк»"),
                   QStringLiteral("322313"), PayerIban};
    order.payee = {QStringLiteral("ФОП Бондар"), QStringLiteral("1759013776"), QStringLiteral("АТ КБ «ПриватБанк»"),
                   QStringLiteral("305299"), PayeeIban};
    // Three lines, the last one empty: it must not leave a trailing blank in the joined purpose.
    order.purpose = QStringList{QStringLiteral("Оплата за папір"), QStringLiteral("згідно з рахунком 44"), QString()};
    return order;
}

} // namespace

// Two ways lead into the code under test: prepare() checks the orders and gives either refusals or
// bytes, while csvFile() and bankExchangeFile() return the bytes alone, with no list of refusals.
// Tests about how a value is written, such as a number that starts like a formula, take the second
// way.
class TestExchange : public QObject {
    Q_OBJECT

private slots:
    void bankFileReadsBackEveryField_data();
    void bankFileReadsBackEveryField();
    void bankFileHeader();
    void csvReadsBackEveryColumn_data();
    void csvReadsBackEveryColumn();
    void csvCellNeverStartsAFormula_data();
    void csvCellNeverStartsAFormula();
    void csvSums_data();
    void csvSums();
    void refusals_data();
    void refusals();
    void everyReasonOfAnOrderOnOneLine();
    void budgetPaymentsTheTreasuryWouldReturn_data();
    void budgetPaymentsTheTreasuryWouldReturn();
    void saveFileWritesWholeOrNothing();
    void saveFileThatDoesNotFitKeepsTheEarlierFile_data();
    void saveFileThatDoesNotFitKeepsTheEarlierFile();
};

// The texts that break files written carelessly; each goes into every text
// of the first order (names, banks, purpose lines); the second order stays as
// it is, so a text that leaks across a line or a section shows.
static void textRows()
{
    // Shared by the bank file and the CSV test, so a text here must suit both: it stays within
    // Windows-1251 and has no line break. Texts that go into CSV alone are added by that test
    // itself.
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("ТОВ \"Світанок\" \"\"");
    QTest::newRow("semicolons") << QStringLiteral("Оплата; ПДВ;");
    QTest::newRow("equals signs") << QStringLiteral("=СУМ(A1) a=b");
    QTest::newRow("numero sign") << QStringLiteral("Рахунок № 17");
    QTest::newRow("ґ є і ї") << QStringLiteral("ґанок Євген Ірина їжак ҐЄІЇ п'ять ’");
    QTest::newRow("empty") << QString();
    // The two formats differ here: the bank file cuts the blanks at the ends of a purpose line,
    // the CSV table keeps them.
    QTest::newRow("blanks around") << QStringLiteral("  з пробілами  ");
}

void TestExchange::bankFileReadsBackEveryField_data() { textRows(); }

void TestExchange::bankFileReadsBackEveryField()
{
    QFETCH(QString, text);
    Order first = goodOrder(QStringLiteral("7"));
    first.payer.name = text;
    first.payer.bank = text;
    first.payee.name = text;
    first.payee.bank = text;
    // An empty inner line: the lines that hold text follow one another.
    first.purpose = QStringList{QStringLiteral("Перший") + text, QString(), text + QStringLiteral("третій")};
    // Accepted as typed and written in one form: the blank goes, the comma becomes a point and the
    // kopecks are filled up, which gives 1234.50.
    first.sum = QStringLiteral("1 234,5");
    // A day and a month of one digit are accepted and written out as 05.03.2026.
    first.date = QStringLiteral("5.3.2026");
    Order second = goodOrder(QStringLiteral("12а"));
    // Lower case and grouping blanks are allowed in an IBAN; the file gets it in capitals without
    // blanks, equal to PayeeIban.
    second.payee.account = QStringLiteral("ua97 3052 9943 6956 4079 5219 1919 3");
    second.payer.code = QStringLiteral("3285 5961");
    // Grouped by no-break spaces, as text pasted from a bank's letter is.
    second.payer.account = QStringLiteral("UA21\u00A03223\u00A01300\u00A00002\u00A06007\u00A02335\u00A06600\u00A01");
    second.payer.bankCode = QStringLiteral("322\u00A0313");

    const exchange::Prepared prepared = exchange::prepare({first, second}, Format::BankExchange);
    // value(0) gives a default refusal for an empty list, so the message can be built even when
    // nothing was refused.
    QVERIFY2(prepared.refused.isEmpty(), qPrintable(prepared.refused.value(0).text()));
    const BankFile file = readBankFile(prepared.bytes);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QCOMPARE(file.documents.size(), 2);

    const QMap<QString, QString> &a = file.documents.at(0);
    QCOMPARE(a.value(QStringLiteral("Номер")), QStringLiteral("7"));
    QCOMPARE(a.value(QStringLiteral("Дата")), QStringLiteral("05.03.2026"));
    QCOMPARE(a.value(QStringLiteral("Сумма")), QStringLiteral("1234.50"));
    QCOMPARE(a.value(QStringLiteral("ПлательщикСчет")), PayerIban);
    QCOMPARE(a.value(QStringLiteral("Плательщик")), text);
    QCOMPARE(a.value(QStringLiteral("ПлательщикОКПО")), QStringLiteral("32855961"));
    QCOMPARE(a.value(QStringLiteral("ПлательщикМФО")), QStringLiteral("322313"));
    QCOMPARE(a.value(QStringLiteral("ПлательщикБанк")), text);
    QCOMPARE(a.value(QStringLiteral("ПолучательСчет")), PayeeIban);
    QCOMPARE(a.value(QStringLiteral("Получатель")), text);
    QCOMPARE(a.value(QStringLiteral("ПолучательОКПО")), QStringLiteral("1759013776"));
    QCOMPARE(a.value(QStringLiteral("ПолучательМФО")), QStringLiteral("305299"));
    QCOMPARE(a.value(QStringLiteral("ПолучательБанк")), text);
    // Lines are trimmed, empty ones skipped, and the rest joined by one blank. Blanks inside a
    // line stay: in the "blanks around" row the first line becomes "Перший  з пробілами", with two
    // blanks after the first word.
    QCOMPARE(a.value(QStringLiteral("НазначениеПлатежа")),
             (QStringLiteral("Перший") + text).trimmed() + u' ' + (text + QStringLiteral("третій")).trimmed());
    // The fields compared above are all fourteen, so a piece of text taken for a field of its own
    // would show as a fifteenth.
    QCOMPARE(a.size(), 14);

    const QMap<QString, QString> &b = file.documents.at(1);
    QCOMPARE(b.value(QStringLiteral("Номер")), QStringLiteral("12а"));
    QCOMPARE(b.value(QStringLiteral("Сумма")), QStringLiteral("1234.56"));
    QCOMPARE(b.value(QStringLiteral("Плательщик")), QStringLiteral("Ліцей № 1"));
    QCOMPARE(b.value(QStringLiteral("ПлательщикОКПО")), QStringLiteral("32855961"));
    QCOMPARE(b.value(QStringLiteral("ПлательщикСчет")), PayerIban);
    QCOMPARE(b.value(QStringLiteral("ПлательщикМФО")), QStringLiteral("322313"));
    QCOMPARE(b.value(QStringLiteral("ПолучательСчет")), PayeeIban);
    QCOMPARE(b.value(QStringLiteral("ПолучательБанк")), QStringLiteral("АТ КБ «ПриватБанк»"));
    QCOMPARE(b.value(QStringLiteral("НазначениеПлатежа")), QStringLiteral("Оплата за папір згідно з рахунком 44"));
    QCOMPARE(b.size(), 14);
}

void TestExchange::bankFileHeader()
{
    // The dates are chosen so that text order misleads: as text "31.01.2026" would be the latest,
    // as a date it is "05.03.2026". The period in the header has to be worked out from real dates.
    Order march = goodOrder(QStringLiteral("1"));
    Order january = goodOrder(QStringLiteral("2"));
    january.date = QStringLiteral("31.01.2026");
    january.payer.account = QStringLiteral("UA21 3223 1300 0002 6007 2335 6600 1"); // the same account, grouped
    Order december = goodOrder(QStringLiteral("3"));
    december.date = QStringLiteral("01.12.2025");
    december.payer.account = QStringLiteral("26001052314567"); // an older account, taken as it is

    const BankFile file = readBankFile(exchange::bankExchangeFile({march, january, december}));
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QCOMPARE(file.headerValues(QStringLiteral("ВерсияФормата")), QStringList{QStringLiteral("1.03")});
    QCOMPARE(file.headerValues(QStringLiteral("Кодировка")), QStringList{QStringLiteral("Windows")});
    QCOMPARE(file.headerValues(QStringLiteral("Отправитель")), QStringList{QStringLiteral("Platizhka")});
    QCOMPARE(file.headerValues(QStringLiteral("ДатаНачала")), QStringList{QStringLiteral("01.12.2025")});
    QCOMPARE(file.headerValues(QStringLiteral("ДатаКонца")), QStringList{QStringLiteral("05.03.2026")});
    // Three orders, two accounts: the grouped spelling is reduced to PayerIban before duplicates
    // are dropped, and the accounts come in the order of their first use.
    QCOMPARE(file.headerValues(QStringLiteral("РасчСчет")), (QStringList{PayerIban, QStringLiteral("26001052314567")}));
    // Five single entries and the account line twice make seven.
    QCOMPARE(file.header.size(), 7);
    QCOMPARE(file.documents.size(), 3);
    // The documents keep the order in which they were given; working out the period does not sort
    // them.
    QCOMPARE(file.documents.at(2).value(QStringLiteral("Дата")), QStringLiteral("01.12.2025"));
}

void TestExchange::csvReadsBackEveryColumn_data()
{
    textRows();
    // A spreadsheet cell may hold several lines.
    QTest::newRow("line breaks") << QStringLiteral("перший\r\nдругий\nтретій\r");
    // The euro sign is in Windows-1251, the tick and the emoji are not. The CSV table is not bound
    // to that code page and takes all three.
    QTest::newRow("not in Windows-1251") << QStringLiteral("✓ 😀 €");
}

void TestExchange::csvReadsBackEveryColumn()
{
    QFETCH(QString, text);
    Order first = goodOrder(QStringLiteral("7"));
    first.payee.name = text;
    first.purpose = QStringList{text, QStringLiteral("другий рядок"), QString()};
    Order second = goodOrder(QStringLiteral("8"));
    second.payee.name = QStringLiteral("Одержувач; \"Два\"");

    const exchange::Prepared prepared = exchange::prepare({first, second}, Format::Csv);
    QVERIFY2(prepared.refused.isEmpty(), qPrintable(prepared.refused.value(0).text()));
    QList<QStringList> rows;
    const QString error = readCsv(prepared.bytes, rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), 3);
    // Ten columns: the eight counted by exchange::columnCount, then two for the parts of a budget
    // purpose, which stay empty for the orders of this test.
    QCOMPARE(rows.at(0), (QStringList{QStringLiteral("Номер"), QStringLiteral("Дата"), QStringLiteral("Код платника"),
                                      QStringLiteral("Код одержувача"), QStringLiteral("Одержувач"),
                                      QStringLiteral("Рахунок одержувача"), QStringLiteral("Сума"),
                                      QStringLiteral("Призначення платежу"), QStringLiteral("Код виду сплати"),
                                      QStringLiteral("Додаткова інформація запису")}));
    // A text a spreadsheet would run as a formula is written as text (csvCellNeverStartsAFormula).
    const QString cell = text.startsWith(u'=') ? u'\'' + text : text;
    // The whole purpose, its lines joined by a blank; the sum with a decimal comma.
    const QString purpose = text.isEmpty() ? u"другий рядок"_qs : cell + u" другий рядок"_qs;
    // The text's own blanks are kept: "  з пробілами  " is followed by the joining blank and then
    // the second line, three blanks in all. When the text is empty, the joining blank is left out
    // too.
    QCOMPARE(rows.at(1), (QStringList{QStringLiteral("7"), QStringLiteral("05.03.2026"), QStringLiteral("32855961"),
                                      QStringLiteral("1759013776"), cell, PayeeIban, QStringLiteral("1234,56"), purpose,
                                      QString(), QString()}));
    QCOMPARE(rows.at(2).at(4), QStringLiteral("Одержувач; \"Два\""));
    QCOMPARE(rows.at(2).at(7), QStringLiteral("Оплата за папір згідно з рахунком 44"));
}

void TestExchange::csvCellNeverStartsAFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell"); // as a spreadsheet reads it
    // One apostrophe is put in front and nothing else is changed; the quotes and the semicolon
    // inside are left to the CSV quoting.
    QTest::newRow("=") << QStringLiteral("=HYPERLINK(\"http://x\";\"Оплата\")")
                       << QStringLiteral("'=HYPERLINK(\"http://x\";\"Оплата\")");
    QTest::newRow("+") << QStringLiteral("+380501234567") << QStringLiteral("'+380501234567");
    QTest::newRow("-") << QStringLiteral("-2+3+cmd|' /C calc'!A0") << QStringLiteral("'-2+3+cmd|' /C calc'!A0");
    QTest::newRow("@") << QStringLiteral("@SUM(1+1)") << QStringLiteral("'@SUM(1+1)");
    // A leading tab or carriage return counts as well, although the sign comes after it.
    QTest::newRow("tab") << QStringLiteral("\t=1+1") << QStringLiteral("'\t=1+1");
    QTest::newRow("carriage return") << QStringLiteral("\r=1+1") << QStringLiteral("'\r=1+1");
    QTest::newRow("a sign inside") << QStringLiteral("ТОВ \"A=B\" -1 +2 @3") << QStringLiteral("ТОВ \"A=B\" -1 +2 @3");
    // A text that already begins with an apostrophe gets no second one.
    QTest::newRow("an apostrophe first") << QStringLiteral("'цитата'") << QStringLiteral("'цитата'");
}

// What a cell begins with decides whether a spreadsheet runs it: the number,
// the payee's name and the purpose are texts; the sum and the rest stay as
// they are.
void TestExchange::csvCellNeverStartsAFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    Order order = goodOrder(text);
    order.payee.name = text;
    order.purpose = QStringList{text, QString(), QString()};
    QList<QStringList> rows;
    const QString error = readCsv(exchange::csvFile({order}), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1),
             (QStringList{cell, QStringLiteral("05.03.2026"), QStringLiteral("32855961"), QStringLiteral("1759013776"),
                          cell, PayeeIban, QStringLiteral("1234,56"), cell, QString(), QString()}));
}

void TestExchange::csvSums_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::newRow("0") << u"0"_qs << u"0,00"_qs;
    QTest::newRow("0.5") << u"0.5"_qs << u"0,50"_qs;
    QTest::newRow("2000") << u"2000"_qs << u"2000,00"_qs;
    // The blank that groups thousands is dropped and the missing kopeck digit added: 1000,50.
    QTest::newRow("1 000,5") << u"1 000,5"_qs << u"1000,50"_qs;
    QTest::newRow("12345.67") << u"12345.67"_qs << u"12345,67"_qs;
    QTest::newRow("999999999.99") << u"999999999.99"_qs << u"999999999,99"_qs;
}

// A sum as a Ukrainian spreadsheet reads a number: a decimal comma, no
// grouping, two kopeck digits; the bank file keeps its point.
void TestExchange::csvSums()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    Order order = goodOrder(u"1"_qs);
    order.sum = typed;
    QList<QStringList> rows;
    const QString error = readCsv(exchange::csvFile({order}), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.at(1).at(6), cell);
    const BankFile file = readBankFile(exchange::bankExchangeFile({order}));
    // The expected value is derived from the cell, 1000,50 becoming 1000.50, so the two files are
    // held to the same amount. replace() changes its string in place, hence the copy.
    QCOMPARE(file.documents.at(0).value(QStringLiteral("Сумма")), QString(cell).replace(u',', u'.'));
}

void TestExchange::refusals_data()
{
    QTest::addColumn<OrderChange>("change");
    QTest::addColumn<Format>("format");
    // The reason the refusal gives; empty: the order goes.
    QTest::addColumn<QString>("reason");
    // The parameter type turns the lambda into an OrderChange. Streamed directly, a lambda would
    // have its own type and not match the column.
    const auto row = [](const char *name, const OrderChange &change, Format format, const QString &reason) {
        QTest::newRow(name) << change << format << reason;
    };
    const Format bank = Format::BankExchange;
    const Format csv = Format::Csv;

    row(
        "empty sum", [](Order &o) { o.sum = QStringLiteral("  "); }, bank, QStringLiteral("порожня сума"));
    row(
        "sum with letters", [](Order &o) { o.sum = QStringLiteral("12о0.00"); }, csv,
        QStringLiteral("сума «12о0.00» — не число"));
    // Two separators leave it open which one marks the kopecks, so the sum is refused rather than
    // guessed.
    row(
        "sum with two separators", [](Order &o) { o.sum = QStringLiteral("1.234,56"); }, bank,
        QStringLiteral("сума «1.234,56» — не число"));
    // A third decimal is not rounded away, since that would change the amount.
    row(
        "sum with three decimals", [](Order &o) { o.sum = QStringLiteral("10.005"); }, bank,
        QStringLiteral("не число"));
    row(
        "empty purpose",
        [](Order &o) {
            o.purpose = QStringList{QStringLiteral(" "), QString(), QString()};
        },
        csv, QStringLiteral("порожнє призначення платежу"));
    // Text on the last line alone is enough for a purpose: the first two are empty and the order
    // goes.
    row(
        "purpose only on line 3",
        [](Order &o) {
            o.purpose = QStringList{QString(), QString(), QStringLiteral("x")};
        },
        bank, QString());
    row(
        "no date", [](Order &o) { o.date.clear(); }, bank, QStringLiteral("порожня дата"));
    // The form is right but February has no 30th, so the day is checked against the calendar.
    row(
        "no such day", [](Order &o) { o.date = QStringLiteral("30.02.2026"); }, bank,
        QStringLiteral("дата «30.02.2026» — не день у вигляді дд.мм.рррр"));
    row(
        "date with a two-digit year", [](Order &o) { o.date = QStringLiteral("05.03.26"); }, csv,
        QStringLiteral("не день"));
    row(
        "payer IBAN checksum", [](Order &o) { o.payer.account = QStringLiteral("UA213223130000026007233566002"); },
        bank, QStringLiteral("рахунок платника — IBAN: контрольна сума не збігається"));
    // Two characters short of 29. The bank code inside still agrees, and the length is the one
    // reason given.
    row(
        "payee IBAN too short", [](Order &o) { o.payee.account = QStringLiteral("UA9730529943695640795219191"); }, csv,
        QStringLiteral("рахунок одержувача — IBAN: має бути 29 символів, зараз 27"));
    row(
        "payer ЄДРПОУ check digit", [](Order &o) { o.payer.code = QStringLiteral("32855962"); }, bank,
        QStringLiteral("код платника — ЄДРПОУ: контрольна цифра"));
    row(
        "payee РНОКПП check digit", [](Order &o) { o.payee.code = QStringLiteral("1759013777"); }, bank,
        QStringLiteral("код одержувача — РНОКПП: контрольна цифра"));
    row(
        "payee bank code not the IBAN's", [](Order &o) { o.payee.bankCode = QStringLiteral("300465"); }, bank,
        QStringLiteral("код банку одержувача — не збігається з IBAN: 305299"));
    // Five digits cannot equal the six in the IBAN either, yet the length alone is reported:
    // refusals() demands exactly one reason.
    row(
        "payer bank code of five digits", [](Order &o) { o.payer.bankCode = QStringLiteral("32231"); }, bank,
        QStringLiteral("код банку платника — код банку: має бути 6 цифр"));
    // An older account and a passport cannot be verified, and that is no ground for refusal. Such
    // an account gives no bank code to compare with, so 300465 has nothing to disagree with.
    row(
        "older account and passport: not checked",
        [](Order &o) {
            o.payee.account = QStringLiteral("26001052314567");
            o.payee.bankCode = QStringLiteral("300465");
            o.payee.code = QStringLiteral("КМ123456");
        },
        bank, QString());
    row(
        "a mark outside Windows-1251", [](Order &o) { o.payee.name = QStringLiteral("ТОВ ✓"); }, bank,
        QStringLiteral("одержувач: символ «✓» (U+2713), якого немає в кодуванні Windows-1251"));
    row(
        "... goes into CSV", [](Order &o) { o.payee.name = QStringLiteral("ТОВ ✓"); }, csv, QString());
    // In a QString this emoji takes two 16-bit units; the reason has to name it as one character,
    // U+1F600, not as two halves.
    row(
        "a character beyond 16 bits", [](Order &o) { o.purpose[1] = QStringLiteral("дякуємо 😀"); }, bank,
        QStringLiteral("призначення платежу: символ «😀» (U+1F600)"));
    // Encoders commonly put a question mark where a character is missing from the code page, so a
    // real one must not be mistaken for such a loss.
    row(
        "a question mark is in the code page", [](Order &o) { o.payee.name = QStringLiteral("Що? Де?"); }, bank,
        QString());
    row(
        "Russian letters are in the code page", [](Order &o) { o.payer.bank = QStringLiteral("ЭЫЪ ёэыъ"); }, bank,
        QString());
    // The bank file is made of lines, so a break inside a name would start a line of its own.
    row(
        "a line break in a name", [](Order &o) { o.payer.name = QStringLiteral("Ліцей\nNo 1"); }, bank,
        QStringLiteral("платник: керівний символ U+000A"));
    row(
        "a tab in a code", [](Order &o) { o.payee.code = QStringLiteral("КМ\t123456"); }, bank,
        QStringLiteral("код одержувача: керівний символ U+0009"));
}

// A refused order is named with its reason and keeps the whole file from
// being written; the orders around it are not named.
void TestExchange::refusals()
{
    QFETCH(OrderChange, change);
    QFETCH(Format, format);
    QFETCH(QString, reason);
    Order faulty = goodOrder(QStringLiteral("2"));
    change(faulty);
    const QList<Order> orders{goodOrder(QStringLiteral("1")), faulty, goodOrder(QStringLiteral("3"))};

    const exchange::Prepared prepared = exchange::prepare(orders, format);
    if (reason.isEmpty()) {
        QVERIFY2(prepared.refused.isEmpty(), qPrintable(prepared.refused.value(0).text()));
        QVERIFY(!prepared.bytes.isEmpty());
        return;
    }
    QCOMPARE(prepared.refused.size(), 1);
    QCOMPARE(prepared.refused.first().number, QStringLiteral("2"));
    // Exactly one reason: a row must damage one thing, and a fault must not be reported twice
    // under different names.
    QCOMPARE(prepared.refused.first().reasons.size(), 1);
    QVERIFY2(prepared.refused.first().reasons.first().contains(reason), qPrintable(prepared.refused.first().text()));
    // One refused order leaves no bytes at all, not a file with the other two.
    QVERIFY(prepared.bytes.isEmpty());
}

void TestExchange::everyReasonOfAnOrderOnOneLine()
{
    Order faulty = goodOrder(QStringLiteral("9"));
    faulty.sum.clear();
    faulty.purpose = QStringList{QString(), QString(), QString()};
    faulty.payee.name = QStringLiteral("✓");
    const QList<exchange::Refusal> refused = exchange::refusals({faulty}, Format::BankExchange);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().reasons.size(), 3);
    const QString line = refused.first().text();
    // The reasons come in the order sum, purpose, payee, separated by semicolons after the order's
    // number. Only the beginning is compared, since the last reason goes on.
    QVERIFY2(line.startsWith(QStringLiteral("№ 9: порожня сума; порожнє призначення платежу; одержувач: символ «✓»")),
             qPrintable(line));
}

void TestExchange::budgetPaymentsTheTreasuryWouldReturn_data()
{
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("directoryCode"); // the code the directory gives the account; empty: no directory
    QTest::addColumn<QString>("reason");        // empty: the order goes

    const QString esv = QStringLiteral("101 ЄСВ за лютий 2026 р.");
    QTest::newRow("new form, the payee's account") << esv << QStringLiteral("32855961") << QString();
    QTest::newRow("new form, no directory") << esv << QString() << QString();
    // The directory gives this account to code 37993783, while the order's payee has 32855961.
    QTest::newRow("another payee's account")
        << esv << QStringLiteral("37993783")
        << QStringLiteral("рахунок одержувача — рахунок належить отримувачу з кодом 37993783");
    QTest::newRow("old form") << QStringLiteral("*;101;32855961;ЄСВ;;;") << QString()
                              << QStringLiteral("призначення платежу — старий вигляд");
    QTest::newRow("no code, account in the directory")
        << QStringLiteral("Єдиний соціальний внесок") << QStringLiteral("32855961")
        << QStringLiteral("призначення платежу — немає коду виду сплати");
    QTest::newRow("unknown code only warns") << QStringLiteral("999 щось") << QStringLiteral("32855961") << QString();
}

// The payee is at the Treasury; the directory, when there is one, holds its account.
void TestExchange::budgetPaymentsTheTreasuryWouldReturn()
{
    QFETCH(QString, purpose);
    QFETCH(QString, directoryCode);
    QFETCH(QString, reason);
    Order order = goodOrder(QStringLiteral("7"));
    order.payee = {QStringLiteral("ГУК"), QStringLiteral("32855961"), QStringLiteral("Казначейство"),
                   QStringLiteral("899998"), QStringLiteral("UA598999980000355699201000001")};
    // Guards the test's own data: with an invalid IBAN the order would be refused for that,
    // whatever its purpose says.
    QVERIFY(checks::checkIban(order.payee.account).kind == checks::Kind::Valid);
    order.purpose = QStringList{purpose, QString(), QString()};
    exchange::BudgetDirectory budget;
    budget.year = QStringLiteral("2026");
    // lookup stays unset when there is no directory. The lambda holds order and directoryCode by
    // reference, which works because prepare() runs while both are alive.
    if (!directoryCode.isEmpty()) {
        budget.lookup = [&](const QString &account) {
            checks::BudgetAccountInfo info;
            info.status = account == order.payee.account ? checks::BudgetAccountInfo::Status::Known
                                                         : checks::BudgetAccountInfo::Status::Unknown;
            info.payeeCode = directoryCode;
            return info;
        };
    }
    const exchange::Prepared prepared = exchange::prepare({order}, Format::Csv, budget);
    if (reason.isEmpty()) {
        QVERIFY2(prepared.refused.isEmpty(), qPrintable(prepared.refused.value(0).text()));
        // The purpose's parts in the table's last two columns.
        QList<QStringList> rows;
        QVERIFY(readCsv(prepared.bytes, rows).isEmpty());
        // Three digits of code, a blank, then the rest: "101 ЄСВ за лютий 2026 р." gives "101" and
        // "ЄСВ за лютий 2026 р.", as mid(4) skips the blank.
        QCOMPARE(rows.at(1).mid(exchange::columnCount), (QStringList{purpose.left(3), purpose.mid(4)}));
        return;
    }
    QCOMPARE(prepared.refused.size(), 1);
    QVERIFY2(prepared.refused.first().text().contains(reason), qPrintable(prepared.refused.first().text()));
    QVERIFY(prepared.bytes.isEmpty());
}

void TestExchange::saveFileWritesWholeOrNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("1c_to_kl.txt"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    // The target exists already, so this is a replacement, and the shorter text must leave nothing
    // of the old one behind. The line ending has to come back byte for byte.
    exchange::saveFile(target, QByteArray("new\r\n"));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("new\r\n"));
    written.close();

    // A target that cannot be replaced: named in the error, left as it was,
    // and no temporary file stays behind.
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    QVERIFY(QDir().mkdir(folder));
    // saveFile() reports failure by throwing. The flag is checked after the try block, for without
    // it a save that wrongly succeeded would pass unnoticed.
    bool failed = false;
    try {
        exchange::saveFile(folder, QByteArray("x"));
    } catch (const std::runtime_error &error) {
        failed = true;
        QVERIFY2(QString::fromUtf8(error.what()).contains(folder), error.what());
    }
    QVERIFY(failed);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("1c_to_kl.txt")});
}

void TestExchange::saveFileThatDoesNotFitKeepsTheEarlierFile_data()
{
    QTest::addColumn<bool>("fullDisk");  // else over the largest file the process may write
    QTest::addColumn<QString>("reason"); // %1: the folder
    QTest::newRow("a full disk") << true << QStringLiteral("на диску в теці «%1» не вистачає місця");
    QTest::newRow("over the file size limit")
        << false << QStringLiteral("файл більший, ніж дозволено записати в теку «%1»");
}

// Every byte is written before the file takes the target's place: one that
// did not fit, in the middle or at the very end, fails the save, which says
// why and leaves the earlier file as it was.
void TestExchange::saveFileThatDoesNotFitKeepsTheEarlierFile()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("1c_to_kl.txt"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    // Stays empty if nothing is thrown, and the comparison with the expected message then fails.
    QString error;
    {
        // One of the two is set, with 1000 as its limit against the 4000 bytes to be written. Both
        // live in this block, so the limit is lifted before the earlier file is read back.
        std::optional<FullDisk> disk;
        std::optional<FileSizeLimit> limit;
        if (fullDisk)
            disk.emplace(1000);
        else
            QVERIFY(limit.emplace(1000).isSet());
        try {
            exchange::saveFile(target, QByteArray(4000, 'x'));
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // Each text has its own %1, the target's path in the first and its folder in the second, and
    // both are filled before the texts are joined.
    QCOMPARE(error, QStringLiteral("Не вдалося записати файл %1: ").arg(target) + reason.arg(dir.path()));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    // AllEntries takes in folders as well as files, so a leftover of either sort beside the target
    // would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("1c_to_kl.txt")});
}

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
