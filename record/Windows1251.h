#pragma once

#include <QByteArray>
#include <QStringView>

namespace record {

// The text as single-byte Windows-1251. Every character the code page lacks
// (one code point, so a surrogate pair or a lone surrogate too) becomes '?'.
// Nothing is dropped: the result has one byte per code point of the text.
// The table is our own rather than the platform's converter, which may be
// missing and which writes an unmappable character as the control byte 0x1A.
QByteArray toWindows1251(QStringView text);
// The same, written at `out`, which has room for text.size() bytes; returns
// the end of what was written. A report line is built this way in place.
char *writeWindows1251(char *out, QStringView text);
// The same, appended to the bytes (no array of its own for each text).
void appendWindows1251(QByteArray &bytes, QStringView text);

// Whether the code page has the character (a code point; '?' included).
bool isInWindows1251(char32_t c);

} // namespace record
