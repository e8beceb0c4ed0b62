/*
 * Turns text keys into strings whose plain byte order puts the empty key first, then canonical
 * integers by value, then other texts by their UTF-8 bytes.
 */
#include "KeyOrder.h"

namespace server::keyorder {

namespace {

char complement(char digit) { return char('9' - (digit - '0')); }

// The count of digits comes first, so length 9 ("19") sorts before length 10 ("210").
std::string lengthPrefix(std::size_t length)
{
    const std::string digits = std::to_string(length);
    return std::to_string(digits.size()) + digits;
}

} // namespace

bool isCanonicalInteger(const QString &key)
{
    const int start = key.startsWith(u'-') ? 1 : 0;
    const int digits = key.size() - start;
    if (digits <= 0)
        return false;
    for (int i = start; i < key.size(); ++i) {
        if (key.at(i) < u'0' || key.at(i) > u'9')
            return false;
    }
    if (key.at(start) == u'0')
        return digits == 1 && start == 0; // "0" alone; never "-0" or "01"
    return true;
}

std::string sortKey(const QString &key)
{
    if (key.isEmpty())
        return std::string();
    if (!isCanonicalInteger(key))
        return '3' + key.toStdString();
    if (!key.startsWith(u'-'))
        return '2' + lengthPrefix(std::size_t(key.size())) + key.toLatin1().toStdString();
    // Complemented digits reverse the order among negatives: "-5" gives "1884" and "-42" gives
    // "18757", which sorts first.
    std::string result = "1";
    for (const char c : lengthPrefix(std::size_t(key.size() - 1)))
        result += complement(c);
    for (const QChar c : QStringView(key).mid(1))
        result += complement(char(c.unicode()));
    return result;
}

} // namespace server::keyorder
