/*
 * Writes one order as a single reply text and reads it back. The writer puts the year, the number
 * and the three parts' field counts ahead of the parts, and the reader takes them in that same
 * order, using each count to cut its part out whole. One reader gives views into the reply; the
 * other calls it and copies the views into strings of its own.
 */
#include "JournalReply.h"

#include "Fields.h"

namespace record {

namespace {

// A count: decimal digits, at least 1 and no more than the reply could hold.
std::optional<qsizetype> readCount(QStringView digits, qsizetype most)
{
    if (digits.isEmpty())
        return std::nullopt;
    qsizetype count = 0;
    for (const QChar c : digits) {
        // Testing the running count before each multiplication stops a long digit string from
        // overflowing: with most 40, "9999" reaches 99 and is refused at its third digit.
        if (c < u'0' || c > u'9' || count > most)
            return std::nullopt;
        count = count * 10 + (c.unicode() - u'0');
    }
    if (count < 1 || count > most)
        return std::nullopt;
    return count;
}

} // namespace

QString journalReply(const JournalEntry &entry)
{
    const QString *const parts[] = {&entry.payerPart, &entry.payeePart, &entry.purposePart};
    constexpr qsizetype countsRoom = 72; // the three counts' digits, whatever they are (24 each)
    QString reply;
    // The 7 is for the separators between the eight pieces: year, number, three counts, three
    // parts.
    reply.reserve(entry.year.size() + entry.number.size() + countsRoom + entry.payerPart.size() + entry.payeePart.size()
                  + entry.purposePart.size() + 7);
    reply += entry.year;
    reply += separator;
    reply += entry.number;
    for (const QString *part : parts) {
        reply += separator;
        appendNumber(reply, fieldCount(*part));
    }
    for (const QString *part : parts) {
        reply += separator;
        reply += *part;
    }
    return reply;
}

std::optional<JournalEntryView> readJournalReplyView(QStringView reply)
{
    FieldReader reader(reply);
    JournalEntryView entry;
    entry.year = reader.next();
    entry.number = reader.next();
    qsizetype counts[3] = {};
    for (qsizetype &count : counts) {
        if (reader.atEnd())
            return std::nullopt;
        // The reply's own length bounds each count, so a damaged number fails here before it is
        // used to cut a part.
        const auto read = readCount(reader.next(), reply.size());
        if (!read)
            return std::nullopt;
        count = *read;
    }
    QStringView *const parts[] = {&entry.payerPart, &entry.payeePart, &entry.purposePart};
    for (int i = 0; i < 3; ++i) {
        const auto part = reader.next(counts[i]);
        if (!part)
            return std::nullopt;
        *parts[i] = *part;
    }
    if (!reader.atEnd()) // fields left over
        return std::nullopt;
    return entry;
}

std::optional<JournalEntry> readJournalReply(const QString &reply)
{
    // The views point into the caller's string, so they stay valid until toEntry has copied them.
    const auto view = readJournalReplyView(reply);
    if (!view)
        return std::nullopt;
    return view->toEntry();
}

} // namespace record
