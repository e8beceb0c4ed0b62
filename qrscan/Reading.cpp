/*
 * Reads the QR codes of a pyramid with ZXing, layer by layer, and merges the results into one list
 * in the coordinates of layer 0. When layer 0 has no binarized form, the grey picture goes to
 * ZXing instead.
 */
#include "Reading.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <utility>

namespace qrscan {

namespace {

// ZXing's reading: its own binarizing and smaller copies of the picture, or
// (`binarized`) the black and white picture as it is given.
ZXing::DecodeHints hints(bool binarized)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // Off for a binarized layer: the pyramid's own layers serve as the smaller copies.
    hints.setTryDownscale(!binarized);
    if (binarized)
        hints.setBinarizer(ZXing::Binarizer::BoolCast);
    return hints;
}

ZXing::ImageView viewOf(const GreyPicture &picture)
{
    // The view borrows the pixels, so the picture must outlive the reading.
    return {picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum};
}

} // namespace

ZXing::Results readGrey(const GreyPicture &picture) { return ZXing::ReadBarcodes(viewOf(picture), hints(false)); }

ZXing::Results readCodes(const Pyramid &pyramid)
{
    const GreyPicture &picture = pyramid.grey(0);
    if (pyramid.binarized(0).isNull())
        return readGrey(picture);
    ZXing::Results all;
    for (int layer = 0; layer < pyramid.layers(); ++layer) {
        const GreyPicture &binary = pyramid.binarized(layer);
        for (ZXing::Result &result : ZXing::ReadBarcodes(viewOf(binary), hints(true))) {
            // Scaled before the comparison below, so that positions from different layers compare
            // in the same coordinates. The factor is a whole number: widths 1001 and 500 give 2.
            if (binary.width != picture.width)
                result.setPosition(ZXing::Scale(result.position(), picture.width / binary.width));
            if (std::find(all.cbegin(), all.cend(), result) == all.cend())
                all.push_back(std::move(result));
        }
    }
    return all;
}

} // namespace qrscan
