#pragma once

#include <QString>
#include <QStringView>

namespace admin {

// Characters that change how a text shows instead of showing themselves: the
// control characters (C0, DEL, C1), which break a line or drive a terminal,
// and the bidirectional embeddings, overrides and isolates (U+202A–U+202E,
// U+2066–U+2069), which can make a name on screen read as another. A list
// imported from outside is refused when a name holds one; a text printed for
// a person has them escaped.

// The first such character of `text` and where it is, for a message
// ("U+202E, символ 4", counted in characters from 1); a null string when there
// is none.
QString hiddenCharacterIn(QStringView text);

// `text` with every such character, and the backslash, written as an escape
// (\t, \n, \r, \\, \x1b, \u202e), so that it prints as one line and nothing in
// it acts on a terminal.
QString escapedHiddenCharacters(QStringView text);

} // namespace admin
