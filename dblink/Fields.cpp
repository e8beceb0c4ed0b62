#include "Fields.h"

namespace dblink {

QString TakeField(int n, const QString &text, const QString &separators)
{
    if (n <= 0)
        return QString();
    int field = 0;
    int i = 0;
    const int length = text.size();
    while (i < length) {
        while (i < length && separators.contains(text.at(i)))
            ++i;
        if (i >= length)
            break;
        const int start = i;
        while (i < length && !separators.contains(text.at(i)))
            ++i;
        if (++field == n)
            return text.mid(start, i - start);
    }
    return QString();
}

QString RecordField(int n, const QString &record)
{
    if (n <= 0)
        return QString();
    int start = 0;
    for (int field = 1; field < n; ++field) {
        const int next = record.indexOf(FieldSeparator, start);
        if (next < 0)
            return QString();
        start = next + 1;
    }
    const int end = record.indexOf(FieldSeparator, start);
    return record.mid(start, end < 0 ? -1 : end - start);
}

} // namespace dblink
