#include "PngGrey.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace qrscan {

namespace {

constexpr std::array<unsigned char, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Larger pictures are left to Qt, which has its own limits: 64 M pixels is
// what its reader's default allocation limit (256 MB) lets it make of a
// colour picture; reading takes about three bytes a pixel here.
constexpr std::uint32_t MostSide = 32767;
constexpr std::uint64_t MostPixels = std::uint64_t(64) << 20;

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

int paeth(int left, int up, int corner)
{
    const int byLeft = std::abs(up - corner);
    const int byUp = std::abs(left - corner);
    const int byCorner = std::abs(left + up - 2 * corner);
    return byLeft <= byUp && byLeft <= byCorner ? left : byUp <= byCorner ? up : corner;
}

#if defined(__SSE2__)
// The Average and Paeth filters of 3- and 4-byte pixels, a pixel's bytes at
// once (each in a 16-bit lane): each pixel waits for the one before. Four
// bytes are read and written at a time; with 3-byte pixels the fourth, the
// next pixel's first, is written back as it was read.
__m128i lanesOf(std::uint32_t pixel) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), _mm_setzero_si128()); }

std::uint32_t pixelOf(__m128i lanes) { return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes))); }

__m128i absolute(__m128i lanes) { return _mm_max_epi16(lanes, _mm_sub_epi16(_mm_setzero_si128(), lanes)); }

template<std::size_t step, int filter>
void unfilterPixels(unsigned char *row, const unsigned char *above, std::size_t length)
{
    // The lanes of a pixel's own bytes.
    const __m128i own =
        step == 4 ? _mm_set_epi16(0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff) : _mm_set_epi16(0, 0, 0, 0, 0, 0xff, 0xff, 0xff);
    const __m128i bytes = _mm_set1_epi16(0xff);
    __m128i left = _mm_setzero_si128();
    __m128i corner = _mm_setzero_si128();
    // The pixel at `i`, `width` bytes read and written.
    const auto unfilterPixel = [&](std::size_t i, auto width) {
        std::uint32_t word = 0;
        std::memcpy(&word, above + i, width);
        const __m128i up = lanesOf(word);
        __m128i predicted;
        if constexpr (filter == 3) {
            predicted = _mm_srli_epi16(_mm_add_epi16(left, up), 1);
        } else {
            const __m128i fromUp = _mm_sub_epi16(up, corner);
            const __m128i fromLeft = _mm_sub_epi16(left, corner);
            const __m128i byLeft = absolute(fromUp);
            const __m128i byUp = absolute(fromLeft);
            const __m128i byCorner = absolute(_mm_add_epi16(fromUp, fromLeft));
            const __m128i notLeft = _mm_or_si128(_mm_cmpgt_epi16(byLeft, byUp), _mm_cmpgt_epi16(byLeft, byCorner));
            const __m128i cornerOverUp = _mm_cmpgt_epi16(byUp, byCorner);
            const __m128i upOrCorner =
                _mm_or_si128(_mm_andnot_si128(cornerOverUp, up), _mm_and_si128(cornerOverUp, corner));
            predicted = _mm_or_si128(_mm_andnot_si128(notLeft, left), _mm_and_si128(notLeft, upOrCorner));
        }
        std::memcpy(&word, row + i, width);
        left = _mm_and_si128(_mm_add_epi16(lanesOf(word), _mm_and_si128(predicted, own)), bytes);
        word = pixelOf(left);
        std::memcpy(row + i, &word, width);
        corner = up;
    };
    std::size_t i = 0;
    for (; i + 4 <= length; i += step)
        unfilterPixel(i, std::integral_constant<std::size_t, 4>());
    // The last pixel of a row of 3-byte ones, read and written alone.
    if (i < length)
        unfilterPixel(i, std::integral_constant<std::size_t, step>());
}
#endif

// Undoes one of PNG's five row filters in place; `above` is the row before,
// all zero for the first, `step` the bytes of a pixel (at least one).
bool unfilter(int filter, unsigned char *row, const unsigned char *above, std::size_t length, std::size_t step)
{
#if defined(__SSE2__)
    if ((filter == 3 || filter == 4) && (step == 3 || step == 4)) {
        if (step == 3)
            filter == 3 ? unfilterPixels<3, 3>(row, above, length) : unfilterPixels<3, 4>(row, above, length);
        else
            filter == 3 ? unfilterPixels<4, 3>(row, above, length) : unfilterPixels<4, 4>(row, above, length);
        return true;
    }
#endif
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
        for (std::size_t i = step; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + paeth(row[i - step], above[i], above[i - step]));
        return true;
    default: return false;
    }
}

// Makes rows of the picture's pixels, unfiltered, grey.
class RowConverter {
public:
    // `palette`: each index's grey (indices beyond it black, as Qt draws
    // them).
    RowConverter(const Header &header, const std::array<std::uint8_t, 256> &palette)
        : m_header(header)
    {
        if (header.colourType != Grey && header.colourType != Palette)
            return;
        // A grey of n bits spans 0..255.
        const int most = (1 << header.depth) - 1;
        std::array<std::uint8_t, 256> levels = palette;
        if (header.colourType == Grey)
            for (int value = 0; value <= most; ++value)
                levels[std::size_t(value)] = std::uint8_t(value * 255 / most);
        m_levels = levels;
        // Packed from the most significant bit: each byte's pixels.
        const int perByte = 8 / header.depth;
        for (int byte = 0; byte < 256; ++byte)
            for (int k = 0; k < perByte; ++k)
                m_spread[std::size_t(byte)][std::size_t(k)] =
                    levels[std::size_t((byte >> (8 - header.depth * (k + 1))) & most)];
    }

    void toGrey(const unsigned char *row, std::uint8_t *grey) const
    {
        const int width = m_header.width;
        switch (m_header.colourType) {
        case Grey:
        case Palette:
            if (m_header.colourType == Grey && m_header.depth == 8)
                std::memcpy(grey, row, std::size_t(width));
            else if (m_header.depth == 8)
                for (int x = 0; x < width; ++x)
                    grey[x] = m_levels[row[x]];
            else
                spread(row, grey);
            return;
        case GreyAlpha:
            for (std::size_t x = 0; x < std::size_t(width); ++x)
                grey[x] = row[2 * x];
            return;
        case Rgb: rgbRowToGrey(row, grey, width); return;
        case Rgba: rgbaRowToGrey(row, grey, width); return;
        default: return;
        }
    }

private:
    void spread(const unsigned char *row, std::uint8_t *grey) const
    {
        const int perByte = 8 / m_header.depth;
        const int whole = m_header.width / perByte;
        for (std::size_t i = 0; i < std::size_t(whole); ++i) {
            const auto &pixels = m_spread[row[i]];
            switch (perByte) {
            case 8: std::memcpy(grey + i * 8, pixels.data(), 8); break;
            case 4: std::memcpy(grey + i * 4, pixels.data(), 4); break;
            default: std::memcpy(grey + i * 2, pixels.data(), 2); break;
            }
        }
        for (int x = whole * perByte; x < m_header.width; ++x)
            grey[x] = m_spread[row[whole]][std::size_t(x - whole * perByte)];
    }

    Header m_header;
    std::array<std::uint8_t, 256> m_levels{};
    std::array<std::array<std::uint8_t, 8>, 256> m_spread{};
};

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
    // Colour space tags: Qt's grey of a colour then is its own.
    bool profile = false;
    bool curveOrPrimaries = false;
    bool srgbTag = false;
    bool ended = false;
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
            if (width == 0 || height == 0 || width > MostSide || height > MostSide
                || std::uint64_t(width) * height > MostPixels || content[10] != 0 || content[11] != 0
                || content[12] != 0)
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
            for (std::size_t i = 0; i < length / 3; ++i)
                palette[i] = greyOfColour(content[3 * i], content[3 * i + 1], content[3 * i + 2]);
            havePalette = true;
        } else if (isType(type, "IEND")) {
            ended = true;
        } else if (isType(type, "iCCP")) {
            profile = true;
        } else if (isType(type, "gAMA") || isType(type, "cHRM")) {
            curveOrPrimaries = true;
        } else if (isType(type, "sRGB")) {
            srgbTag = true;
        } else if (isType(type, "eXIf") || (type[0] & 0x20) == 0) {
            // Turned by its tag, or a critical chunk not known here.
            return std::nullopt;
        }
    }
    if (!ended || data.empty() || (header.colourType == Palette && !havePalette))
        return std::nullopt;
    // Qt makes a picture grey through its colour space, and only sRGB's is
    // reproduced here; an 8-bit grey picture Qt keeps as it is, and black and
    // white stay so in any space.
    const bool keptByQt = header.colourType == Grey && (header.depth == 8 || header.depth == 1);
    if ((profile || (curveOrPrimaries && !srgbTag)) && !keptByQt)
        return std::nullopt;

    const std::size_t bits = std::size_t(channelsOf(header.colourType)) * std::size_t(header.depth);
    const std::size_t rowLength = (std::size_t(header.width) * bits + 7) / 8;
    const std::size_t step = std::max<std::size_t>(1, bits / 8);
    // Each row comes with its filter's byte first.
    std::vector<unsigned char> above(rowLength + 1, 0);
    std::vector<unsigned char> row(rowLength + 1, 0);
    Inflater inflater;
    inflater.skipChecksum();
    const RowConverter converter(header, palette);
    GreyPicture grey(header.width, header.height);
    for (int y = 0; y < header.height; ++y) {
        if (!inflater.read(data, row.data(), row.size())
            || !unfilter(row[0], row.data() + 1, above.data() + 1, rowLength, step))
            return std::nullopt;
        converter.toGrey(row.data() + 1, grey.row(y));
        std::swap(above, row);
    }
    return grey;
}

} // namespace qrscan
