#pragma once

#include <QString>

#include <string>

namespace record {

// The order in which every list comes back: the order an M database gives its
// subscripts. Keys that are whole numbers written without leading zeros ("0",
// "7", "12", "-3", of any length) come first, in numeric order; every other key
// follows, in code-point order.
//
// The order is kept in a stored text, the sort key, that compares byte by byte
// in exactly that order, so an index over it serves "the next key after K":
//   "1" + complemented length + complemented digits   negative integers
//   "2" + length + digits                             zero and positive integers
//   "3" + the key in UTF-8                            every other key
// A length is written as its own number of digits and then its digits, so a
// longer number sorts after a shorter one whatever its digits. Complementing
// (9 - digit) reverses the order for negatives. UTF-8 compared byte by byte
// is code-point order. The empty key gives the empty sort key, before every
// other: walking from the empty key starts at the first.
namespace keyorder {

// Whether the key is a whole number in M's canonical form: an optional '-',
// then digits without leading zeros; "0" but not "-0", "007", "+1" or "1.0".
bool isCanonicalInteger(const QString &key);

std::string sortKey(const QString &key);

// Whether a sorts before b: the order of their sort keys, worked out on the
// texts themselves (a walk asks it for every reply, so it allocates nothing).
bool less(QStringView a, QStringView b);

} // namespace keyorder
} // namespace record
