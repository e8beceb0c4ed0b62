#pragma once

#include <record/Order.h>

#include <QString>

namespace exchange {

// The columns of the orders journal, in their order: the window's table and
// the CSV file show the same ones, under the same titles.
enum class Column { Number, Date, PayerCode, PayeeCode, PayeeName, PayeeAccount, Sum, Purpose };
inline constexpr int columnCount = int(Column::Purpose) + 1;

QString columnTitle(Column column);
// The order's text in the column, as stored (the purpose: its first line).
QString columnText(const record::Order &order, Column column);

} // namespace exchange
