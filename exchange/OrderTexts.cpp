#include "OrderTexts.h"

#include <record/Amount.h>

#include <charconv>

namespace exchange {

std::optional<std::int64_t> amountKopecks(const QString &sum) { return record::amountInKopecks(sum); }

namespace {

// The number in decimal, zeros before it up to the width (the sign counts in
// the width, as QString::rightJustified() counts it), added to the text. A
// bank file writes two such numbers for each order: no text of their own.
void appendPadded(QString &text, std::int64_t value, int width)
{
    char digits[24];
    const char *const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = end - digits; length < width; ++length)
        text += u'0';
    text += QLatin1String(digits, end - digits);
}

} // namespace

QString amountText(std::int64_t kopecks)
{
    const std::int64_t magnitude = kopecks < 0 ? -kopecks : kopecks;
    QString text;
    text.reserve(24);
    if (kopecks < 0)
        text += u'-';
    appendPadded(text, magnitude / 100, 1);
    text += u'.';
    appendPadded(text, magnitude % 100, 2);
    return text;
}

QString amountDisplay(std::int64_t kopecks)
{
    QString text = amountText(kopecks);
    text.replace(u'.', u',');
    // Groups of three from the decimal comma leftwards.
    const qsizetype digitsStart = kopecks < 0 ? 1 : 0;
    for (qsizetype at = text.indexOf(u',') - 3; at > digitsStart; at -= 3)
        text.insert(at, u' ');
    return text;
}

std::optional<QDate> orderDate(const QString &date)
{
    // Read by hand: the journal reads every order's date, and a pattern
    // matcher costs more than the rest of the order.
    const QStringView text = QStringView(date).trimmed();
    int parts[3] = {};
    int digits[3] = {};
    int part = 0;
    for (const QChar c : text) {
        if (c == u'.') {
            if (++part > 2)
                return std::nullopt;
        } else if (c >= u'0' && c <= u'9') {
            if (++digits[part] > 4)
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return std::nullopt;
    const QDate day(parts[2], parts[1], parts[0]);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString dateText(const QDate &date)
{
    // By hand, as orderDate() reads it: QDate::toString() reads its format anew each time.
    QString text;
    text.reserve(12);
    appendPadded(text, date.day(), 2);
    text += u'.';
    appendPadded(text, date.month(), 2);
    text += u'.';
    appendPadded(text, date.year(), 4);
    return text;
}

QString purposeOnOneLine(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += trimmed;
    }
    return text;
}

QString purposeFirstLine(const QStringList &lines) { return lines.value(0); }

} // namespace exchange
