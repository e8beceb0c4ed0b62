#pragma once

#include "Pyramid.h"

#include <ZXing/Result.h>

namespace qrscan {

// What ZXing finds in the picture and its smaller copies, each given to it
// binarized (Pyramid), placed in the picture and in the order found; a code
// found again at the same place in a smaller copy is given once. This is what
// ZXing's own reading of the grey picture finds (its binarizing, its smaller
// copies, QR codes only, trying harder), result for result. A picture with a
// side under Pyramid::LeastSide is given to ZXing grey.
ZXing::Results readCodes(const Pyramid &pyramid);

// ZXing's own reading of a grey picture, as readCodes() reproduces it.
ZXing::Results readGrey(const GreyPicture &picture);

} // namespace qrscan
