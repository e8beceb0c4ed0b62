#pragma once

#include <QString>

namespace server {

// An amount as a person types it, in Ukrainian words: the hryvnias in words
// with the first letter capitalised and the form of "гривня" the number takes,
// then the kopecks as two digits and the form of "копійка", for example
// "Одна тисяча двісті тридцять чотири гривні 56 копійок".
//
// Accepted: digits, at most one decimal separator ('.' or ',') followed by at
// most two digits; blanks (also non-breaking) between digit groups and around
// the number are ignored. Range 0 to 999 999 999 999.99. Anything else gives
// the empty text, never a wrong amount.
QString amountInWords(const QString &amount);

} // namespace server
