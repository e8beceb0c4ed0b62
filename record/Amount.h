#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace record {

// An amount as a person types it, in Ukrainian words: the hryvnias in words
// with the first letter capitalised and the form of "гривня" the number takes,
// then the kopecks as two digits and the form of "копійка", for example
// "Одна тисяча двісті тридцять чотири гривні 56 копійок".
//
// Accepted: digits, at most one decimal separator ('.' or ',') followed by at
// most two digits ("5," and ",5" included; one decimal means tens of kopecks,
// so "5,5" is 5.50); blanks (space, no-break and narrow no-break space) around
// the number and between thousands groups are ignored. A blank inside the
// hryvnias must split them into groups of three ("1 234 567"), since a blank
// anywhere else may stand for a mistyped separator. Range 0 to
// 999 999 999 999.99. Anything else gives the empty text, never a wrong amount.
QString amountInWords(const QString &amount);

// The amount in kopecks, by the same rules; nothing for a text that is not an
// amount amountInWords() would write out. The one reading of a typed sum: the
// journal sorts and adds sums and the bank exchange file writes them with it.
std::optional<std::int64_t> amountInKopecks(const QString &amount);

} // namespace record
