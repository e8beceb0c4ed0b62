/*
 * Turns yearly counts into a flat record of alternating years and counts, reads such a record
 * back, and words the counts for display.
 */
#include "CounterpartyUse.h"

#include "Fields.h"

#include <QStringList>

namespace record::counterpartyuse {

QString text(const QList<YearCount> &years)
{
    QStringList fields;
    for (const YearCount &y : years)
        fields << y.year << QString::number(y.count);
    return fields.join(separator);
}

QList<YearCount> read(QStringView text)
{
    QList<YearCount> years;
    if (text.isEmpty())
        return years;
    FieldReader reader(text);
    // Fields are taken in pairs. A year at the end with no count gets a null view, which fails
    // toInt(), so "2025:3:2026" gives 2025 alone.
    while (!reader.atEnd()) {
        const QString year = reader.next().toString();
        bool ok = false;
        const int count = reader.next().toInt(&ok);
        if (ok && count > 0)
            years.append(YearCount{year, count});
    }
    return years;
}

QString describe(const QList<YearCount> &years)
{
    QStringList parts;
    for (const YearCount &y : years)
        parts << QStringLiteral("%1 р. — %2").arg(y.year).arg(y.count);
    return parts.join(QStringLiteral(", "));
}

} // namespace record::counterpartyuse
