/*
 * Splits records into fields and joins them again. FieldReader keeps one position, the start of
 * the next field, and each read moves it past one separator or to -1 at the end; the free
 * functions run a fresh reader over the whole record.
 */
#include "Fields.h"

#include <algorithm>
#include <charconv>

namespace record {

FieldReader::FieldReader(QStringView text, QStringView separators)
    : m_text(text)
    , m_separators(separators)
{}

// Gives the text's size when no separator follows, so callers can slice without checking for -1.
qsizetype FieldReader::endOfField(qsizetype from) const
{
    qsizetype end = -1;
    if (m_separators.size() == 1) {
        end = m_text.indexOf(m_separators.front(), from);
    } else {
        const auto found =
            std::find_if(m_text.begin() + from, m_text.end(), [this](QChar c) { return m_separators.contains(c); });
        end = found == m_text.end() ? -1 : found - m_text.begin();
    }
    return end < 0 ? m_text.size() : end;
}

QStringView FieldReader::next()
{
    if (atEnd())
        return QStringView();
    const qsizetype start = m_next;
    const qsizetype end = endOfField(start);
    // A separator at the very end leaves m_next at the text's size, not -1, so "a:" still yields a
    // second, empty field.
    m_next = end < m_text.size() ? end + 1 : -1;
    return m_text.sliced(start, end - start);
}

std::optional<QStringView> FieldReader::next(qsizetype count)
{
    if (atEnd() || count < 1)
        return std::nullopt;
    const qsizetype start = m_next;
    for (qsizetype field = 0; field < count; ++field) {
        // The fields already taken are not given back on failure.
        if (atEnd())
            return std::nullopt;
        next();
    }
    // The last field taken ends at the separator before m_next, or at the text's end.
    const qsizetype end = atEnd() ? m_text.size() : m_next - 1;
    // Two fields of "a:b:c" leave m_next at 4, so the view ends at 3 and is "a:b".
    return m_text.sliced(start, end - start);
}

QStringView fieldView(int n, QStringView record)
{
    if (n <= 0)
        return QStringView();
    FieldReader reader(record);
    for (int field = 1; field < n && !reader.atEnd(); ++field)
        reader.next();
    return reader.next();
}

QStringList fields(QStringView record)
{
    QStringList result;
    FieldReader reader(record);
    // A new reader is never at its end, so the empty text gives one empty field.
    while (!reader.atEnd())
        result << reader.next().toString();
    return result;
}

QString join(const QStringList &fields) { return fields.join(separator); }

void appendNumber(QString &text, std::int64_t value, int width)
{
    // Enough for any 64-bit number, which takes at most 20 characters with its sign, so to_chars()
    // cannot run out of room.
    char digits[24];
    const char *const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = end - digits; length < width; ++length)
        text += u'0';
    text += QLatin1String(digits, end - digits);
}

} // namespace record
