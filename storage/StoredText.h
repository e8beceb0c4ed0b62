#pragma once

#include <QString>
#include <QStringView>

// What a stored text may hold. Both backends keep a text as UTF-8 and give it
// back exactly as it was given, or refuse it: a text that one of them would
// keep as something else (PostgreSQL ends a text at NUL; UTF-8 has no form for
// half of a surrogate pair, which would become '?') is refused on both, so an
// office moves between them unchanged.
namespace storage::storedtext {

// The longest key (a code, an account, a year, an order's number), in UTF-16
// units as a QString counts them: one limit on both backends, well within
// what a PostgreSQL index entry holds whatever the characters.
inline constexpr int maxKeyLength = 200;

// A stored text from its UTF-8, exactly: a leading U+FEFF (byte-order mark)
// is a character of the text, where QString::fromUtf8 would drop it.
QString fromUtf8(const char *bytes, qsizetype size);

// Why the text cannot be stored exactly as it is, as the rest of a sentence
// that names it ("містить нульовий символ (NUL) на позиції 4"); the empty
// text when it can.
QString unstorable(QStringView text);

// Why the key is too long to be stored (more than maxKeyLength), or the empty text.
QString tooLong(QStringView key);

// Why the text is not one line of printable text: the first control
// character it holds and where ("містить керівний символ U+0009 на позиції
// 3"); the empty text when it holds none.
QString controlCharacter(QStringView text);

// Why the text is no name to print on one line of a form: a control character
// in it, or more than `maxLength` characters; the empty text when it is one.
QString badName(QStringView name, qsizetype maxLength);

// Why the key is no key to take in from outside (a backup): one that cannot be
// stored, is too long, or holds a control character (a key is one line that a
// list shows and a walk gives back); the empty text when it is one.
QString badKey(QStringView key);

} // namespace storage::storedtext
