/*
 * Builds a chain of ever smaller grey copies and turns each into black and white by thresholds
 * that vary from block to block. The constructor makes all the copies first and then binarizes
 * them. For each layer, data flows one way: pixels give block statistics, those give black points,
 * those give thresholds, and those give binary pixels. whiten() sends painted rectangles down the
 * same path from the largest layer to the smallest, and update() recomputes a value only where one
 * of its inputs may have changed. The member scratch vectors are shared by all layers and hold
 * nothing between calls, so one pyramid can't be worked on by two threads at once.
 */
#include "Pyramid.h"

#include <algorithm>
#include <utility>

namespace qrscan {

namespace {

// Both sides must be at least this long, or blockStart() turns negative; LeastSide guarantees it
// for every layer that is binarized.
constexpr int BlockSide = 8;
constexpr int FlatContrast = 24;
// A copy a third the size is made while both sides are over this.
constexpr int DownscaleFrom = 500;
constexpr int Downscale = 3;
// The blocks around a block whose black points make its threshold: 5 by 5.
constexpr int Reach = 2;

// Where block `index` of a side of `length` pixels starts: the last one ends
// at the edge.
int blockStart(int index, int length) { return std::min(index * BlockSide, length - BlockSide); }

// The block whose threshold a pixel takes: the last one drawn over it.
int ownerBlock(int pixel, int length, int blocks)
{
    // A side of 20 pixels has blocks at 0, 8 and 12. Pixel 13 lies in the last two, and the last
    // one owns it; pixel 11 belongs to block 1.
    return pixel >= length - BlockSide ? blocks - 1 : pixel / BlockSide;
}

// The pixels whose threshold is the block's: first and last.
std::pair<int, int> ownedPixels(int block, int length, int blocks)
{
    if (block == blocks - 1)
        return {length - BlockSide, length - 1};
    // The range stops where the last block begins: on a side of 20 pixels, block 1 owns 8 to 11
    // and block 2 owns 12 to 19. Owned ranges therefore never overlap, though the blocks
    // themselves may, and must stay the exact inverse of ownerBlock().
    return {block * BlockSide, std::min(block * BlockSide + BlockSide, length - BlockSide) - 1};
}

// The middle of the 5 blocks around `block` on a side of `blocks`.
int windowMiddle(int block, int blocks) { return std::clamp(block, Reach, blocks - 1 - Reach); }

// The smaller copy's pixels in `area` (the copy's own), from the larger picture.
void downscale(const GreyPicture &larger, GreyPicture &smaller, const QRect &area)
{
    // The larger picture's one or two leftover rows or columns are never read, as the copy's sides
    // were rounded down.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t *top = larger.row(Downscale * y);
        const std::uint8_t *middle = larger.row(Downscale * y + 1);
        const std::uint8_t *bottom = larger.row(Downscale * y + 2);
        std::uint8_t *target = smaller.row(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            // Starting at 4, half of 9 rounded down, makes the division round to the nearest: a
            // sum of 13 gives 17 / 9 = 1, a sum of 14 gives 18 / 9 = 2.
            int sum = Downscale * Downscale / 2;
            for (int i = Downscale * x; i < Downscale * x + Downscale; ++i)
                sum += top[i] + middle[i] + bottom[i];
            target[x] = std::uint8_t(sum / (Downscale * Downscale));
        }
    }
}

// The grids are stored row by row. Nothing checks the indices, so callers keep column and row
// within the grid.
template<typename T>
T &at(std::vector<T> &grid, int blocksWide, int column, int row)
{
    return grid[std::size_t(row) * std::size_t(blocksWide) + std::size_t(column)];
}

template<typename T>
const T &at(const std::vector<T> &grid, int blocksWide, int column, int row)
{
    return grid[std::size_t(row) * std::size_t(blocksWide) + std::size_t(column)];
}

} // namespace

Pyramid::Pyramid(GreyPicture picture)
{
    m_layers.push_back(Layer{std::move(picture), {}, 0, 0, {}, {}, {}});
    // A picture of 1600 by 1200 gets one copy of 533 by 400, and the loop ends there because 400
    // is not over 500.
    while (std::min(m_layers.back().grey.width, m_layers.back().grey.height) > DownscaleFrom) {
        // This reference points into m_layers and may dangle after the push_back below, so it is
        // taken anew in each round and not used after it.
        const GreyPicture &larger = m_layers.back().grey;
        GreyPicture smaller(larger.width / Downscale, larger.height / Downscale);
        downscale(larger, smaller, QRect(0, 0, smaller.width, smaller.height));
        m_layers.push_back(Layer{std::move(smaller), {}, 0, 0, {}, {}, {}});
    }
    // Checking the first layer is enough: a copy is made only from sides of 501 or more, so its
    // own sides are at least 167. Returning here leaves the binary picture null, which whiten()
    // later tests.
    const GreyPicture &first = m_layers.front().grey;
    if (first.width < LeastSide || first.height < LeastSide)
        return;
    for (Layer &layer : m_layers)
        binarize(layer);
}

// Adds up the rows column by column first, then combines eight columns for each block. A last
// block that overlaps its neighbour reuses the shared columns' results.
void Pyramid::measureBlocks(Layer &layer, int blockRow, int firstBlock, int lastBlock)
{
    const GreyPicture &grey = layer.grey;
    const int top = blockStart(blockRow, grey.height);
    const int left = blockStart(firstBlock, grey.width);
    const int right = blockStart(lastBlock, grey.width) + BlockSide;
    // Indexed by the picture's own x, so they need its full width even when few blocks are
    // measured. Values left from another row or layer do no harm: the first row overwrites the
    // range used.
    m_sums.resize(std::size_t(grey.width));
    m_darkest.resize(std::size_t(grey.width));
    m_lightest.resize(std::size_t(grey.width));
    // Through plain pointers: a byte written may alias anything, the
    // vectors' own pointers too, and would keep the loops from being
    // vectorized.
    std::uint16_t *sums = m_sums.data();
    std::uint8_t *darkest = m_darkest.data();
    std::uint8_t *lightest = m_lightest.data();
    const std::uint8_t *first = grey.row(top);
    for (int x = left; x < right; ++x) {
        sums[x] = first[x];
        darkest[x] = first[x];
        lightest[x] = first[x];
    }
    for (int y = top + 1; y < top + BlockSide; ++y) {
        const std::uint8_t *row = grey.row(y);
        for (int x = left; x < right; ++x) {
            // Eight rows of 255 make 2040 at most, well within 16 bits.
            sums[x] = std::uint16_t(sums[x] + row[x]);
            darkest[x] = std::min(darkest[x], row[x]);
            lightest[x] = std::max(lightest[x], row[x]);
        }
    }
    for (int column = firstBlock; column <= lastBlock; ++column) {
        const auto start = std::size_t(blockStart(column, grey.width));
        int sum = 0;
        std::uint8_t low = 255;
        std::uint8_t high = 0;
        for (std::size_t x = start; x < start + BlockSide; ++x) {
            sum += sums[x];
            low = std::min(low, darkest[x]);
            high = std::max(high, lightest[x]);
        }
        // The mean is rounded down. A spread of exactly 24 still counts as flat, one of 25 does
        // not.
        at(layer.blocks, layer.blocksWide, column, blockRow) =
            Block{std::uint8_t(sum / (BlockSide * BlockSide)), low, high - low <= FlatContrast};
    }
}

// Reads the black points above, to the left and above left, so these must be final already:
// callers go row by row, left to right.
std::uint8_t Pyramid::blackPoint(const Layer &layer, int column, int row)
{
    const Block &block = at(layer.blocks, layer.blocksWide, column, row);
    if (!block.flat)
        return block.mean;
    // Taken for background, unless the neighbours' black point says the
    // block lies in something darker.
    int point = block.darkest / 2;
    // Blocks in the first row or column lack some of the three neighbours and keep half their
    // darkest pixel.
    if (row > 0 && column > 0) {
        // The left neighbour counts twice. With 100 above, 120 left and 80 above left this is (100
        // + 240 + 80) / 4 = 105: a flat block whose darkest pixel is 90 takes 105 instead of 45,
        // one whose darkest is 200 keeps 100.
        const int neighbours = (at(layer.blackPoints, layer.blocksWide, column, row - 1)
                                + 2 * at(layer.blackPoints, layer.blocksWide, column - 1, row)
                                + at(layer.blackPoints, layer.blocksWide, column - 1, row - 1))
                               / 4;
        if (block.darkest < neighbours)
            point = neighbours;
    }
    return std::uint8_t(point);
}

std::uint8_t Pyramid::thresholdOf(const Layer &layer, int column, int row)
{
    // The clamp needs at least five blocks on each side, which LeastSide provides. With exactly
    // five, every block of that side gets the same window.
    const int middleColumn = windowMiddle(column, layer.blocksWide);
    const int middleRow = windowMiddle(row, layer.blocksHigh);
    int sum = 0;
    for (int y = middleRow - Reach; y <= middleRow + Reach; ++y)
        for (int x = middleColumn - Reach; x <= middleColumn + Reach; ++x)
            sum += at(layer.blackPoints, layer.blocksWide, x, y);
    return std::uint8_t(sum / ((2 * Reach + 1) * (2 * Reach + 1)));
}

void Pyramid::threshold(Layer &layer, const QRect &area)
{
    const GreyPicture &grey = layer.grey;
    m_columnThresholds.resize(std::size_t(grey.width));
    std::uint8_t *thresholds = m_columnThresholds.data();
    const int left = area.left();
    const int right = area.right();
    const int bottom = area.bottom();
    int y = area.top();
    while (y <= bottom) {
        // Works in strips of pixel rows that share one owning block row, so the column thresholds
        // are looked up once a strip. An area may start or end in the middle of a block.
        const int blockRow = ownerBlock(y, grey.height, layer.blocksHigh);
        const int lastRow = std::min(bottom, ownedPixels(blockRow, grey.height, layer.blocksHigh).second);
        for (int x = left; x <= right; ++x)
            thresholds[x] =
                at(layer.thresholds, layer.blocksWide, ownerBlock(x, grey.width, layer.blocksWide), blockRow);
        for (; y <= lastRow; ++y) {
            const std::uint8_t *source = grey.row(y);
            std::uint8_t *target = layer.binary.row(y);
            for (int x = left; x <= right; ++x)
                target[x] = source[x] <= thresholds[x] ? 0 : 255;
        }
    }
}

void Pyramid::binarize(Layer &layer)
{
    const GreyPicture &grey = layer.grey;
    // Rounded up, so a side of 20 pixels has 3 blocks.
    layer.blocksWide = (grey.width + BlockSide - 1) / BlockSide;
    layer.blocksHigh = (grey.height + BlockSide - 1) / BlockSide;
    const std::size_t blocks = std::size_t(layer.blocksWide) * std::size_t(layer.blocksHigh);
    layer.blocks.assign(blocks, Block{});
    layer.blackPoints.assign(blocks, 0);
    layer.thresholds.assign(blocks, 0);
    layer.binary = GreyPicture(grey.width, grey.height);
    for (int row = 0; row < layer.blocksHigh; ++row)
        measureBlocks(layer, row, 0, layer.blocksWide - 1);
    // These passes can't be merged: a threshold's window reaches blocks to the right and below,
    // whose black points must be known first.
    for (int row = 0; row < layer.blocksHigh; ++row)
        for (int column = 0; column < layer.blocksWide; ++column)
            at(layer.blackPoints, layer.blocksWide, column, row) = blackPoint(layer, column, row);
    for (int row = 0; row < layer.blocksHigh; ++row)
        for (int column = 0; column < layer.blocksWide; ++column)
            at(layer.thresholds, layer.blocksWide, column, row) = thresholdOf(layer, column, row);
    threshold(layer, QRect(0, 0, grey.width, grey.height));
}

// Expects the layer's grey pixels to be painted already and the areas to lie inside the layer.
// Measures, black points, thresholds and pixels are redone in that order, each step reading what
// the one before stored.
void Pyramid::update(Layer &layer, const std::vector<QRect> &areas)
{
    const GreyPicture &grey = layer.grey;
    const int wide = layer.blocksWide;
    const int high = layer.blocksHigh;
    // The blocks with a pixel painted: measured again.
    std::vector<std::uint8_t> painted(layer.blocks.size(), 0);
    // An empty range to begin with; lastRow stays -1 when no block is touched.
    int firstRow = high;
    int lastRow = -1;
    for (const QRect &area : areas) {
        for (int row = 0; row < high; ++row) {
            const int top = blockStart(row, grey.height);
            if (top > area.bottom() || top + BlockSide <= area.top())
                continue;
            int first = wide;
            int last = -1;
            for (int column = 0; column < wide; ++column) {
                const int left = blockStart(column, grey.width);
                // A pixel where the last two blocks overlap marks both, since both count it in
                // their statistics.
                if (left <= area.right() && left + BlockSide > area.left()) {
                    first = std::min(first, column);
                    last = column;
                    at(painted, wide, column, row) = 1;
                }
            }
            if (last < 0)
                continue;
            measureBlocks(layer, row, first, last);
            firstRow = std::min(firstRow, row);
            lastRow = std::max(lastRow, row);
        }
    }
    if (lastRow < 0)
        return;

    // Black points in reading order: a painted block's, and a flat block's
    // whose neighbours' changed.
    std::vector<std::uint8_t> changed(layer.blocks.size(), 0);
    QRect changedBlocks;
    // Goes on below the painted rows because a changed black point can pass from one flat block to
    // the next, to the right and downwards.
    for (int row = firstRow; row < high; ++row) {
        bool anyChanged = false;
        for (int column = 0; column < wide; ++column) {
            // A block that isn't flat takes its own mean, so its neighbours' changes can't reach
            // it.
            const bool again = at(painted, wide, column, row)
                               || (row > 0 && column > 0 && at(layer.blocks, wide, column, row).flat
                                   && (at(changed, wide, column, row - 1) || at(changed, wide, column - 1, row)
                                       || at(changed, wide, column - 1, row - 1)));
            if (!again)
                continue;
            const std::uint8_t point = blackPoint(layer, column, row);
            std::uint8_t &old = at(layer.blackPoints, wide, column, row);
            // An equal value isn't marked as changed, which is what stops the spread.
            if (point == old)
                continue;
            old = point;
            at(changed, wide, column, row) = 1;
            changedBlocks |= QRect(column, row, 1, 1);
            anyChanged = true;
        }
        // Past the painted blocks, a row's black points can change only through the row above or a
        // change within the row itself, so one unchanged row proves that all below it stay the
        // same.
        if (!anyChanged && row >= lastRow)
            break;
    }

    // Thresholds whose 5 by 5 blocks hold a changed black point; the pixels
    // that take a changed threshold are thresholded again, and the painted ones.
    std::vector<QRect> again = areas;
    if (!changedBlocks.isEmpty()) {
        for (int row = 0; row < high; ++row) {
            const int middleRow = windowMiddle(row, high);
            // changedBlocks is the bounding rectangle of the changes, so some windows tested here
            // hold none; comparing the new threshold with the old one sorts those out.
            if (middleRow + Reach < changedBlocks.top() || middleRow - Reach > changedBlocks.bottom())
                continue;
            for (int column = 0; column < wide; ++column) {
                const int middleColumn = windowMiddle(column, wide);
                if (middleColumn + Reach < changedBlocks.left() || middleColumn - Reach > changedBlocks.right())
                    continue;
                const std::uint8_t value = thresholdOf(layer, column, row);
                std::uint8_t &old = at(layer.thresholds, wide, column, row);
                if (value == old)
                    continue;
                old = value;
                const auto [left, right] = ownedPixels(column, grey.width, wide);
                const auto [top, bottom] = ownedPixels(row, grey.height, high);
                again.emplace_back(QPoint(left, top), QPoint(right, bottom));
            }
        }
    }
    // Areas may overlap: thresholding a pixel twice gives the same result, as the grey pixels and
    // thresholds are final by now.
    for (const QRect &area : again)
        threshold(layer, area);
}

void Pyramid::whiten(const std::vector<QRect> &areas)
{
    std::vector<QRect> inLayer;
    for (const QRect &area : areas) {
        // Clipped first, as the rows below are written without bounds checks.
        const QRect inside = area.intersected(QRect(0, 0, m_layers.front().grey.width, m_layers.front().grey.height));
        if (inside.isEmpty())
            continue;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::fill_n(m_layers.front().grey.row(y) + inside.left(), inside.width(), std::uint8_t(255));
        inLayer.push_back(inside);
    }
    // Larger to smaller, because each copy is recomputed from the layer before it, which must hold
    // its new grey pixels by then.
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        Layer &layer = m_layers[i];
        if (i > 0) {
            // A smaller pixel is made of three by three of the larger copy's.
            std::vector<QRect> smaller;
            for (const QRect &area : inLayer) {
                // Columns 10 to 14 become 3 to 4, every smaller pixel they contribute to. In a
                // picture 502 wide, column 501 would give 167, but the copy ends at 166, so the
                // intersection drops it.
                const QRect scaled = QRect(QPoint(area.left() / Downscale, area.top() / Downscale),
                                           QPoint(area.right() / Downscale, area.bottom() / Downscale))
                                         .intersected(QRect(0, 0, layer.grey.width, layer.grey.height));
                if (scaled.isEmpty())
                    continue;
                downscale(m_layers[i - 1].grey, layer.grey, scaled);
                smaller.push_back(scaled);
            }
            inLayer = std::move(smaller);
        }
        // Smaller layers depend on the larger ones only through this one, so if nothing changed
        // here, nothing changes further down.
        if (inLayer.empty())
            return;
        if (!layer.binary.isNull())
            update(layer, inLayer);
    }
}

} // namespace qrscan
