#pragma once

#include <QString>

#include <optional>

namespace record {

// The key an order is stored under: the year and the number joined by ':',
// taken as the boxes hold them (no trimming, no check). Built afresh for every
// call that concerns one order.
QString OrderKey(const QString &year, const QString &number);

// What starts the walks over a year's numbers, orders and purpose history:
// the year and ':'.
QString yearPrefix(const QString &year);

// The year and the number a key names.
struct YearAndNumber {
    QString year;
    QString number;
};

// "year:number" with both present and nothing more. Anything else names no
// order: an extra ':' (typed into the number box) must not make a key that
// points at another order.
std::optional<YearAndNumber> readOrderKey(QStringView key);

} // namespace record
