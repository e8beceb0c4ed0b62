#include "PngGrey.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qrscan {

namespace {

constexpr std::array<unsigned char, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Larger pictures are left to Qt, which has its own limits.
constexpr std::uint32_t MostSide = 32767;

enum ColourType { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct Header {
    int width = 0;
    int height = 0;
    int depth = 0;
    int colourType = 0;
};

std::uint32_t bigEndian(const unsigned char *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
           | std::uint32_t(bytes[3]);
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case Rgb: return 3;
    case GreyAlpha: return 2;
    case Rgba: return 4;
    default: return 1;
    }
}

bool isRead(const Header &header)
{
    switch (header.colourType) {
    case Grey:
    case Palette: return header.depth == 1 || header.depth == 2 || header.depth == 4 || header.depth == 8;
    case Rgb:
    case GreyAlpha:
    case Rgba: return header.depth == 8;
    default: return false;
    }
}

// Undoes one of PNG's five row filters in place; `above` is the row before,
// all zero for the first, `step` the bytes of a pixel (at least one).
bool unfilter(int filter, unsigned char *row, const unsigned char *above, std::size_t length, std::size_t step)
{
    switch (filter) {
    case 0: return true;
    case 1:
        for (std::size_t i = step; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - step]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < step; ++i)
            row[i] = static_cast<unsigned char>(row[i] + (above[i] >> 1));
        for (std::size_t i = step; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + ((row[i - step] + above[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < step; ++i)
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        for (std::size_t i = step; i < length; ++i) {
            const int left = row[i - step];
            const int up = above[i];
            const int corner = above[i - step];
            const int byLeft = std::abs(up - corner);
            const int byUp = std::abs(left - corner);
            const int byCorner = std::abs(left + up - 2 * corner);
            const int predicted = byLeft <= byUp && byLeft <= byCorner ? left : byUp <= byCorner ? up : corner;
            row[i] = static_cast<unsigned char>(row[i] + predicted);
        }
        return true;
    default: return false;
    }
}

// One row of pixels, unfiltered, as luminance.
void toGrey(const Header &header, const unsigned char *row, const std::array<std::uint8_t, 256> &palette,
            std::uint8_t *grey)
{
    const int width = header.width;
    switch (header.colourType) {
    case Grey:
    case Palette: {
        if (header.depth == 8) {
            if (header.colourType == Grey)
                std::memcpy(grey, row, std::size_t(width));
            else
                for (int x = 0; x < width; ++x)
                    grey[x] = palette[row[x]];
            return;
        }
        // Packed from the most significant bit; a grey of n bits spans 0..255.
        const int depth = header.depth;
        const int most = (1 << depth) - 1;
        for (int x = 0; x < width; ++x) {
            const int bit = x * depth;
            const int value = (row[bit / 8] >> (8 - depth - bit % 8)) & most;
            grey[x] = header.colourType == Grey ? std::uint8_t(value * 255 / most) : palette[std::size_t(value)];
        }
        return;
    }
    case GreyAlpha:
        for (int x = 0; x < width; ++x)
            grey[x] = row[2 * x];
        return;
    case Rgb: rgbRowToGrey(row, grey, width); return;
    case Rgba: rgbaRowToGrey(row, grey, width); return;
    default: return;
    }
}

struct Chunk {
    const unsigned char *data = nullptr;
    std::uint32_t length = 0;
};

// An inflating stream, ended whatever happens.
class Inflater {
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Inflates the chunks' data, taken one after another, until `length`
    // bytes are out; false when the data ends or is damaged first.
    bool read(const std::vector<Chunk> &chunks, unsigned char *out, std::size_t length)
    {
        if (!m_ready)
            return false;
        m_stream.next_out = out;
        m_stream.avail_out = static_cast<uInt>(length);
        while (m_stream.avail_out > 0) {
            while (m_stream.avail_in == 0) {
                if (m_next == chunks.size())
                    return false;
                m_stream.next_in = const_cast<unsigned char *>(chunks[m_next].data);
                m_stream.avail_in = chunks[m_next].length;
                ++m_next;
            }
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                return m_stream.avail_out == 0;
            if (result != Z_OK)
                return false;
        }
        return true;
    }

    // The stream's own checksum is not computed: each chunk's CRC, checked
    // on the compressed bytes, already tells a damaged file.
    void skipChecksum()
    {
        if (m_ready)
            inflateValidate(&m_stream, 0);
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
    std::size_t m_next = 0;
};

bool isType(const unsigned char *type, const char *name) { return std::memcmp(type, name, 4) == 0; }

} // namespace

std::optional<GreyPicture> readPngGrey(const QByteArray &file)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
    const auto size = std::size_t(file.size());
    if (size < Signature.size() || std::memcmp(bytes, Signature.data(), Signature.size()) != 0)
        return std::nullopt;

    Header header;
    bool haveHeader = false;
    bool havePalette = false;
    bool ended = false;
    // Indices beyond the palette are black, as Qt draws them.
    std::array<std::uint8_t, 256> palette{};
    std::vector<Chunk> data;
    for (std::size_t at = Signature.size(); !ended && size - at >= 12;) {
        const std::uint32_t length = bigEndian(bytes + at);
        if (length > size - at - 12)
            return std::nullopt;
        const unsigned char *type = bytes + at + 4;
        const unsigned char *content = type + 4;
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != bigEndian(content + length))
            return std::nullopt;
        at += 12 + std::size_t(length);
        if (!haveHeader) {
            if (!isType(type, "IHDR") || length != 13)
                return std::nullopt;
            const std::uint32_t width = bigEndian(content);
            const std::uint32_t height = bigEndian(content + 4);
            // Compression and filter method 0, not interlaced.
            if (width == 0 || height == 0 || width > MostSide || height > MostSide || content[10] != 0
                || content[11] != 0 || content[12] != 0)
                return std::nullopt;
            header = Header{int(width), int(height), content[8], content[9]};
            if (!isRead(header))
                return std::nullopt;
            haveHeader = true;
        } else if (isType(type, "IDAT")) {
            data.push_back({content, length});
        } else if (isType(type, "PLTE")) {
            if (length % 3 != 0 || length > 3 * 256)
                return std::nullopt;
            for (std::uint32_t i = 0; i < length / 3; ++i)
                palette[i] = luminance(content[3 * i], content[3 * i + 1], content[3 * i + 2]);
            havePalette = true;
        } else if (isType(type, "IEND")) {
            ended = true;
        } else if (isType(type, "eXIf") || (type[0] & 0x20) == 0) {
            // Turned by its tag, or a critical chunk not known here.
            return std::nullopt;
        }
    }
    if (!ended || data.empty() || (header.colourType == Palette && !havePalette))
        return std::nullopt;

    const std::size_t bits = std::size_t(channelsOf(header.colourType)) * std::size_t(header.depth);
    const std::size_t rowLength = (std::size_t(header.width) * bits + 7) / 8;
    const std::size_t step = std::max<std::size_t>(1, bits / 8);
    // Each row comes with its filter's byte first.
    std::vector<unsigned char> above(rowLength + 1, 0);
    std::vector<unsigned char> row(rowLength + 1, 0);
    Inflater inflater;
    inflater.skipChecksum();
    GreyPicture grey(header.width, header.height);
    for (int y = 0; y < header.height; ++y) {
        if (!inflater.read(data, row.data(), row.size())
            || !unfilter(row[0], row.data() + 1, above.data() + 1, rowLength, step))
            return std::nullopt;
        toGrey(header, row.data() + 1, palette, grey.row(y));
        std::swap(above, row);
    }
    return grey;
}

} // namespace qrscan
