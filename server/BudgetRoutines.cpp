// TIVAN's budget accounts directory: BUDR (a year's revenue account), BUDN (a
// year's list: how many accounts, when imported) and BUDY (the years that
// have a list, walked as the year list is).
#include "Routines.h"
#include "Server.h"
#include <checks/Checks.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <storage/Storage.h>

namespace server::routines {

// P0 is "year:account" (the account as typed: blanks and letter case do not
// matter): the account's record for an account of the year's list, the empty
// text for any other.
QString budgetAccountRecord(Server &server, Registers &r)
{
    const auto [year, account] = record::firstFields<2>(r.P0);
    const auto found = server.storage().budgetAccount(year, checks::compactIban(account));
    if (!found)
        return QStringLiteral("");
    return record::BudgetAccountEntry{found->account, found->payeeCode, found->payeeName, found->classification,
                                      found->classificationName}
        .text();
}

// P0 is a year: "count:imported" when a list was imported for it, the empty text otherwise.
QString budgetListRecord(Server &server, Registers &r)
{
    const auto list = server.storage().budgetList(r.P0);
    if (!list)
        return QStringLiteral("");
    return record::BudgetListEntry{list->count, list->imported}.text();
}

// P0 is a year (the empty text: from the first): the next year with a list, the empty text after the last.
QString nextBudgetYear(Server &server, Registers &r) { return server.storage().nextBudgetYear(r.P0); }

} // namespace server::routines
