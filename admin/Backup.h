#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace storage {
class Storage;
}

namespace admin {

// Every record of a namespace as text and back: one JSON object per line,
// UTF-8, a heading line first and a closing line holding the number of
// records last, so that a copy cut short (a dump killed or out of room) is
// told from a whole one.
//
//   {"format":"platizhka-dump","version":3}
//   {"record":"institution","text":"..."}
//   {"record":"counterparty","kind":"PL","code":"...","name":"...","bank":"...","bankCode":"...","account":"..."}
//   {"record":"account","kind":"PL","code":"...","account":"..."}
//   {"record":"signers","code":"...","head":"...","chiefAccountant":"..."}
//   {"record":"order","year":"...","number":"...","payerPart":"...","payeePart":"...","purposePart":"..."}
//   {"record":"event","year":"...","number":"...","at":"...",...}
//   {"end":"platizhka-dump","records":5}
//
// A "signers" record holds a payer's own signers; it names a payer of the
// same copy. Version 2, written by earlier versions of the program, is the
// same without such records; version 1, without the closing line either.
class Backup {
public:
    // Writes every record, read in one snapshot while others may go on writing,
    // and the closing line. Returns the number of records.
    static int dump(storage::Storage &storage, QIODevice &out);

    // Reads every line first and stores nothing unless all of them are sound
    // and, in a copy of version 2 or later, the closing line ends it and counts them;
    // then stores them in one transaction. A namespace that holds records is
    // refused unless `replace`, which removes them in the same transaction.
    // A copy of version 1 has no closing line to check: it is loaded, and
    // `warn` is given a warning for the user (UTF-8, Ukrainian) saying so.
    // Returns the number of records. Throws std::runtime_error (UTF-8) naming
    // the line at fault.
    static int load(storage::Storage &storage, QIODevice &in, bool replace,
                    const std::function<void(const QString &warning)> &warn = {});
};

} // namespace admin
