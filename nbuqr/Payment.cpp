/*
 * Turns the content of a scanned or pasted payment QR code into a payment with a verdict on each
 * of its fields. The public read functions unwrap a link or choose the bytes of pasted text, then
 * pass a raw payload to one line reader. That reader refuses the whole content when the service
 * lines are wrong; otherwise it fills the fields first and judges them afterwards, so a bad field
 * gives a verdict and not a refusal. The order of the field list ties everything together, since
 * verdicts are stored and looked up by position in it. Bank data comes last, through a separate
 * call on a payment already read.
 */
#include "Payment.h"

#include <record/Windows1251.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace nbuqr {

namespace {

using checks::Kind;
using checks::Verdict;

// The fewest lines a payload may have once its empty tail is dropped.
constexpr int ServiceLines = 4; // BCD, format, encoding, function
// This ceiling serves format 001 as well as 002.
constexpr int Lines002 = 13;
constexpr int Lines003 = 17;

// The line of the payload each field stands on, from 1.
int lineOf(Field field)
{
    switch (field) {
    case Field::Format: return 2;
    case Field::Encoding: return 3;
    case Field::Function: return 4;
    case Field::Name: return 6;
    case Field::Iban: return 7;
    case Field::Amount: return 8;
    case Field::Code: return 9;
    case Field::Category: return 10;
    case Field::Reference: return 11;
    case Field::Purpose: return 12;
    case Field::Display: return 13;
    case Field::Lock: return 14;
    case Field::ValidUntil: return 15;
    case Field::Created: return 16;
    }
    return 0;
}

// One mapping for both reading and writing a field by its enum value. The pointer leads into the
// given payment and is good only while that payment lives.
QString *slot(Payment &payment, Field field)
{
    switch (field) {
    case Field::Format: return &payment.format;
    case Field::Encoding: return &payment.encoding;
    case Field::Function: return &payment.function;
    case Field::Name: return &payment.name;
    case Field::Iban: return &payment.iban;
    case Field::Amount: return &payment.amount;
    case Field::Code: return &payment.code;
    case Field::Category: return &payment.category;
    case Field::Reference: return &payment.reference;
    case Field::Purpose: return &payment.purpose;
    case Field::Display: return &payment.display;
    case Field::Lock: return &payment.lock;
    case Field::ValidUntil: return &payment.validUntil;
    case Field::Created: return &payment.created;
    }
    return nullptr;
}

Verdict valid() { return {Kind::Valid, QStringLiteral("відповідає формату")}; }
Verdict invalid(const QString &reason) { return {Kind::Invalid, reason}; }

// Windows-1251 bytes as text: the code page's table read back from the one
// that writes it, so that both directions agree.
QString fromWindows1251(const QByteArray &bytes)
{
    // Built once, on the first call. Bytes that no character maps to keep U+FFFD, so an undefined
    // byte shows as a replacement mark and the text keeps its length.
    static const std::array<char16_t, 128> upper = [] {
        std::array<char16_t, 128> table{};
        table.fill(u'\uFFFD');
        // The bound lies just above U+2122, the highest character of the code page, so the scan
        // covers the whole upper half and each character fits one UTF-16 unit.
        for (char32_t c = 0x80; c < 0x2200; ++c) {
            if (!record::isInWindows1251(c))
                continue;
            const char16_t unit = static_cast<char16_t>(c);
            const QByteArray byte = record::toWindows1251(QStringView(&unit, 1));
            // Only a single byte from 0x80 up may be stored, which keeps the index within 0 to
            // 127. For example, U+0410 is written as 0xC0 and lands at index 0x40.
            if (byte.size() == 1 && static_cast<unsigned char>(byte.at(0)) >= 0x80)
                table.at(static_cast<unsigned char>(byte.at(0)) - 0x80) = unit;
        }
        return table;
    }();
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.append(b < 0x80 ? QChar(char16_t(b)) : QChar(upper.at(b - 0x80)));
    }
    return text;
}

QByteArray withoutTrailingBlanks(QByteArray line)
{
    while (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t')))
        line.chop(1);
    return line;
}

// An empty optional field is NotChecked, not Invalid, so it doesn't spoil the payment. Length is
// counted in UTF-16 units, and a text exactly at the limit passes; a limit of 0 would mean no
// limit.
Verdict limited(const QString &text, Field field, bool required)
{
    if (text.isEmpty())
        return required ? invalid(QStringLiteral("порожнє, а має бути заповнене"))
                        : Verdict{Kind::NotChecked, QStringLiteral("порожнє")};
    if (fieldLimit(field) > 0 && text.size() > fieldLimit(field))
        return invalid(QStringLiteral("%1 символів, а можна щонайбільше %2").arg(text.size()).arg(fieldLimit(field)));
    return valid();
}

// "UAH" and the amount: digits, a point and at most two decimals, from 0.01 to the maximum.
Verdict checkAmount(const QString &field, QString &amount)
{
    // The amount is an output as well: it receives the text without "UAH" even when the verdict is
    // Invalid, so the user can still see what the code held. "UAH100.5" leaves "100.5".
    amount.clear();
    if (field.isEmpty())
        return {Kind::NotChecked, QStringLiteral("суми немає: її вводить платник")};
    // Without the prefix nothing can be cut off, so the whole field is kept as the amount.
    if (!field.startsWith(QLatin1String("UAH"))) {
        amount = field;
        return invalid(QStringLiteral("має починатися з «UAH»"));
    }
    amount = field.mid(3);
    if (amount.isEmpty())
        return {Kind::NotChecked, QStringLiteral("суми немає: її вводить платник")};
    // Tested before the general shape, which would also reject a comma but with a less helpful
    // reason.
    if (amount.contains(u','))
        return invalid(QStringLiteral("кома замість крапки: «%1»").arg(amount));
    // A point must have digits on both sides, so "12." and ".5" both fail. The third group holds
    // the decimals without the point and is empty when there are none.
    static const QRegularExpression shape(QStringLiteral("^([0-9]+)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch match = shape.match(amount);
    if (!match.hasMatch())
        return invalid(QStringLiteral("не число: «%1»").arg(amount));
    if (match.captured(3).size() > 2)
        return invalid(QStringLiteral("більше двох знаків після крапки: «%1»").arg(amount));
    // The limit includes the three letters, so the untouched field is measured here and not the
    // shortened amount.
    if (field.size() > fieldLimit(Field::Amount))
        return invalid(QStringLiteral("%1 символів разом з «UAH», а можна щонайбільше %2")
                           .arg(field.size())
                           .arg(fieldLimit(Field::Amount)));
    // Leading zeros go so that the number of digits tells the size: "000123" becomes "123". The
    // last digit always stays, so "000" becomes "0" and the zero test below can recognise it.
    QString whole = match.captured(1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Pads on the right, as decimals need: "5" becomes "50" and a missing part becomes "00".
    const QString cents = match.captured(3).leftJustified(2, u'0');
    // Comparing digit counts avoids converting to a number: "999999999" has nine digits and
    // passes, "1000000000" has ten and fails.
    if (whole.size() > 9)
        return invalid(QStringLiteral("більша за %1").arg(MaximumAmount));
    if (whole == QLatin1String("0") && cents == QLatin1String("00"))
        return invalid(QStringLiteral("нульова"));
    return valid();
}

// The code must be present and within its length before the payer code check sees it; that check's
// own verdict then stands, including NotChecked.
Verdict checkCode(const QString &code)
{
    const Verdict limit = limited(code, Field::Code, true);
    if (limit.kind != Kind::Valid)
        return limit;
    const Verdict verdict = checks::checkPayerCode(code);
    return verdict.kind == Kind::NotChecked ? Verdict{Kind::NotChecked, verdict.reason} : verdict;
}

// Presence and length are settled first, so the IBAN check is reached only with a non-empty text
// of at most 34 characters.
Verdict checkIbanField(const QString &iban)
{
    const Verdict limit = limited(iban, Field::Iban, true);
    if (limit.kind != Kind::Valid)
        return limit;
    return checks::checkIban(iban);
}

Verdict checkCategory(const QString &category)
{
    if (category.isEmpty())
        return {Kind::NotChecked, QStringLiteral("порожнє")};
    // The shape fixes the length at nine characters, so no separate limit test is needed.
    // Lower-case letters fail.
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{4}/[A-Z0-9]{4}$"));
    if (!shape.match(category).hasMatch())
        return invalid(QStringLiteral("не у вигляді «CCCC/PPPP»: «%1»").arg(category));
    return valid();
}

Verdict checkLock(const QString &lock)
{
    if (lock.isEmpty())
        return {Kind::NotChecked, QStringLiteral("порожнє")};
    // Exactly four hexadecimal digits in either case; the value itself isn't interpreted here.
    static const QRegularExpression shape(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    if (!shape.match(lock).hasMatch())
        return invalid(QStringLiteral("не чотири шістнадцяткові цифри: «%1»").arg(lock));
    return valid();
}

// A time as YYMMDDhhmmss. One the program cannot read is only a warning: the
// time is shown, never used.
Verdict checkTime(const QString &time)
{
    if (time.isEmpty())
        return {Kind::NotChecked, QStringLiteral("порожнє")};
    // The two-digit year is taken as 20YY: "250131120000" reads as 31 January 2025, 12:00:00. Both
    // the length and the calendar must hold, so "250230120000" gives a warning because February
    // has no 30th day.
    const QDateTime read = QDateTime::fromString(QStringLiteral("20") + time, QStringLiteral("yyyyMMddHHmmss"));
    if (time.size() != 12 || !read.isValid())
        return {Kind::Warning, QStringLiteral("не у вигляді РРММДДггххсс: «%1»").arg(time)};
    return valid();
}

// UCT is accepted in every format that gets this far; ICT and XCT only in 003. The comparison is
// exact, so lower case fails.
Verdict checkFunction(const QString &format, const QString &function)
{
    if (function == QLatin1String("UCT"))
        return valid();
    if (format == QLatin1String("003") && (function == QLatin1String("ICT") || function == QLatin1String("XCT")))
        return valid();
    return invalid(format == QLatin1String("003") ? QStringLiteral("«%1» замість UCT, ICT або XCT").arg(function)
                                                  : QStringLiteral("«%1» замість UCT").arg(function));
}

// Takes the payment as non-const because judging the amount also writes it. The raw amount comes
// separately, since the payment holds it only after that check.
Verdict verdictFor(Field field, Payment &payment, const QString &amountField)
{
    switch (field) {
    // Nothing is left to judge: the line reader has already refused any other format or encoding.
    case Field::Format:
    case Field::Encoding: return valid();
    case Field::Function: return checkFunction(payment.format, payment.function);
    case Field::Name: return limited(payment.name, field, true);
    case Field::Iban: return checkIbanField(payment.iban);
    case Field::Amount: return checkAmount(amountField, payment.amount);
    case Field::Code: return checkCode(payment.code);
    case Field::Category: return checkCategory(payment.category);
    case Field::Reference:
    case Field::Display: return limited(payment.value(field), field, false);
    case Field::Purpose: return limited(payment.purpose, field, true);
    case Field::Lock: return checkLock(payment.lock);
    case Field::ValidUntil:
    case Field::Created: return checkTime(payment.value(field));
    }
    return valid();
}

// The payment stays as constructed, with no verdicts; the reason is all the caller gets.
Reading refused(const QString &reason)
{
    Reading reading;
    reading.refusal = reason;
    return reading;
}

// Works on bytes until the encoding line is known, and only then decodes. The order of the tests
// matters: marker, format, encoding, then the line count, whose maximum depends on the format.
Reading readRaw(const QByteArray &payload)
{
    QList<QByteArray> lines = payload.split('\n');
    for (QByteArray &line : lines) {
        // The carriage return has to go before the blanks, or it would shield them: "UCT \r"
        // becomes "UCT " and then "UCT".
        if (line.endsWith('\r'))
            line.chop(1);
        line = withoutTrailingBlanks(line);
    }
    // Done before the lines are counted, so a final line break or an empty tail can't push a
    // payload over its maximum.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    // value() gives an empty array for an index past the end, so empty or very short content is
    // refused here and below without a bounds test.
    if (lines.value(0) != "BCD")
        return refused(QStringLiteral("це не платіжний QR-код НБУ: перший рядок не «BCD»"));
    const QByteArray format = lines.value(1);
    if (format != "001" && format != "002" && format != "003")
        return refused(QStringLiteral("формат: «%1» — невідомий (читаються 001, 002, 003)")
                           .arg(QString::fromLatin1(format.left(20))));
    const QByteArray encoding = lines.value(2);
    if (encoding != "1" && encoding != "2")
        return refused(QStringLiteral("кодування: «%1» — невідоме (1 — UTF-8, 2 — Windows-1251)")
                           .arg(QString::fromLatin1(encoding.left(20))));
    const int most = format == "003" ? Lines003 : Lines002;
    if (lines.size() > most)
        return refused(QStringLiteral("у форматі %1 щонайбільше %2 рядків, а в коді %3")
                           .arg(QString::fromLatin1(format))
                           .arg(most)
                           .arg(lines.size()));
    // Empty lines at the end may be left out (a code with no purpose ends
    // after its code); the service lines may not.
    if (lines.size() < ServiceLines)
        return refused(QStringLiteral("функція: рядка %1 немає, у коді лише %2 рядки")
                           .arg(lineOf(Field::Function))
                           .arg(lines.size()));

    QStringList texts;
    for (int i = 0; i < lines.size(); ++i) {
        if (encoding == "1") {
            // A new decoder for each line keeps an error or an unfinished sequence in one line
            // from affecting the next, so the refusal names the right line.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(lines.at(i));
            if (utf8.hasError())
                return refused(QStringLiteral("рядок %1: не текст UTF-8, хоча кодування 1").arg(i + 1));
            texts << text;
        } else {
            texts << fromWindows1251(lines.at(i));
        }
    }

    Reading reading;
    Payment &payment = reading.payment;
    QString amountField;
    for (const Field field : allFields()) {
        // Lines left out at the end come back as empty text, so their fields are set empty and
        // judged as such. The amount is held aside because its check needs the "UAH" prefix.
        const QString text = texts.value(lineOf(field) - 1);
        if (field == Field::Amount)
            amountField = text;
        else
            *slot(payment, field) = text;
    }
    // A second pass, after all fields are filled. The verdicts are appended in field list order,
    // and Payment::verdict and addBank rely on that.
    for (const Field field : allFields())
        payment.verdicts << verdictFor(field, payment, amountField);
    payment.bankCode = checks::ibanBankCode(payment.iban);
    return reading;
}

// The part of a link after its last '/', without a query or a fragment.
QByteArray linkPayload(const QByteArray &link)
{
    QByteArray rest = link.mid(link.indexOf("://") + 3);
    // The query or fragment is cut before the last '/' is sought, so a slash inside it can't be
    // mistaken for the start of the payload: "host/qr/QUJD?x=a/b" gives "QUJD".
    const int end = rest.indexOf('?') >= 0 ? rest.indexOf('?') : rest.indexOf('#');
    if (end >= 0)
        rest.truncate(end);
    return rest.mid(rest.lastIndexOf('/') + 1);
}

} // namespace

// The order here is the index of each field's verdict and the order in which problems are listed.
// A new field must also be added to the switches that map fields to lines, slots, names, keys and
// limits.
const QList<Field> &allFields()
{
    static const QList<Field> fields{Field::Format,     Field::Encoding, Field::Function, Field::Name,
                                     Field::Iban,       Field::Amount,   Field::Code,     Field::Category,
                                     Field::Reference,  Field::Purpose,  Field::Display,  Field::Lock,
                                     Field::ValidUntil, Field::Created};
    return fields;
}

QString fieldName(Field field)
{
    switch (field) {
    case Field::Format: return QStringLiteral("формат");
    case Field::Encoding: return QStringLiteral("кодування");
    case Field::Function: return QStringLiteral("функція");
    case Field::Name: return QStringLiteral("ім'я одержувача");
    case Field::Iban: return QStringLiteral("IBAN");
    case Field::Amount: return QStringLiteral("сума");
    case Field::Code: return QStringLiteral("код одержувача");
    case Field::Category: return QStringLiteral("категорія платежу");
    case Field::Reference: return QStringLiteral("референс");
    case Field::Purpose: return QStringLiteral("призначення платежу");
    case Field::Display: return QStringLiteral("текст для показу");
    case Field::Lock: return QStringLiteral("маска заборони змін");
    case Field::ValidUntil: return QStringLiteral("дійсний до");
    case Field::Created: return QStringLiteral("створено");
    }
    return {};
}

QString fieldKey(Field field)
{
    switch (field) {
    case Field::Format: return QStringLiteral("format");
    case Field::Encoding: return QStringLiteral("encoding");
    case Field::Function: return QStringLiteral("function");
    case Field::Name: return QStringLiteral("name");
    case Field::Iban: return QStringLiteral("iban");
    case Field::Amount: return QStringLiteral("amount");
    case Field::Code: return QStringLiteral("code");
    case Field::Category: return QStringLiteral("category");
    case Field::Reference: return QStringLiteral("reference");
    case Field::Purpose: return QStringLiteral("purpose");
    case Field::Display: return QStringLiteral("display");
    case Field::Lock: return QStringLiteral("lock");
    case Field::ValidUntil: return QStringLiteral("valid-until");
    case Field::Created: return QStringLiteral("created");
    }
    return {};
}

// Limits count characters, not encoded bytes. The checks here apply them to the name, IBAN,
// amount, code, reference, purpose and display text; the category, lock and times are held to
// their length by their own shape.
int fieldLimit(Field field)
{
    switch (field) {
    case Field::Name:
    case Field::Display: return 70;
    case Field::Iban: return 34;
    case Field::Amount: return 15; // "UAH" and 12 characters
    case Field::Code: return 10;
    case Field::Category: return 9;
    case Field::Reference: return 35;
    case Field::Purpose: return 140;
    case Field::Lock: return 4;
    case Field::ValidUntil:
    case Field::Created: return 12;
    case Field::Format:
    case Field::Encoding:
    case Field::Function: return 3;
    }
    return 0;
}

// The cast only lets the shared mapping be used on a const payment; the field is copied out and
// nothing is written. The amount comes back without "UAH" when that prefix was present.
QString Payment::value(Field field) const { return *slot(const_cast<Payment &>(*this), field); }

const checks::Verdict &Payment::verdict(Field field) const
{
    // Stands in when there are no verdicts, as after a refusal. It is static because the function
    // returns a reference; a reference into the list lasts only until the list changes.
    static const checks::Verdict none{Kind::NotChecked, QStringLiteral("не прочитано")};
    const auto index = allFields().indexOf(field);
    return index >= 0 && index < verdicts.size() ? verdicts.at(index) : none;
}

bool Payment::isValid() const
{
    // Only Invalid counts against the payment; warnings and unchecked fields don't. An empty
    // verdict list also gives true, so this answer means something only for a reading that wasn't
    // refused.
    return std::none_of(verdicts.cbegin(), verdicts.cend(),
                        [](const checks::Verdict &verdict) { return verdict.kind == Kind::Invalid; });
}

QStringList Payment::problems() const
{
    QStringList problems;
    for (const Field field : allFields()) {
        const checks::Verdict &v = verdict(field);
        if (v.kind != Kind::Invalid)
            continue;
        const QString name = fieldName(field);
        // A reason that already opens with the field's name and a colon is used as it is, so the
        // name doesn't appear twice.
        problems << (v.reason.startsWith(name + u':') ? v.reason : name + QStringLiteral(": ") + v.reason);
    }
    return problems;
}

Reading read(const QByteArray &content)
{
    QByteArray text = content;
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\r' || text.front() == '\n'))
        text.remove(0, 1);
    const QByteArray start = text.left(8).toLower();
    if (start.startsWith("https://") || start.startsWith("http://")) {
        QByteArray payload = withoutTrailingBlanks(text.trimmed());
        payload = linkPayload(payload);
        // Padding is removed and then rebuilt to a multiple of four, so links with full, partial
        // or no padding decode alike: six characters get two '=' signs.
        while (payload.endsWith('='))
            payload.chop(1);
        if (payload.isEmpty())
            return refused(QStringLiteral("це посилання без даних платежу після останньої «/»"));
        while (payload.size() % 4 != 0)
            payload.append('=');
        // Without the abort option Qt skips characters outside the alphabet and decodes the rest,
        // so a stray link could yield meaningless bytes and no error.
        const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding
                                                                         | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return refused(QStringLiteral("посилання: після останньої «/» не base64url"));
        const Reading reading = readRaw(decoded.decoded);
        // Content that doesn't start with the marker gets a reason that speaks of the link; if the
        // marker is there, the line reader's more exact reason is kept.
        if (!reading.isPayment() && !decoded.decoded.startsWith("BCD"))
            return refused(QStringLiteral("це посилання, але не на платіжний QR-код НБУ"));
        return reading;
    }
    return readRaw(text);
}

Reading read(const QString &content)
{
    // Pasted text is already characters: a raw payload of encoding 2 is read
    // as it would have been written.
    const QString trimmed = content.trimmed();
    // The byte version does the unwrapping; passing a QByteArray selects that overload, so this
    // isn't a recursion.
    if (trimmed.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return read(trimmed.toUtf8());
    const QStringList lines = content.split(u'\n');
    // The third line names the encoding; trimming it allows for a carriage return. The text is
    // turned back into those bytes because the line reader will decode them by the same line.
    const bool windows1251 = lines.size() > 2 && lines.at(2).trimmed() == QLatin1String("2");
    return read(windows1251 ? record::toWindows1251(content) : content.toUtf8());
}

void addBank(Payment &payment, const checks::BankInfo &bank)
{
    // The name is set only for a known bank, while the IBAN verdict is passed through withBank
    // whatever the status.
    if (bank.status == checks::BankInfo::Status::Known)
        payment.bankName = bank.name;
    const auto index = allFields().indexOf(Field::Iban);
    // A refused payment has no verdicts, so there is nothing to amend and the index must not be
    // used.
    if (index >= 0 && index < payment.verdicts.size())
        payment.verdicts[index] = checks::withBank(payment.verdicts.at(index), bank);
}

} // namespace nbuqr
