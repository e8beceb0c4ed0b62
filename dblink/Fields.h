#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace dblink {

// The separator between the fields of every server record.
inline constexpr QChar FieldSeparator = u':';

// Field n (from 1) of a text split at any of the separator characters. A run of
// separators counts as one and leading separators are skipped, so an empty
// field is not counted. n <= 0, n past the last field, and an empty or
// all-separator text give the empty text. Never fails.
QString TakeField(int n, const QString &text, const QString &separators);

// Field n (from 1) of a record split at every FieldSeparator: an empty field
// keeps its place. Used wherever a record is read back into boxes, so that a
// record stored with an empty inner field puts every later field into its own box.
// n <= 0 or past the last field gives the empty text.
QString RecordField(int n, const QString &record);
// The same field as a view into the record (valid while the record is).
QStringView RecordFieldView(int n, QStringView record);

} // namespace dblink
