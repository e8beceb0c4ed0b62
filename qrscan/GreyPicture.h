#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qrscan {

// A picture as one luminance byte a pixel (0 black, 255 white), rows packed
// without padding: what the codes are looked for in.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    GreyPicture() = default;
    GreyPicture(int w, int h)
        : width(w)
        , height(h)
        , pixels(std::size_t(w) * std::size_t(h))
    {}

    bool isNull() const { return pixels.empty(); }
    std::uint8_t *row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
    const std::uint8_t *row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
};

// The grey Qt makes of a colour of an sRGB picture (QImage::convertToFormat()
// to Format_Grayscale8): the colour's luminance in linear light (the weights
// of sRGB's primaries adapted to D50), made sRGB again. A grey stays the same
// grey. Reproduced with tables made as Qt makes its own: of the 16.7 M
// colours all but about a hundred come out as Qt's, those one apart, so that
// a colour picture is read as Qt's grey of it was.
std::uint8_t greyOfColour(unsigned red, unsigned green, unsigned blue);

// Rows of colour pixels made grey (greyOfColour()): three bytes a pixel
// (red, green, blue), four (red, green, blue, alpha), or Qt's 32-bit (A)RGB
// words; alpha is not looked at.
void rgbRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width);
void rgbaRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width);
void argbRowToGrey(const std::uint32_t *row, std::uint8_t *grey, int width);

// The picture made grey as QImage::convertToFormat(Format_Grayscale8) makes
// it, except that alpha is not looked at (a transparent pixel counts as its
// colour); a picture in a colour space other than sRGB is given to Qt. A null
// picture gives a null one.
GreyPicture greyOf(const QImage &image);

} // namespace qrscan
