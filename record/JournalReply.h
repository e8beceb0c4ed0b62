#pragma once

#include "Fields.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <charconv>
#include <optional>

// The reply of the orders journal line (DOWJ), written by the server and read
// by the client: one order of a year with its three parts.
//
// Records are ':'-joined with no escaping, and the parts are records
// themselves, so the reply says how many fields each part has:
//
//     year:number:P:Q:R:<PayerPart>:<PayeePart>:<PurposePart>
//
// P, Q and R are the numbers of fields of the parts as stored, in decimal (a
// part's fields are its text split at every ':', so an empty part is one empty
// field and no count is ever 0). A reader splits the whole reply at every ':',
// empty fields in place: fields 1 to 5 are the year, the number and the three
// counts; the next P fields, joined by ':' again, are the PayerPart, the next Q
// the PayeePart and the last R the PurposePart. Every part comes back exactly
// as stored, whatever it holds. A reply whose number of fields is not 5+P+Q+R
// is damaged.
//
// The year and the number come first, so the line is walked as KeyWalk (b):
// P0 is "year:" and then the previous reply, and "year:" (field 2 empty)
// follows the last order.
namespace record {

struct JournalEntry {
    QString year;
    QString number;
    QString payerPart;
    QString payeePart;
    QString purposePart;
};

// A part's number of fields: its separators and one.
inline qsizetype fieldCount(const QString &part) { return part.count(u':') + 1; }

// The same entry as views into the reply it was read from.
struct JournalEntryView {
    QStringView year;
    QStringView number;
    QStringView payerPart;
    QStringView payeePart;
    QStringView purposePart;

    JournalEntry toEntry() const
    {
        return {year.toString(), number.toString(), payerPart.toString(), payeePart.toString(), purposePart.toString()};
    }
};

namespace detail {

inline void appendCount(QString &text, qsizetype count)
{
    char digits[24];
    const char *const end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    text += QLatin1String(digits, end - digits);
}

} // namespace detail

// Written in one piece: a walk over a year writes one an order.
inline QString journalReply(const JournalEntry &entry)
{
    const QString *const parts[] = {&entry.payerPart, &entry.payeePart, &entry.purposePart};
    constexpr qsizetype countsRoom = 72; // the three counts' digits, whatever they are (24 each)
    QString reply;
    reply.reserve(entry.year.size() + entry.number.size() + countsRoom + entry.payerPart.size() + entry.payeePart.size()
                  + entry.purposePart.size() + 7);
    reply += entry.year;
    reply += u':';
    reply += entry.number;
    for (const QString *part : parts) {
        reply += u':';
        detail::appendCount(reply, fieldCount(*part));
    }
    for (const QString *part : parts) {
        reply += u':';
        reply += *part;
    }
    return reply;
}

// The entry a reply carries, as views into it; nothing for a damaged reply.
// The reply is read in one pass, each part taken out whole.
inline std::optional<JournalEntryView> readJournalReplyView(QStringView reply)
{
    constexpr int leading = 5;
    // Where each of the first five fields ends.
    qsizetype ends[leading] = {};
    qsizetype from = 0;
    for (qsizetype &end : ends) {
        end = reply.indexOf(u':', from);
        if (end < 0)
            return std::nullopt;
        from = end + 1;
    }
    const auto between = [&reply](qsizetype start, qsizetype end) { return reply.sliced(start, end - start); };
    // A count is decimal digits, at least 1 and no more than the reply could hold.
    qsizetype counts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QStringView digits = between(ends[1 + i] + 1, ends[2 + i]);
        if (digits.isEmpty())
            return std::nullopt;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9' || counts[i] > reply.size())
                return std::nullopt;
            counts[i] = counts[i] * 10 + (c.unicode() - u'0');
        }
        if (counts[i] < 1 || counts[i] > reply.size())
            return std::nullopt;
    }
    // Each part ends after its number of fields; the last one at the end of the reply.
    JournalEntryView entry{reply.left(ends[0]), between(ends[0] + 1, ends[1]), {}, {}, {}};
    QStringView *parts[3] = {&entry.payerPart, &entry.payeePart, &entry.purposePart};
    qsizetype start = ends[leading - 1] + 1;
    for (int i = 0; i < 3; ++i) {
        qsizetype end = start - 1;
        for (qsizetype field = 0; field < counts[i]; ++field) {
            if (end >= reply.size())
                return std::nullopt;
            end = reply.indexOf(u':', end + 1);
            if (end < 0)
                end = reply.size();
        }
        *parts[i] = between(start, end);
        start = end + 1;
    }
    if (start != reply.size() + 1) // fields left over
        return std::nullopt;
    return entry;
}

// The entry a reply carries; nothing for a damaged reply.
inline std::optional<JournalEntry> readJournalReply(const QString &reply)
{
    const auto view = readJournalReplyView(reply);
    if (!view)
        return std::nullopt;
    return view->toEntry();
}

} // namespace record
