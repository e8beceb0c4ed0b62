/*
 * Joins a year and a number into a key unchecked, and splits a key back only when it has exactly
 * two fields, both filled.
 */
#include "OrderKey.h"

#include "Fields.h"

namespace record {

QString OrderKey(const QString &year, const QString &number) { return yearPrefix(year) + number; }

QString yearPrefix(const QString &year) { return year + separator; }

std::optional<YearAndNumber> readOrderKey(QStringView key)
{
    FieldReader reader(key);
    const QStringView year = reader.next();
    const QStringView number = reader.next();
    // "2024:" fails on its empty number, "2024:7:1" on the field left over.
    if (!reader.atEnd() || year.isEmpty() || number.isEmpty())
        return std::nullopt;
    return YearAndNumber{year.toString(), number.toString()};
}

} // namespace record
