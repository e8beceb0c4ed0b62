#include "KeyOrder.h"

#include <algorithm>

namespace record::keyorder {

namespace {

char complement(char digit) { return char('9' - (digit - '0')); }

std::string lengthPrefix(std::size_t length)
{
    const std::string digits = std::to_string(length);
    return std::to_string(digits.size()) + digits;
}

bool canonicalInteger(QStringView key)
{
    const qsizetype start = key.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = key.size() - start;
    if (digits <= 0)
        return false;
    for (qsizetype i = start; i < key.size(); ++i) {
        if (key.at(i) < u'0' || key.at(i) > u'9')
            return false;
    }
    if (key.at(start) == u'0')
        return digits == 1 && start == 0; // "0" alone; never "-0" or "01"
    return true;
}

// The three groups of sort keys, in their order, after the empty key (0).
enum Group { Empty, Negative, NonNegative, Text };

Group groupOf(QStringView key)
{
    if (key.isEmpty())
        return Empty;
    if (!canonicalInteger(key))
        return Text;
    return key.startsWith(u'-') ? Negative : NonNegative;
}

// A UTF-16 unit moved so that units compare in code-point order: surrogates
// (the characters past U+FFFF) after U+E000..U+FFFF, as UTF-8 bytes compare.
int codePointRank(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    return unit < 0xE000 ? unit + 0x2000 : unit - 0x800;
}

} // namespace

bool isCanonicalInteger(const QString &key) { return canonicalInteger(key); }

bool less(QStringView a, QStringView b)
{
    const Group group = groupOf(a);
    if (group != groupOf(b))
        return group < groupOf(b);
    switch (group) {
    case Empty: return false;
    case NonNegative: // a shorter number first; digits of one length compare as texts
        return a.size() != b.size() ? a.size() < b.size() : a.compare(b) < 0;
    case Negative: // the reverse: the longer (further below zero) first
        return a.size() != b.size() ? a.size() > b.size() : b.compare(a) < 0;
    case Text: break;
    }
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a.at(i) != b.at(i))
            return codePointRank(a.at(i).unicode()) < codePointRank(b.at(i).unicode());
    }
    return a.size() < b.size();
}

std::string sortKey(const QString &key)
{
    if (key.isEmpty())
        return std::string();
    if (!isCanonicalInteger(key))
        return '3' + key.toStdString();
    if (!key.startsWith(u'-'))
        return '2' + lengthPrefix(std::size_t(key.size())) + key.toLatin1().toStdString();
    std::string result = "1";
    for (const char c : lengthPrefix(std::size_t(key.size() - 1)))
        result += complement(c);
    for (const QChar c : QStringView(key).mid(1))
        result += complement(char(c.unicode()));
    return result;
}

} // namespace record::keyorder
