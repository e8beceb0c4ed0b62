// The payment QR code reader on payloads written here, line by line as the
// National Bank's formats lay them out: each format and form, both encodings,
// and every field at and over its rule.
#include <nbuqr/Payment.h>
#include <record/Windows1251.h>

#include <QTest>

using nbuqr::Field;

namespace {

// After the country letters come the check digits 21, then the bank code 322313, which
// readsEachFormAndEncoding expects back as bankCode. Changing this constant means changing that
// expected value too.
const QString Iban = QStringLiteral("UA213223130000026007233566001");
const QString Edrpou = QStringLiteral("32855961");

// The fields of a code from line 1; a 003 code gets its four extra lines.
struct Code {
    // The defaults together make a payment without problems, so a test can alter one field and put
    // any complaint down to that field. The fields left unset go into the code as empty lines.
    QString format = QStringLiteral("002");
    QString encoding = QStringLiteral("1");
    QString function = QStringLiteral("UCT");
    QString name = QStringLiteral("ТОВ «Водоканал»");
    QString iban = Iban;
    QString amount = QStringLiteral("UAH1234.56");
    QString code = Edrpou;
    QString category;
    QString reference;
    QString purpose = QStringLiteral("Оплата за воду, рахунок № 17");
    QString display;
    QStringList extra; // lines 14-17 of a 003 code

    QStringList lines() const
    {
        QStringList lines{QStringLiteral("BCD"),
                          format,
                          encoding,
                          function,
                          QString(),
                          name,
                          iban,
                          amount,
                          code,
                          category,
                          reference,
                          purpose,
                          display};
        return lines + extra;
    }
    QByteArray raw(const QString &eol = QStringLiteral("\n")) const
    {
        const QString text = lines().join(eol);
        // The bytes follow the encoding the code declares: "2" gives Windows-1251, and any other
        // value, even the unknown "3" used in notAPayment_data, gives UTF-8.
        return encoding == QLatin1String("2") ? record::toWindows1251(text) : text.toUtf8();
    }
    QByteArray link(const QString &prefix = QStringLiteral("https://bank.gov.ua/qr/"), bool padding = false) const
    {
        QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
        // Base64 ends in "=" when the byte count is not a multiple of three. The links here leave
        // it off unless a row asks for it, so the reader has to take both forms.
        if (!padding)
            options |= QByteArray::OmitTrailingEquals;
        // The payload goes straight after the prefix, so a prefix must end with its own slash.
        // Lines inside a link are parted by a plain LF, because raw() is called with its default.
        return prefix.toUtf8() + raw().toBase64(options);
    }
};

Code format003()
{
    Code code;
    code.format = QStringLiteral("003");
    code.function = QStringLiteral("ICT");
    code.category = QStringLiteral("SUPP/GDSV");
    code.reference = QStringLiteral("INV-2025-0017");
    code.extra = {QStringLiteral("FEFF"), QStringLiteral("251231235959"), QStringLiteral("251101090000"), QString()};
    return code;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The columns are matched by name and type in QFETCH, so a renamed column must change in both
// places.
class TestNbuQr : public QObject {
    Q_OBJECT
private slots:
    void readsEachFormAndEncoding_data();
    void readsEachFormAndEncoding();
    void fieldRules_data();
    void fieldRules();
    void notAPayment_data();
    void notAPayment();
    void readsPastedText();
    void bankFromTheDirectory();
};

void TestNbuQr::readsEachFormAndEncoding_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("function");

    // The rows change the wrapping, the format and the encoding but keep the name, IBAN, amount,
    // code and purpose, since the test body compares those with constants.
    Code code;
    QTest::newRow("002 link, no padding") << code.link() << "002"
                                          << "UCT";
    QTest::newRow("002 link, padding") << code.link(QStringLiteral("https://bank.gov.ua/qr/"), true) << "002"
                                       << "UCT";
    QTest::newRow("002 raw, CR LF") << code.raw(QStringLiteral("\r\n")) << "002"
                                    << "UCT";
    // The copy declares encoding 2, and raw() then writes Windows-1251 bytes. Read as UTF-8, the
    // Cyrillic name and purpose would not come back as the text the test compares.
    Code cp1251 = code;
    cp1251.encoding = QStringLiteral("2");
    QTest::newRow("002 link, Windows-1251") << cp1251.link() << "002"
                                            << "UCT";
    QTest::newRow("002 raw, Windows-1251") << cp1251.raw() << "002"
                                           << "UCT";
    Code old = code;
    old.format = QStringLiteral("001");
    QTest::newRow("001 raw") << old.raw(QStringLiteral("\r\n")) << "001"
                             << "UCT";
    const Code v3 = format003();
    // Both 003 rows carry the same payload behind different hosts and paths, so the reader may not
    // depend on one known address.
    QTest::newRow("003 link, NBU prefix") << v3.link(QStringLiteral("https://qr.bank.gov.ua/")) << "003"
                                          << "ICT";
    QTest::newRow("003 link, a bank's prefix") << v3.link(QStringLiteral("https://pay.somebank.ua/qr/v3/")) << "003"
                                               << "ICT";
    Code blanks = code;
    // The blanks are added to the payload alone. The test still expects the name and purpose
    // without them, so the row passes only if reading strips spaces and tabs before the CR LF.
    blanks.name += QStringLiteral("   ");
    blanks.purpose += QStringLiteral(" \t");
    QTest::newRow("trailing blanks dropped") << blanks.raw(QStringLiteral("\r\n")) << "002"
                                             << "UCT";
    Code shortCode = code;
    shortCode.display.clear();
    QTest::newRow("last empty lines left out") << shortCode.lines().mid(0, 12).join(u'\n').toUtf8() << "002"
                                               << "UCT";
}

void TestNbuQr::readsEachFormAndEncoding()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, format);
    QFETCH(QString, function);

    const nbuqr::Reading reading = nbuqr::read(content);
    // The refusal text is printed on failure. The check has to come first, as the fields below
    // mean something only once the content was accepted as a payment.
    QVERIFY2(reading.isPayment(), qPrintable(reading.refusal));
    const nbuqr::Payment &payment = reading.payment;
    QCOMPARE(payment.format, format);
    QCOMPARE(payment.function, function);
    QCOMPARE(payment.name, QStringLiteral("ТОВ «Водоканал»"));
    QCOMPARE(payment.iban, Iban);
    // The payload says UAH1234.56; the currency letters are taken off and the decimals stay as
    // written.
    QCOMPARE(payment.amount, QStringLiteral("1234.56"));
    QCOMPARE(payment.code, Edrpou);
    QCOMPARE(payment.purpose, QStringLiteral("Оплата за воду, рахунок № 17"));
    QCOMPARE(payment.bankCode, QStringLiteral("322313"));
    QVERIFY2(payment.isValid(), qPrintable(payment.problems().join(u'\n')));
    QCOMPARE(payment.verdict(Field::Iban).kind, checks::Kind::Valid);
    QCOMPARE(payment.verdict(Field::Code).kind, checks::Kind::Valid);
    // The 001 and 002 rows leave the category and reference empty and have no lines after 13, so
    // these values are expected from format003() alone.
    if (format == QLatin1String("003")) {
        QCOMPARE(payment.category, QStringLiteral("SUPP/GDSV"));
        QCOMPARE(payment.reference, QStringLiteral("INV-2025-0017"));
        QCOMPARE(payment.lock, QStringLiteral("FEFF"));
        QCOMPARE(payment.validUntil, QStringLiteral("251231235959"));
        QCOMPARE(payment.created, QStringLiteral("251101090000"));
    }
}

void TestNbuQr::fieldRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason"); // part of the reason; empty: any
    QTest::addColumn<QString>("amount"); // as read

    using K = checks::Kind;
    // Each row goes through a link and expects one verdict for one field. The amount is compared
    // in every row, hence the default 1234.56; a row that alters the amount must pass its own.
    // Enums travel as int to match the column types.
    auto row = [](const char *tag, const Code &code, Field field, K kind, const QString &reason,
                  const QString &amount = QStringLiteral("1234.56")) {
        QTest::newRow(tag) << code.link() << int(field) << int(kind) << reason << amount;
    };
    const Code base;
    Code c = base;
    // The limit counts characters, not bytes: 70 of these letters take 140 bytes in UTF-8 and are
    // still accepted, while 71 are refused.
    c.name = QString(70, u'Я');
    row("name at 70", c, Field::Name, K::Valid, {});
    c.name = QString(71, u'Я');
    row("name at 71", c, Field::Name, K::Invalid, QStringLiteral("71 символів, а можна щонайбільше 70"));
    // Going back to base before another field is altered keeps the faults apart. A leftover fault
    // would make two problems, and fieldRules accepts exactly one for an invalid row.
    c = base;
    c.name.clear();
    row("name empty", c, Field::Name, K::Invalid, QStringLiteral("порожнє"));
    c = base;
    // Only the last digit differs from the valid IBAN while the check digits stay 21, so the
    // length is right and the mod 97 checksum fails.
    c.iban = QStringLiteral("UA213223130000026007233566002");
    row("bad IBAN checksum", c, Field::Iban, K::Invalid, QStringLiteral("IBAN"));
    c.iban = QStringLiteral("UA2132231300000260072335660011111111");
    row("IBAN over 34", c, Field::Iban, K::Invalid, QStringLiteral("щонайбільше 34"));
    c = base;
    // The last digit is a check digit: weights 7, 1, 2, 3, 4, 5, 6 on 3285596 give 155, and 155
    // mod 11 is 1, so a final 2 is wrong.
    c.code = QStringLiteral("32855962");
    row("bad ЄДРПОУ", c, Field::Code, K::Invalid, QStringLiteral("ЄДРПОУ"));
    // Ten digits are checked as a personal number. Weights -1, 5, 7, 9, 4, 6, 10, 5, 7 give 270,
    // and 270 mod 11 is 6, the last digit here; the next row ends in 0 and fails.
    c.code = QStringLiteral("1759013776");
    row("РНОКПП", c, Field::Code, K::Valid, {});
    c.code = QStringLiteral("1759013770");
    row("bad РНОКПП", c, Field::Code, K::Invalid, QStringLiteral("РНОКПП"));
    c.code = QStringLiteral("12345678901");
    row("code over 10", c, Field::Code, K::Invalid, QStringLiteral("щонайбільше 10"));
    c = base;
    // The limit of 15 characters includes the currency: 3 letters, 9 digits, a point and 2
    // decimals fill it exactly. One more digit makes 16.
    c.amount = QStringLiteral("UAH999999999.99");
    row("amount at the maximum", c, Field::Amount, K::Valid, {}, QStringLiteral("999999999.99"));
    c.amount = QStringLiteral("UAH1000000000.00");
    row("amount over the maximum", c, Field::Amount, K::Invalid, QStringLiteral("щонайбільше 15"),
        QStringLiteral("1000000000.00"));
    // Without decimals this is 13 characters and passes the length limit, so the value itself has
    // to be compared with the maximum.
    c.amount = QStringLiteral("UAH1000000000");
    row("amount over the maximum, whole", c, Field::Amount, K::Invalid, QStringLiteral("більша за 999999999.99"),
        QStringLiteral("1000000000"));
    c.amount = QStringLiteral("UAH1234,56");
    row("amount with a comma", c, Field::Amount, K::Invalid, QStringLiteral("кома"), QStringLiteral("1234,56"));
    c.amount = QStringLiteral("UAH12.345");
    row("amount with three decimals", c, Field::Amount, K::Invalid, QStringLiteral("більше двох знаків"),
        QStringLiteral("12.345"));
    c.amount = QStringLiteral("UAH5");
    row("amount whole", c, Field::Amount, K::Valid, {}, QStringLiteral("5"));
    c.amount = QStringLiteral("UAH0.00");
    row("amount zero", c, Field::Amount, K::Invalid, QStringLiteral("нульова"), QStringLiteral("0.00"));
    // The letters are removed only for UAH. Another currency stays in the amount as read, so the
    // user can see what the code asked for.
    c.amount = QStringLiteral("EUR10.00");
    row("amount in another currency", c, Field::Amount, K::Invalid, QStringLiteral("UAH"), QStringLiteral("EUR10.00"));
    // An absent amount is not a fault: the verdict is NotChecked and the payment still counts as
    // valid.
    c.amount.clear();
    row("no amount", c, Field::Amount, K::NotChecked, {}, QString());
    c = base;
    c.purpose = QString(140, u'п');
    row("purpose at 140", c, Field::Purpose, K::Valid, {});
    c.purpose = QString(141, u'п');
    row("purpose at 141", c, Field::Purpose, K::Invalid, QStringLiteral("щонайбільше 140"));
    c.purpose.clear();
    row("purpose empty", c, Field::Purpose, K::Invalid, QStringLiteral("порожнє"));
    c = base;
    c.reference = QString(36, u'7');
    row("reference over 35", c, Field::Reference, K::Invalid, QStringLiteral("щонайбільше 35"));
    c = base;
    c.display = QString(71, u'д');
    row("display over 70", c, Field::Display, K::Invalid, QStringLiteral("щонайбільше 70"));
    c = base;
    c.function = QStringLiteral("ICT");
    row("002 takes only UCT", c, Field::Function, K::Invalid, QStringLiteral("замість UCT"));
    Code v3 = format003();
    v3.function = QStringLiteral("XCT");
    row("003 XCT", v3, Field::Function, K::Valid, {});
    // The function is still XCT from the row above. That value is valid for 003, so the category
    // remains the single problem.
    v3.category = QStringLiteral("SUPP-GDSV");
    row("category not CCCC/PPPP", v3, Field::Category, K::Invalid, QStringLiteral("CCCC/PPPP"));
    v3 = format003();
    v3.extra[0] = QStringLiteral("FEFG");
    row("lock mask not hex", v3, Field::Lock, K::Invalid, QStringLiteral("шістнадцяткові"));
    v3 = format003();
    // Month 13 and day 32 cannot be a date. The verdict is a Warning, not Invalid, so the payment
    // stays valid.
    v3.extra[1] = QStringLiteral("251332000000");
    row("validity not a time", v3, Field::ValidUntil, K::Warning, QStringLiteral("РРММДДггххсс"));
}

void TestNbuQr::fieldRules()
{
    QFETCH(QByteArray, content);
    QFETCH(int, field);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(QString, amount);

    const nbuqr::Reading reading = nbuqr::read(content);
    QVERIFY2(reading.isPayment(), qPrintable(reading.refusal));
    const nbuqr::Payment &payment = reading.payment;
    const checks::Verdict &verdict = payment.verdict(Field(field));
    QCOMPARE(int(verdict.kind), kind);
    // contains() is true for an empty string, so rows without an expected reason pass here
    // whatever the verdict says.
    QVERIFY2(verdict.reason.contains(reason), qPrintable(verdict.reason));
    QCOMPARE(payment.amount, amount);
    // Invalid is the one kind that spoils a payment; Valid, Warning and NotChecked all leave
    // isValid() true.
    QCOMPARE(payment.isValid(), kind != int(checks::Kind::Invalid));
    if (kind == int(checks::Kind::Invalid)) {
        // The reason names the field.
        QCOMPARE(payment.problems().size(), 1);
        QVERIFY2(payment.problems().constFirst().startsWith(nbuqr::fieldName(Field(field))),
                 qPrintable(payment.problems().constFirst()));
    }
}

void TestNbuQr::notAPayment_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    Code code;
    // Nothing follows the last slash, so there is no payload to decode. The next row has text
    // there, but the point in about.html is outside the base64url alphabet.
    QTest::newRow("a web link") << QByteArray("https://example.com/") << "без даних платежу";
    QTest::newRow("a link to a page") << QByteArray("https://example.com/about.html") << "не base64url";
    // This decodes properly, and the decoded text does not begin with BCD, so it is refused at a
    // later step than the rows above.
    QTest::newRow("a link to other base64")
        << QByteArray("https://example.com/") + QByteArray("hello, world").toBase64(QByteArray::Base64UrlEncoding)
        << "не на платіжний QR-код НБУ";
    QTest::newRow("plain text") << QByteArray("Просто текст") << "перший рядок не «BCD»";
    QTest::newRow("empty") << QByteArray() << "перший рядок не «BCD»";
    Code unknown = code;
    unknown.format = QStringLiteral("004");
    QTest::newRow("format 004") << unknown.link() << "формат: «004»";
    Code encoding = code;
    encoding.encoding = QStringLiteral("3");
    QTest::newRow("encoding 3") << encoding.link() << "кодування: «3»";
    Code extra = code;
    extra.extra = {QStringLiteral("FFFF")};
    QTest::newRow("002 with a 14th line") << extra.link() << "щонайбільше 13 рядків";
    QTest::newRow("cut short") << code.lines().mid(0, 3).join(u'\n').toUtf8() << "у коді лише 3 рядки";
    QTest::newRow("not UTF-8") << QByteArray("BCD\n002\n1\nUCT\n\n\xff\xfe\n") + Iban.toUtf8() + "\n\n1\n\n\nx"
                               << "рядок 6: не текст UTF-8";
}

void TestNbuQr::notAPayment()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const nbuqr::Reading reading = nbuqr::read(content);
    QVERIFY(!reading.isPayment());
    QVERIFY2(reading.refusal.contains(reason), qPrintable(reading.refusal));
}

void TestNbuQr::readsPastedText()
{
    Code code;
    code.encoding = QStringLiteral("2");
    // Text on the clipboard is characters whatever the code's encoding says.
    const nbuqr::Reading raw = nbuqr::read(code.lines().join(QStringLiteral("\r\n")));
    QVERIFY2(raw.isPayment(), qPrintable(raw.refusal));
    QCOMPARE(raw.payment.name, code.name);
    // Blanks around a pasted link must be ignored. Inside it the payload is bytes again, so here
    // the declared Windows-1251 does apply.
    const nbuqr::Reading link = nbuqr::read(QStringLiteral("  ") + QString::fromLatin1(code.link()) + u'\n');
    QVERIFY2(link.isPayment(), qPrintable(link.refusal));
    QCOMPARE(link.payment.purpose, code.purpose);
}

void TestNbuQr::bankFromTheDirectory()
{
    nbuqr::Payment payment = nbuqr::read(Code().link()).payment;
    nbuqr::addBank(
        payment, {checks::BankInfo::Status::Known, QStringLiteral("АТ КБ «ПРИВАТБАНК»"), QStringLiteral("Нормальний")});
    QCOMPARE(payment.bankName, QStringLiteral("АТ КБ «ПРИВАТБАНК»"));
    QVERIFY2(payment.verdict(Field::Iban).reason.contains(payment.bankName),
             qPrintable(payment.verdict(Field::Iban).reason));

    nbuqr::Payment closed = nbuqr::read(Code().link()).payment;
    // A state other than the normal one turns the IBAN verdict into a Warning. That tells the user
    // about the bank without making the payment invalid.
    nbuqr::addBank(closed, {checks::BankInfo::Status::Known, QStringLiteral("Банк"), QStringLiteral("Ліквідація")});
    QCOMPARE(closed.verdict(Field::Iban).kind, checks::Kind::Warning);
    QVERIFY(closed.isValid());
}

// This main creates a QCoreApplication, so the tests run without a display. The .moc include after
// it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestNbuQr)
#include "tst_nbuqr.moc"
