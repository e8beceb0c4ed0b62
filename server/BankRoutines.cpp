// TIVAN's bank directory entries: BNK (one bank by its code) and BNKN (how
// many banks the directory holds).
#include "Routines.h"
#include "Server.h"
#include <record/DirectoryRecords.h>
#include <storage/Storage.h>

namespace server::routines {

// P0 is a bank code: "code:short name:state" for a bank of the directory, the
// empty text for any other code.
QString bankRecord(Server &server, Registers &r)
{
    const auto bank = server.storage().bank(r.P0);
    if (!bank)
        return QStringLiteral("");
    return record::BankEntry{bank->code, bank->shortName, bank->state}.text();
}

// "0" until a list of banks has been imported.
QString bankCount(Server &server, Registers &) { return QString::number(server.storage().bankCount()); }

// "count:imported" (the time empty when the list came before it was kept).
QString bankListRecord(Server &server, Registers &)
{
    const storage::BankList list = server.storage().bankList();
    return record::BudgetListEntry{list.count, list.imported}.text();
}

} // namespace server::routines
