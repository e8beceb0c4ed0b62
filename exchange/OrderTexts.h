#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// How an order's typed texts read as values: the one reading for the journal
// (sorting, the total) and the files alike.
namespace exchange {

// The sum in kopecks, by the rules of the sum in words (digits, one '.' or
// ',' and at most two decimals, thousands grouped by blanks); nothing for a
// text that is not such an amount.
std::optional<std::int64_t> amountKopecks(const QString &sum);
// "1234.56": a point and two decimals.
QString amountText(std::int64_t kopecks);
// "1 234,56": thousands grouped, as the window shows a total.
QString amountDisplay(std::int64_t kopecks);

// The day a date names: dd.mm.yyyy, day and month with or without their
// leading zero, blanks around it ignored; nothing for anything else.
std::optional<QDate> orderDate(const QString &date);
QString dateText(const QDate &date); // dd.mm.yyyy

// The purpose on one line, for the bank: its lines that hold text, trimmed,
// joined by one blank.
QString purposeOnOneLine(const QStringList &lines);
// Line 1 of the purpose, as stored (the journal's column).
QString purposeFirstLine(const QStringList &lines);

} // namespace exchange
