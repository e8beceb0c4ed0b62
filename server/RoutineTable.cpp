#include "Routines.h"

#include <QHash>

namespace server::routines {

namespace {

// The whitelist: the exact text of every line the server runs.
const QHash<QString, Routine> &table()
{
    static const QHash<QString, Routine> lines{
        {QStringLiteral("S P0=$ZV"), versionIntoP0},
        {QStringLiteral("$$PLRSP^TIVAN(.P0)"), payerNextCode},
        {QStringLiteral("$$ODRSP^TIVAN(.P0)"), payeeNextCode},
        {QStringLiteral("$$PLWSP^TIVAN(.P0)"), payerRecord},
        {QStringLiteral("$$ODWSP^TIVAN(.P0)"), payeeRecord},
        {QStringLiteral("$$PLWSPK^TIVAN(.P0)"), payerNextAccount},
        {QStringLiteral("$$ODWSPK^TIVAN(.P0)"), payeeNextAccount},
        {QStringLiteral("$$PLR^TIVAN(.P0)"), payerStore},
        {QStringLiteral("$$ODR^TIVAN(.P0)"), payeeStore},
        {QStringLiteral("$$PLDEL^TIVAN(.P0)"), payerRemove},
        {QStringLiteral("$$ODDEL^TIVAN(.P0)"), payeeRemove},
        {QStringLiteral("$$DOWR^TIVAN(.P0)"), nextYear},
        {QStringLiteral("$$DOWN^TIVAN(.P0)"), nextNumber},
        {QStringLiteral("$$DOWSPPL^TIVAN(.P0)"), orderPayerPart},
        {QStringLiteral("$$DOWSPOD^TIVAN(.P0)"), orderPayeePart},
        {QStringLiteral("$$DOWSPPR^TIVAN(.P0)"), orderPurposePart},
        {QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)"), storeOrder},
        {QStringLiteral("$$DORK^TIVAN(.P0)"), removeOrder},
        {QStringLiteral("$$DOWSZPR^TIVAN(.P0)"), historyFirst},
        {QStringLiteral("$$DOWEND^TIVAN(.P0)"), historyLast},
        {QStringLiteral("$$DOWPUP^TIVAN(.P0)"), historyPageUp},
        {QStringLiteral("$$DOWDOWN^TIVAN(.P0)"), historyPageDown},
        {QStringLiteral("$$USW^TIVAN(.P0)"), institution},
        {QStringLiteral("D USR^TIVAN(.P0)"), storeInstitution},
        {QStringLiteral("$$PRNSUM^TIVAN(.P0)"), sumsReport},
        {QStringLiteral("$$BNK^TIVAN(.P0)"), bankRecord},
        {QStringLiteral("$$BNKN^TIVAN(.P0)"), bankCount},
        {QStringLiteral("$$DR^PRG(.P0)"), currentYear},
        {QStringLiteral("$$DDMR^PRG(.P0)"), today},
        {QStringLiteral("$$DS^PRG(.P0)"), amountInWords},
    };
    return lines;
}

} // namespace

Routine find(const QString &line) { return table().value(line, nullptr); }

} // namespace server::routines
