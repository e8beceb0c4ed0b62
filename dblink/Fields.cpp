#include "Fields.h"

#include <algorithm>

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

QString RecordField(int n, const QString &record) { return RecordFieldView(n, record).toString(); }

QStringView RecordFieldView(int n, QStringView record)
{
    if (n <= 0)
        return QStringView();
    // One pass over the record: a report reads two fields of every reply.
    const QChar *start = record.begin();
    const QChar *const end = record.end();
    for (int field = 1; field < n; ++field) {
        start = std::find(start, end, FieldSeparator);
        if (start == end)
            return QStringView();
        ++start;
    }
    return QStringView(start, std::find(start, end, FieldSeparator));
}

} // namespace dblink
