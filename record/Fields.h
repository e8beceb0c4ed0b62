#pragma once

#include <QString>
#include <QStringList>

namespace record {

// The fields of a ':'-joined record, every field in its place: an empty field
// stays a field, so "a::c" has three and the empty text has one (empty).
inline QStringList fields(const QString &record) { return record.split(u':'); }

// Field n (from 1), or the empty text past the last.
inline QString field(const QStringList &fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QStringLiteral("");
}

inline QString join(const QStringList &fields) { return fields.join(u':'); }

} // namespace record

#include <optional>

namespace record {

struct OrderKey {
    QString year;
    QString number;
};

// "year:number" with both present and nothing more. Anything else names no
// order: an extra ':' (typed into the number box) must not make a key that
// points at another order.
inline std::optional<OrderKey> orderKey(const QString &text)
{
    const QStringList parts = fields(text);
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return std::nullopt;
    return OrderKey{parts.at(0), parts.at(1)};
}

} // namespace record
