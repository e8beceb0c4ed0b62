#include "OrderTexts.h"

#include <server/AmountInWords.h>

#include <QRegularExpression>

namespace exchange {

std::optional<std::int64_t> amountKopecks(const QString &sum) { return server::amountInKopecks(sum); }

QString amountText(std::int64_t kopecks)
{
    const QString sign = kopecks < 0 ? QStringLiteral("-") : QString();
    const std::int64_t magnitude = kopecks < 0 ? -kopecks : kopecks;
    return sign + QString::number(magnitude / 100) + u'.' + QString::number(magnitude % 100).rightJustified(2, u'0');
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
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const QRegularExpressionMatch match = form.match(date.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString purposeOnOneLine(const QStringList &lines)
{
    QStringList texts;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(u' ');
}

QString purposeFirstLine(const QStringList &lines) { return lines.value(0); }

} // namespace exchange
