#pragma once

#include "PrintedOrder.h"

#include <QPointF>

class QPainter;

namespace printform {

// The payment instruction as it stands on paper: the size of one form, in
// millimetres. Two of them fit one above the other inside an A4 page's
// 10-millimetre margins.
inline constexpr double FormWidthMm = 190.0;
inline constexpr double FormHeightMm = 136.0;

// Draws one order as a payment instruction ("ПЛАТІЖНА ІНСТРУКЦІЯ"): title and
// number, the date, the payer's and the payee's blocks, the sum in figures and
// in words, the purpose, the signers with "М.П." and a box for the bank's
// marks. `topLeft` is in the device's pixels; the form takes
// FormWidthMm x FormHeightMm at the device's own resolution, so the same call
// serves a PDF file and a printer. Every character of every value is drawn: a
// text too long for its place is set smaller and wrapped, never cut.
void paintOrder(QPainter &painter, QPointF topLeft, const PrintedOrder &order);

} // namespace printform
