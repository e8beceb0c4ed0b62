/*
 * Turns the text of a server line into the function that answers it. One hash, built on first use,
 * holds the pairs; find looks a line up in it and acceptedLines lists its keys, so both speak of
 * the same set. The whole text must match: a line that differs by one space or in letter case
 * finds nothing.
 */
#include "Routines.h"
#include <record/ServerLines.h>

#include <QHash>

namespace server::routines {

namespace {

// The whitelist: every line the server runs, and its routine.
const QHash<QString, Routine> &table()
{
    // Built on the first call and kept for the life of the program; C++ runs this initialisation
    // once even when several threads arrive together. Two entries with the same text would not be
    // an error, the later would replace the earlier, so a new line needs a text of its own.
    static const QHash<QString, Routine> byLine{
        {record::lines::VersionIntoP0, versionIntoP0},
        {record::lines::PLRSP, payerNextCode},
        {record::lines::ODRSP, payeeNextCode},
        {record::lines::PLWSP, payerRecord},
        {record::lines::ODWSP, payeeRecord},
        {record::lines::PLWSPK, payerNextAccount},
        {record::lines::ODWSPK, payeeNextAccount},
        {record::lines::PLR, payerStore},
        {record::lines::ODR, payeeStore},
        {record::lines::PLDEL, payerRemove},
        {record::lines::ODDEL, payeeRemove},
        {record::lines::PLDELK, payerRemoveAccount},
        {record::lines::ODDELK, payeeRemoveAccount},
        {record::lines::PLUSE, payerUse},
        {record::lines::ODUSE, payeeUse},
        {record::lines::PLWPS, payerSigners},
        {record::lines::PLRPS, storePayerSigners},
        {record::lines::DOWR, nextYear},
        {record::lines::DOWN, nextNumber},
        {record::lines::DOWSPPL, orderPayerPart},
        {record::lines::DOWSPOD, orderPayeePart},
        {record::lines::DOWSPPR, orderPurposePart},
        {record::lines::DOR, storeOrder},
        {record::lines::DORK, removeOrder},
        {record::lines::DOWJ, orderJournal},
        {record::lines::DOWSAME, sameOrder},
        {record::lines::DOWSZPR, historyFirst},
        {record::lines::DOWEND, historyLast},
        {record::lines::DOWPUP, historyPageUp},
        {record::lines::DOWDOWN, historyPageDown},
        {record::lines::USW, institution},
        {record::lines::USR, storeInstitution},
        {record::lines::PRNSUM, sumsReport},
        {record::lines::BNK, bankRecord},
        {record::lines::BNKN, bankCount},
        {record::lines::BNKL, bankListRecord},
        {record::lines::BUDR, budgetAccountRecord},
        {record::lines::BUDN, budgetListRecord},
        {record::lines::BUDY, nextBudgetYear},
        {record::lines::DR, currentYear},
        {record::lines::DDMR, today},
        {record::lines::DS, amountInWords},
        {record::lines::DOPRN, recordPrinted},
        {record::lines::DOEXP, recordExported},
        {record::lines::DOWJS, orderStates},
        {record::lines::DOHIST, orderHistory},
    };
    return byLine;
}

} // namespace

// The default given to value() marks a line outside the table, so a caller must test for nullptr
// before calling the result.
Routine find(const QString &line) { return table().value(line, nullptr); }

QStringList acceptedLines() { return table().keys(); }

} // namespace server::routines
