#pragma once

#include <QString>

namespace record {

// The key an order is stored under: the year and the number joined by ':',
// taken as the boxes hold them (no trimming, no check). Built afresh for every
// call that concerns one order.
QString OrderKey(const QString &year, const QString &number);

// What starts the walks over a year's numbers and over its purpose history.
QString YearPrefix(const QString &year);

} // namespace record
