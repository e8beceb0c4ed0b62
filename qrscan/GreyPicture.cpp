#include "GreyPicture.h"

#include <cstring>

namespace qrscan {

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
    for (int y = 0; y < grey.height; ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        std::uint8_t *target = grey.row(y);
        for (int x = 0; x < grey.width; ++x)
            target[x] = luminance(unsigned(qRed(source[x])), unsigned(qGreen(source[x])), unsigned(qBlue(source[x])));
    }
    return grey;
}

} // namespace qrscan
