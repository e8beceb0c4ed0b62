#include "Windows1251.h"

#include <cstdint>

namespace record {

namespace {

// Bytes 0x80..0xBF; 0 marks 0x98, which the code page leaves undefined.
constexpr char16_t upperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

// А..я (U+0410..U+044F) stand in order at 0xC0..0xFF.
constexpr char16_t firstCyrillic = 0x0410;
constexpr char16_t lastCyrillic = 0x044F;

// Every UTF-16 unit's byte, worked out by the compiler: a report or a bank
// file encodes every character it writes.
struct Table {
    char bytes[0x10000];
};

constexpr Table makeTable()
{
    Table table{};
    for (std::uint32_t c = 0; c < 0x10000; ++c)
        table.bytes[c] = c < 0x80 ? static_cast<char>(c) : '?';
    for (std::uint32_t c = firstCyrillic; c <= lastCyrillic; ++c)
        table.bytes[c] = static_cast<char>(0xC0 + (c - firstCyrillic));
    for (int i = 0; i < 64; ++i) {
        if (upperHalf[i] != 0)
            table.bytes[upperHalf[i]] = static_cast<char>(0x80 + i);
    }
    return table;
}

constexpr Table table = makeTable();

char encode(char16_t c) { return table.bytes[c]; }

} // namespace

QByteArray toWindows1251(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.resize(writeWindows1251(bytes.data(), text) - bytes.constData());
    return bytes;
}

void appendWindows1251(QByteArray &bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    bytes.truncate(writeWindows1251(bytes.data() + start, text) - bytes.constData());
}

char *writeWindows1251(char *out, QStringView text)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        // A pair is one character the code page cannot hold: one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            ++i;
        *out++ = encode(c); // a surrogate's byte is '?'
    }
    return out;
}

bool isInWindows1251(char32_t c) { return c == U'?' || (c <= 0xFFFF && encode(char16_t(c)) != '?'); }

} // namespace record
