#pragma once

#include <QIODevice>

namespace server {

class Storage;

// Every record of a namespace as text and back: one JSON object per line,
// UTF-8, a heading line first. The way to back up an office and to move it
// from one storage to another.
//
//   {"format":"platizhka-dump","version":1}
//   {"record":"institution","text":"..."}
//   {"record":"counterparty","kind":"PL","code":"...","name":"...","bank":"...","bankCode":"...","account":"..."}
//   {"record":"account","kind":"PL","code":"...","account":"..."}
//   {"record":"order","year":"...","number":"...","payerPart":"...","payeePart":"...","purposePart":"..."}
class Backup {
public:
    // Writes every record, read in one snapshot while others may go on writing.
    // Returns the number of records.
    static int dump(Storage &storage, QIODevice &out);

    // Reads every line first and stores nothing unless all of them are sound;
    // then stores them in one transaction. A namespace that holds records is
    // refused unless `replace`, which removes them in the same transaction.
    // Returns the number of records. Throws std::runtime_error (UTF-8) naming
    // the line at fault.
    static int load(Storage &storage, QIODevice &in, bool replace);
};

} // namespace server
