#include "OrderTexts.h"

#include <record/Fields.h>

namespace exchange {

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
    record::appendNumber(text, date.day(), 2);
    text += u'.';
    record::appendNumber(text, date.month(), 2);
    text += u'.';
    record::appendNumber(text, date.year(), 4);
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
