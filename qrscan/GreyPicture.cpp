#include "GreyPicture.h"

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

QRSCAN_ALSO_AVX2 void rgbRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width)
{
    for (std::size_t x = 0; x < std::size_t(width); ++x)
        grey[x] = luminance(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
}

QRSCAN_ALSO_AVX2 void rgbaRowToGrey(const std::uint8_t *row, std::uint8_t *grey, int width)
{
    for (std::size_t x = 0; x < std::size_t(width); ++x)
        grey[x] = luminance(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
}

QRSCAN_ALSO_AVX2 void argbRowToGrey(const std::uint32_t *row, std::uint8_t *grey, int width)
{
    for (int x = 0; x < width; ++x)
        grey[x] = luminance((row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff);
}

GreyPicture greyOf(const QImage &image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_Grayscale8) {
        GreyPicture grey(image.width(), image.height());
        for (int y = 0; y < grey.height; ++y)
            std::memcpy(grey.row(y), image.constScanLine(y), std::size_t(grey.width));
        return grey;
    }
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
