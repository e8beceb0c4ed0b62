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

// The three groups of sort keys, in their order, after the empty key (0).
enum Group { Empty, Negative, NonNegative, Text };

bool isDigit(char16_t unit) { return unsigned(unit) - u'0' <= 9u; }

// Whether a key that is not empty is a text by its first units alone: "-",
// or a leading zero ("-0", "007").
bool textByItsStart(QStringView key)
{
    const qsizetype start = key.front() == u'-' ? 1 : 0;
    return key.size() == start || (key[start] == u'0' && key.size() > 1);
}

// The group of a key that is not empty: a whole number in M's canonical
// form (an optional '-', then digits without leading zeros; "0" but not
// "-0") is a number. `digitsBefore`: whether its units after the sign and
// before `from` are digits, read already.
Group groupOf(QStringView key, qsizetype from, bool digitsBefore)
{
    if (textByItsStart(key) || !digitsBefore)
        return Text;
    const char16_t *unit = key.utf16();
    const qsizetype start = unit[0] == u'-' ? 1 : 0;
    for (qsizetype i = std::max(from, start); i < key.size(); ++i) {
        if (!isDigit(unit[i]))
            return Text;
    }
    return start ? Negative : NonNegative;
}

Group groupOf(QStringView key) { return key.isEmpty() ? Empty : groupOf(key, 0, true); }

// A UTF-16 unit moved so that units compare in code-point order: surrogates
// (the characters past U+FFFF) after U+E000..U+FFFF, as UTF-8 bytes compare.
int codePointRank(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    return unit < 0xE000 ? unit + 0x2000 : unit - 0x800;
}

} // namespace

bool isCanonicalInteger(const QString &key)
{
    const Group group = groupOf(key);
    return group == Negative || group == NonNegative;
}

// A walk asks this of every reply, with the key before it, which most often
// shares all but its last units: it reads the shared units once, both to
// find where the keys differ and to tell their groups.
bool less(QStringView a, QStringView b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty(); // the empty key first
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype i = 0;
    Group group = Text;
    Group other = Text;
    if (textByItsStart(a) && textByItsStart(b)) {
        while (i < common && x[i] == y[i])
            ++i;
    } else {
        // The shared units after a shared sign, and whether they are all digits.
        if (x[0] == u'-' && y[0] == u'-')
            i = 1;
        bool digits = true;
        while (i < common && x[i] == y[i]) {
            digits = digits && isDigit(x[i]);
            ++i;
        }
        group = groupOf(a, i, digits);
        other = groupOf(b, i, digits);
        if (group != other)
            return group < other;
        // A shorter number first (a longer negative one: further below zero).
        if (group != Text && a.size() != b.size())
            return (a.size() < b.size()) == (group == NonNegative);
    }
    // Numbers of one length compare by their first different digit (the
    // reverse for negatives); texts by the code point there, else the shorter first.
    if (i == common)
        return a.size() < b.size();
    if (group == Text)
        return codePointRank(x[i]) < codePointRank(y[i]);
    return group == NonNegative ? x[i] < y[i] : x[i] > y[i];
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
