#include "Fields.h"

#include <record/Fields.h>

namespace dblink {

// The fields counted are the reader's fields that are not empty.
QStringView takeFieldView(int n, QStringView text, QStringView separators)
{
    if (n <= 0)
        return QStringView();
    record::FieldReader reader(text, separators);
    int counted = 0;
    while (!reader.atEnd()) {
        const QStringView field = reader.next();
        if (!field.isEmpty() && ++counted == n)
            return field;
    }
    return QStringView();
}

QString TakeField(int n, const QString &text, const QString &separators)
{
    return takeFieldView(n, text, separators).toString();
}

} // namespace dblink
