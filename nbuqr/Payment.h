#pragma once

#include <checks/Checks.h>

#include <QByteArray>
#include <QList>
#include <QString>

// A payment QR code of the National Bank of Ukraine, read from what the code
// holds. Two forms are read: the link (any "http(s)://…/" prefix, then the
// payload in base64url with or without '=' padding; the NBU's own prefixes are
// https://bank.gov.ua/qr/ and https://qr.bank.gov.ua/) and the raw text
// (the lines themselves, as format 001 writes them).
//
// The payload is lines split by LF or CR LF; a field's trailing blanks are
// dropped. Lines 1-4 are "BCD", the format (001, 002, 003), the encoding (1:
// UTF-8, 2: Windows-1251) and the function (UCT; in 003 also ICT, XCT);
// line 5 is reserved (a BIC in 001, the payee's unique id in 003), lines 6-13
// the payee's name, the IBAN, "UAH" and the amount, the payee's code, the
// purpose category "CCCC/PPPP", the reference, the purpose and the display
// text; format 003 adds the lock mask, the invoice's validity and creation
// times and a signature (lines 14-17).
namespace nbuqr {

enum class Field {
    Format,
    Encoding,
    Function,
    Name,
    Iban,
    Amount,
    Code,
    Category,
    Reference,
    Purpose,
    Display,
    Lock,
    ValidUntil,
    Created,
};

// Fields in the order the code holds them (and the administrator's command prints them).
const QList<Field> &allFields();
// The field as a person names it, lower case: "ім'я одержувача", "IBAN", "сума", ...
QString fieldName(Field field);
// The field's key in `platizhka-db qr`'s output: "format", "name", "iban", ...
QString fieldKey(Field field);

// The longest text each field may hold, in characters (0: not limited here).
int fieldLimit(Field field);
// The largest amount a code may hold.
inline const QString MaximumAmount = QStringLiteral("999999999.99");

struct Payment {
    QString format;   // "001", "002", "003"
    QString encoding; // "1" or "2"
    QString function; // "UCT", "ICT", "XCT"
    QString name;
    QString iban;
    QString amount; // digits and a point, without "UAH"; empty when the code holds none
    QString code;   // ЄДРПОУ or РНОКПП
    QString category;
    QString reference;
    QString purpose;
    QString display;
    QString lock;
    QString validUntil;
    QString created;

    // The bank, by the IBAN's bank code; its name when the bank directory knows it.
    QString bankCode;
    QString bankName;

    // One verdict per field of allFields(), in that order; a field without a
    // rule of its own is valid when present and not checked when empty.
    QList<checks::Verdict> verdicts;

    QString value(Field field) const;
    const checks::Verdict &verdict(Field field) const;
    // No field is invalid. Warnings do not count.
    bool isValid() const;
    // "<field name>: <reason>" for every invalid field, in field order.
    QStringList problems() const;
};

// What was read: the payment, or why the text is no NBU payment code (the
// reason in Ukrainian, naming the line or field). A code whose format is
// right but whose fields break a rule is read, with those verdicts invalid.
struct Reading {
    Payment payment;
    QString refusal;

    bool isPayment() const { return refusal.isEmpty(); }
};

// The code's content as bytes (as the scanner gives it): the link form or the raw form.
Reading read(const QByteArray &content);
// The code's content as text (a link or raw text pasted from the clipboard).
Reading read(const QString &content);

// Adds the bank directory's word on the IBAN's bank: its name, and the
// directory's verdict (a closed bank, a code it lacks) on the IBAN.
void addBank(Payment &payment, const checks::BankInfo &bank);

} // namespace nbuqr
