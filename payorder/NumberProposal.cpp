/*
 * Sorts the stored numbers into integers and plain texts, then counts up from the starting
 * candidate until neither set holds it.
 */
#include "NumberProposal.h"

#include <QSet>

namespace payorder {

namespace {

bool isWholeNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString proposeNumber(const QStringList &storedNumbers)
{
    QSet<qulonglong> numbers;
    QSet<QString> texts;
    for (const QString &item : storedNumbers) {
        bool ok = false;
        // Digits too long for qulonglong leave ok false, so such an item is kept as text.
        const qulonglong value = isWholeNumber(item) ? item.toULongLong(&ok) : 0;
        if (ok)
            numbers.insert(value);
        else
            texts.insert(item);
    }
    // At most storedNumbers.size() candidates can be taken, so this ends.
    qulonglong candidate = qulonglong(storedNumbers.size()) + 1;
    // With "2" and "3" stored, the search starts at 3, finds it taken and returns "4".
    while (numbers.contains(candidate) || texts.contains(QString::number(candidate)))
        ++candidate;
    return QString::number(candidate);
}

} // namespace payorder
