#include "Routines.h"
#include <record/ServerLines.h>

#include <QHash>

namespace server::routines {

namespace {

// The whitelist: every line the server runs, and its routine.
const QHash<QString, Routine> &table()
{
    static const QHash<QString, Routine> byLine{
        {lines::VersionIntoP0, versionIntoP0},
        {lines::PLRSP, payerNextCode},
        {lines::ODRSP, payeeNextCode},
        {lines::PLWSP, payerRecord},
        {lines::ODWSP, payeeRecord},
        {lines::PLWSPK, payerNextAccount},
        {lines::ODWSPK, payeeNextAccount},
        {lines::PLR, payerStore},
        {lines::ODR, payeeStore},
        {lines::PLDEL, payerRemove},
        {lines::ODDEL, payeeRemove},
        {lines::DOWR, nextYear},
        {lines::DOWN, nextNumber},
        {lines::DOWSPPL, orderPayerPart},
        {lines::DOWSPOD, orderPayeePart},
        {lines::DOWSPPR, orderPurposePart},
        {lines::DOR, storeOrder},
        {lines::DORK, removeOrder},
        {lines::DOWJ, orderJournal},
        {lines::DOWSZPR, historyFirst},
        {lines::DOWEND, historyLast},
        {lines::DOWPUP, historyPageUp},
        {lines::DOWDOWN, historyPageDown},
        {lines::USW, institution},
        {lines::USR, storeInstitution},
        {lines::PRNSUM, sumsReport},
        {lines::BNK, bankRecord},
        {lines::BNKN, bankCount},
        {lines::DR, currentYear},
        {lines::DDMR, today},
        {lines::DS, amountInWords},
    };
    return byLine;
}

} // namespace

Routine find(const QString &line) { return table().value(line, nullptr); }

QStringList acceptedLines() { return table().keys(); }

} // namespace server::routines
