#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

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

// Written in one piece: a walk over a year writes one an order.
QString journalReply(const JournalEntry &entry);

// The entry a reply carries, as views into it; nothing for a damaged reply.
// The reply is read in one pass, each part taken out whole.
std::optional<JournalEntryView> readJournalReplyView(QStringView reply);

// The entry a reply carries; nothing for a damaged reply.
std::optional<JournalEntry> readJournalReply(const QString &reply);

} // namespace record
