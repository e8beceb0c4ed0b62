#pragma once

#include <QString>
#include <QStringView>

namespace dblink {

// Field n (from 1) of a text split at any of the separator characters. A run of
// separators counts as one and leading separators are skipped, so an empty
// field is not counted. n <= 0, n past the last field, and an empty or
// all-separator text give the empty text. Never fails.
QString TakeField(int n, const QString &text, const QString &separators);
// The same field as a view into the text (valid while the text is); a null
// view where TakeField gives the empty text.
QStringView takeFieldView(int n, QStringView text, QStringView separators);

} // namespace dblink
