#pragma once

#include "Record.h"

#include <QString>
#include <QStringList>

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
namespace server::record {

struct JournalEntry {
    QString year;
    QString number;
    QString payerPart;
    QString payeePart;
    QString purposePart;
};

inline QString journalReply(const JournalEntry &entry)
{
    const QStringList payer = fields(entry.payerPart);
    const QStringList payee = fields(entry.payeePart);
    const QStringList purpose = fields(entry.purposePart);
    return join({entry.year, entry.number, QString::number(payer.size()), QString::number(payee.size()),
                 QString::number(purpose.size()), entry.payerPart, entry.payeePart, entry.purposePart});
}

// The entry a reply carries; nothing for a damaged reply.
inline std::optional<JournalEntry> readJournalReply(const QString &reply)
{
    constexpr int leading = 5;
    const QStringList all = fields(reply);
    if (all.size() < leading + 3)
        return std::nullopt;
    int counts[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        counts[i] = all.at(2 + i).toInt(&ok);
        if (!ok || counts[i] < 1 || counts[i] > all.size())
            return std::nullopt;
    }
    if (all.size() != leading + counts[0] + counts[1] + counts[2])
        return std::nullopt;
    const auto part = [&all](int from, int count) { return join(all.mid(from, count)); };
    return JournalEntry{all.at(0), all.at(1), part(leading, counts[0]), part(leading + counts[0], counts[1]),
                        part(leading + counts[0] + counts[1], counts[2])};
}

} // namespace server::record
