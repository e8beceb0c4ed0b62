#pragma once

#include "GreyPicture.h"

#include <QRect>

#include <cstdint>
#include <vector>

namespace qrscan {

// A grey picture, the smaller copies ZXing reads it at besides, and each of
// them binarized as ZXing's local-average binarizer does it, so that ZXing can
// be given the black and white pictures to read and finds in them what it
// finds in the grey ones.
//
// The copies: each a third of the one before on both sides (a pixel is the
// rounded mean of three by three), made while both sides of the last are over
// 500 pixels. The binarizing: the picture in blocks of 8 by 8 pixels (the
// last row and column of blocks moved in to end at the picture's edge); a
// block's black point is its mean when its pixels differ by more than 24,
// else half its darkest pixel, or its neighbours' (above, left and above
// left) weighted black point when that is over its darkest pixel; a pixel is
// black when at most the mean black point of the 5 by 5 blocks around its
// block (moved in at the edges).
//
// whiten() paints rectangles white and redoes only what that changes: after
// it every copy and binarized picture is what a pyramid made afresh of the
// painted picture holds.
class Pyramid {
public:
    // The least side binarized by blocks; ZXing reads a smaller picture by
    // its histogram, and then no binarized picture is kept here.
    static constexpr int LeastSide = 40;

    explicit Pyramid(GreyPicture picture);

    int layers() const { return int(m_layers.size()); }
    // Layer 0 is the picture itself.
    const GreyPicture &grey(int layer) const { return m_layers[std::size_t(layer)].grey; }
    // 0 black, 255 white; null when the picture has a side under LeastSide.
    const GreyPicture &binarized(int layer) const { return m_layers[std::size_t(layer)].binary; }

    // Paints the rectangles (in the picture's pixels) white.
    void whiten(const std::vector<QRect> &areas);

private:
    struct Block {
        std::uint8_t mean = 0;
        std::uint8_t darkest = 0;
        bool flat = false; // its pixels differ by 24 or less
    };
    struct Layer {
        GreyPicture grey;
        GreyPicture binary;
        int blocksWide = 0;
        int blocksHigh = 0;
        std::vector<Block> blocks;
        std::vector<std::uint8_t> blackPoints;
        std::vector<std::uint8_t> thresholds;
    };

    static std::uint8_t blackPoint(const Layer &layer, int column, int row);
    static std::uint8_t thresholdOf(const Layer &layer, int column, int row);
    void binarize(Layer &layer);
    void measureBlocks(Layer &layer, int blockRow, int firstBlock, int lastBlock);
    void threshold(Layer &layer, const QRect &area);
    void update(Layer &layer, const std::vector<QRect> &areas);

    std::vector<Layer> m_layers;
    // Per column of a block row: the sums, darkest and lightest pixels of its
    // eight rows; then each column's threshold.
    std::vector<std::uint16_t> m_sums;
    std::vector<std::uint8_t> m_darkest;
    std::vector<std::uint8_t> m_lightest;
    std::vector<std::uint8_t> m_columnThresholds;
};

} // namespace qrscan
