#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The records that client and server both speak: fields joined by ':' with no
// escaping (no field holds a ':'). Split at every ':', a record of n
// separators has n + 1 fields: an empty field keeps its place ("a::c" has
// three) and the empty text is one empty field. Fields count from 1.
//
// FieldReader is the one reader of fields; every other reading of a record
// (a field, the first few, all of them, the parts of a journal reply, the
// client's TakeField) is made on it.
namespace record {

inline constexpr QChar separator = u':';

// Reads a text's fields one after another, as views into the text (valid as
// long as it is). A field ends at any of the separator characters, ':' unless
// others are given: an empty field is read as one, in its place.
class FieldReader {
public:
    explicit FieldReader(QStringView text, QStringView separators = QStringView(&separator, 1));

    // Whether every field has been read.
    bool atEnd() const { return m_next < 0; }
    // The next field; a null view once every field has been read.
    QStringView next();
    // The next `count` (at least 1) fields as one view, the separators between
    // them inside it; nothing, and the reader at its end, when the text has fewer.
    std::optional<QStringView> next(qsizetype count);

private:
    // Where the field that starts at `from` ends: at a separator, or the text's end.
    qsizetype endOfField(qsizetype from) const;

    QStringView m_text;
    QStringView m_separators;
    qsizetype m_next = 0; // where the next field starts; -1 after the last
};

// Field n of the record, as a view into it; a null view for n <= 0 or past
// the last field.
QStringView fieldView(int n, QStringView record);
// The same field as a text (a null text where the view is null).
inline QString field(int n, QStringView record) { return fieldView(n, record).toString(); }

// The number of fields of the record: its separators and one.
inline qsizetype fieldCount(QStringView record) { return record.count(separator) + 1; }

// Every field of the record, in order.
QStringList fields(QStringView record);

// The first N fields, each as a text; a field the record does not reach is a
// null text. One pass, for reading a record into a structure.
template<std::size_t N>
std::array<QString, N> firstFields(QStringView record)
{
    std::array<QString, N> result;
    FieldReader reader(record);
    for (QString &field : result) {
        if (reader.atEnd())
            break;
        field = reader.next().toString();
    }
    return result;
}

// The fields joined into a record.
QString join(const QStringList &fields);

// A whole number in decimal added to the text, zeros before it up to `width`
// characters (a sign counts in the width, as QString::rightJustified() counts
// it). No text of its own is made: a walk or a file writes many numbers.
void appendNumber(QString &text, std::int64_t value, int width = 1);

} // namespace record
