#pragma once

#include "GreyPicture.h"

#include <QByteArray>

#include <optional>

namespace qrscan {

// A PNG file's picture read straight into grey, row by row, without the whole
// picture in colour ever being held: the kinds scanners and screenshots write
// (8-bit grey, grey and alpha, RGB, RGBA; palettes and greys of 1, 2, 4 or 8
// bits), not interlaced. The grey is greyOf()'s of the picture Qt reads from
// the same file. Anything else (16-bit channels, interlacing, an orientation
// tag, colours in a colour space other than sRGB, over 64 M pixels, a file
// that is damaged or not a PNG) gives nothing: Qt's reader, which knows every
// kind and says what is wrong, reads it then.
std::optional<GreyPicture> readPngGrey(const QByteArray &file);

} // namespace qrscan
