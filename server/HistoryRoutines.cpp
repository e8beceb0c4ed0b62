// TIVAN's purpose history: DOWSZPR, DOWEND, DOWPUP and DOWDOWN.
//
// An entry is an order of the year whose purpose is not empty, in number
// order; a page holds eleven. The routines keep no state: each record carries
// what the next call needs, and the window sends the whole record back.
//
//   first call:    P0 = "year:" or "year:K" (two fields)
//   continuation:  P0 = the previous record (five fields)
//   record:        "year#n" : number : line 1 : line 2 : line 3
//
// n counts the entries of the page returned so far, this one included; the
// marker has no ':' and is split off at the last '#', so a year may hold '#'.
// A continuation returns the entry after the previous record's number (so an
// entry deleted meanwhile does not stop the walk) until eleven were returned.
// The record after the last entry, or the first of an empty page, ends the
// walk: its number and lines are empty.
#include "Routines.h"
#include "Server.h"
#include <record/Fields.h>
#include <record/PaymentOrderRecord.h>
#include <storage/Storage.h>

#include <algorithm>
#include <optional>

namespace server::routines {

using storage::PurposeEntry;
using storage::Storage;

namespace {

constexpr int pageSize = 11;

enum class Page { First, Last, Up, Down };

QString entryRecord(const QString &year, int returned, const std::optional<PurposeEntry> &entry)
{
    const QString head = year + u'#' + QString::number(returned);
    if (!entry)
        return record::join({head, QString(), QString(), QString(), QString()});
    const record::PurposePart lines = record::PurposePart::read(entry->purposePart);
    const QString indent(8, u' ');
    return record::join({head, entry->number, QStringLiteral("%1 ").arg(entry->number, 5) + lines.line1,
                         indent + lines.line2, indent + lines.line3});
}

// Where the page starts, as an index into the year's entries.
int pageStart(Storage &storage, Page page, const QString &year, const QString &key)
{
    const int size = storage.historySize(year);
    const int lastPage = std::max(0, size - pageSize);
    switch (page) {
    case Page::First: return 0;
    case Page::Last: return lastPage;
    case Page::Up:
        // The eleven before the page that starts at the key; the first page when fewer precede.
        return std::max(0, storage.historyEntriesBefore(year, key) - pageSize);
    case Page::Down:
        // The page eleven entries on; the last full page when fewer follow.
        return std::min(storage.historyEntriesBefore(year, key) + pageSize, lastPage);
    }
    return 0;
}

QString historyStep(Server &server, Registers &r, Page page)
{
    Storage &storage = server.storage();
    using namespace record::historyentry;
    const QStringList fields = record::fields(r.P0);
    if (fields.size() <= Number) {
        // A first call: "year:" or "year:K", the year where a record has its
        // head and the key the page is placed by where it has its number.
        const QString year = fields.value(0);
        const int start = pageStart(storage, page, year, fields.value(1));
        return entryRecord(year, 1, storage.historyEntryAt(year, start));
    }
    const QString &head = fields.at(Head - 1);
    const int hash = head.lastIndexOf(u'#');
    const QString year = hash < 0 ? head : head.left(hash);
    const int returned = hash < 0 ? pageSize : head.mid(hash + 1).toInt();
    const QString &previous = fields.at(Number - 1);
    if (returned >= pageSize || returned <= 0 || previous.isEmpty())
        return entryRecord(year, returned, std::nullopt);
    const auto next = storage.historyEntryAfter(year, previous);
    return entryRecord(year, next ? returned + 1 : returned, next);
}

} // namespace

QString historyFirst(Server &server, Registers &r) { return historyStep(server, r, Page::First); }
QString historyLast(Server &server, Registers &r) { return historyStep(server, r, Page::Last); }
QString historyPageUp(Server &server, Registers &r) { return historyStep(server, r, Page::Up); }
QString historyPageDown(Server &server, Registers &r) { return historyStep(server, r, Page::Down); }

} // namespace server::routines
