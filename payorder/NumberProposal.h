#pragma once

#include <QString>
#include <QStringList>

namespace payorder {

// The number proposed for the next order of a year, given the numbers stored
// for it: their count plus one, or, when that is one of them, the next whole
// number above it that is not. A proposal is never a stored number, so saving
// under it never replaces an order by accident. Items that are whole numbers
// (decimal digits only) are compared as numbers ("07" counts as 7), any other
// item as its exact text.
QString proposeNumber(const QStringList &storedNumbers);

} // namespace payorder
