#include "GreyPicture.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// The row conversions are also built for AVX2, taken when the processor has
// it: the three-byte pixels of an RGB scan need its byte shuffles to be
// converted many at a time.
#if defined(__x86_64__) && defined(__GNUC__)
#define QRSCAN_ALSO_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define QRSCAN_ALSO_AVX2
#endif

namespace qrscan {

namespace {

// Qt's tables (QColorTrcLut): the sRGB curve and its inverse at 4080 steps,
// as 16-bit values of 255 * 256 for 1, computed in single precision.
class SrgbTables {
public:
    SrgbTables()
    {
        const float a = 1.0f / 1.055f;
        const float b = 0.055f / 1.055f;
        const float c = 1.0f / 12.92f;
        const float d = 0.04045f;
        const float g = 2.4f;
        const float inverseA = std::pow(1.0f / a, g);
        const float inverseD = c * d;
        for (int i = 0; i <= Steps; ++i) {
            const auto x = float(i / double(Steps));
            const float linear = x >= d ? std::pow(a * x + b, g) : c * x;
            const float encoded = x >= inverseD ? std::pow(inverseA * x, 1.0f / g) - b / a : x / c;
            m_toLinear[std::size_t(i)] = std::uint16_t(std::lround(linear * Unit));
            m_fromLinear[std::size_t(i)] = std::uint16_t(std::lround(encoded * Unit));
        }
        for (std::size_t value = 0; value < m_linear.size(); ++value)
            m_linear[value] = float(m_toLinear[value << 4]) * (1.0f / Unit);
    }

    std::uint8_t grey(unsigned red, unsigned green, unsigned blue) const
    {
        // sRGB's Y row in Qt's conversion to XYZ (D50).
        float y = 0.2224751115f * m_linear[red] + 0.7169067264f * m_linear[green];
        y = y + 0.0606181473f * m_linear[blue];
        y = std::clamp(y, 0.0f, 1.0f);
        // Qt's step: y * Steps + 0.5 cut to a whole number, taken doubled.
        const auto step = std::size_t(y * (2 * Steps) + 1.0f) / 2;
        return std::uint8_t((m_fromLinear[step] + 0x80) >> 8);
    }

private:
    static constexpr int Steps = 255 * 16;
    static constexpr float Unit = 255 * 256;
    std::array<std::uint16_t, Steps + 1> m_toLinear{};
    std::array<std::uint16_t, Steps + 1> m_fromLinear{};
    std::array<float, 256> m_linear{};
};

const SrgbTables &srgb()
{
    static const SrgbTables tables;
    return tables;
}

// The pixels of the row that are not grey, made grey; `red`, `green` and
// `blue` give a pixel's channels.
template<typename Channels>
void colourPixels(std::uint8_t *grey, int width, Channels channels)
{
    const SrgbTables &tables = srgb();
    for (std::size_t x = 0; x < std::size_t(width); ++x) {
        const auto [red, green, blue] = channels(x);
        if (red != green || green != blue)
            grey[x] = tables.grey(red, green, blue);
    }
}

// A row of pixels of `Stride` bytes, red, green and blue first, made grey:
// first taken as grey (a pixel's green), noting whether any pixel is not;
// only then are those converted. Inline, so that it is built as each of its
// callers is (for AVX2 too), with the stride known.
template<std::size_t Stride>
Q_ALWAYS_INLINE void bytesRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width)
{
    unsigned colour = 0;
    for (std::size_t x = 0; x < std::size_t(width); ++x) {
        grey[x] = row[Stride * x + 1];
        colour |= unsigned(row[Stride * x] ^ row[Stride * x + 1]) | unsigned(row[Stride * x + 1] ^ row[Stride * x + 2]);
    }
    if (colour != 0)
        colourPixels(grey, width, [row](std::size_t x) {
            return std::array<unsigned, 3>{row[Stride * x], row[Stride * x + 1], row[Stride * x + 2]};
        });
}

// A picture Qt holds as grey already (or has made grey), copied row by row.
GreyPicture copyOfGrey(const QImage &image)
{
    GreyPicture grey(image.width(), image.height());
    for (int y = 0; y < grey.height; ++y)
        std::memcpy(grey.row(y), image.constScanLine(y), std::size_t(grey.width));
    return grey;
}

} // namespace

std::uint8_t greyOfColour(unsigned red, unsigned green, unsigned blue)
{
    return red == green && green == blue ? std::uint8_t(red) : srgb().grey(red, green, blue);
}

QRSCAN_ALSO_AVX2 void rgbRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width)
{
    bytesRowToGrey<3>(row, grey, width);
}

QRSCAN_ALSO_AVX2 void rgbaRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width)
{
    bytesRowToGrey<4>(row, grey, width);
}

QRSCAN_ALSO_AVX2 void argbRowToGrey(const std::uint32_t *row, std::uint8_t *grey, int width)
{
    std::uint32_t colour = 0;
    for (std::size_t x = 0; x < std::size_t(width); ++x) {
        grey[x] = std::uint8_t(row[x] >> 8);
        colour |= (row[x] ^ (row[x] >> 8)) & 0xffff;
    }
    if (colour != 0)
        colourPixels(grey, width, [row](std::size_t x) {
            return std::array<unsigned, 3>{(row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff};
        });
}

GreyPicture greyOf(const QImage &image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_Grayscale8)
        return copyOfGrey(image);
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        return copyOfGrey(image.convertToFormat(QImage::Format_Grayscale8));
    // A premultiplied colour is divided back out first, as are the formats
    // below 32 bits a pixel.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    GreyPicture grey(rgb.width(), rgb.height());
    for (int y = 0; y < grey.height; ++y)
        argbRowToGrey(reinterpret_cast<const std::uint32_t *>(rgb.constScanLine(y)), grey.row(y), grey.width);
    return grey;
}

} // namespace qrscan
