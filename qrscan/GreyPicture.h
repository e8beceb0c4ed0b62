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

// A colour's luminance as ZXing takes it from a colour picture (ITU-R BT.601
// weights, rounded): a grey stays the same grey.
inline std::uint8_t luminance(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<std::uint8_t>((306 * red + 601 * green + 117 * blue + 0x200) >> 10);
}

// Rows of colour pixels as luminance: three bytes a pixel (red, green, blue),
// four (red, green, blue, alpha), or Qt's 32-bit (A)RGB words; alpha is not
// looked at.
void rgbRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width);
void rgbaRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width);
void argbRowToGrey(const std::uint32_t *row, std::uint8_t *grey, int width);

// The picture's luminance; alpha is not looked at (a transparent pixel counts
// as its colour). A null picture gives a null one.
GreyPicture greyOf(const QImage &image);

} // namespace qrscan
