#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// How an order's typed date and purpose read: the one reading for the journal
// (sorting, searching) and the files alike. A typed sum reads as a
// record::Amount.
namespace exchange {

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
