#pragma once

#include "Registers.h"

#include <QString>
#include <QStringList>

namespace server {

class Server;

// The entry points of TIVAN and PRG. Each takes the line's parameters by
// reference and returns its value (a null QString for a command line). The
// dispatch table (RoutineTable.cpp) is the only way in: it maps the exact
// text of each accepted line to one of these.
namespace routines {

using Routine = QString (*)(Server &server, Registers &registers);

// The routine of an accepted line; nullptr for every other line.
Routine find(const QString &line);
// Every line the table accepts, in no particular order.
QStringList acceptedLines();

// "S P0=$ZV"
QString versionIntoP0(Server &server, Registers &r);

// TIVAN: counterparties
QString payerNextCode(Server &server, Registers &r);      // PLRSP
QString payeeNextCode(Server &server, Registers &r);      // ODRSP
QString payerRecord(Server &server, Registers &r);        // PLWSP
QString payeeRecord(Server &server, Registers &r);        // ODWSP
QString payerNextAccount(Server &server, Registers &r);   // PLWSPK
QString payeeNextAccount(Server &server, Registers &r);   // ODWSPK
QString payerStore(Server &server, Registers &r);         // PLR
QString payeeStore(Server &server, Registers &r);         // ODR
QString payerRemove(Server &server, Registers &r);        // PLDEL
QString payeeRemove(Server &server, Registers &r);        // ODDEL
QString payerRemoveAccount(Server &server, Registers &r); // PLDELK
QString payeeRemoveAccount(Server &server, Registers &r); // ODDELK
QString payerUse(Server &server, Registers &r);           // PLUSE
QString payeeUse(Server &server, Registers &r);           // ODUSE
QString payerSigners(Server &server, Registers &r);       // PLWPS
QString storePayerSigners(Server &server, Registers &r);  // PLRPS

// TIVAN: payment orders
QString nextYear(Server &server, Registers &r);         // DOWR
QString nextNumber(Server &server, Registers &r);       // DOWN
QString orderPayerPart(Server &server, Registers &r);   // DOWSPPL
QString orderPayeePart(Server &server, Registers &r);   // DOWSPOD
QString orderPurposePart(Server &server, Registers &r); // DOWSPPR
QString storeOrder(Server &server, Registers &r);       // DOR (command)
QString removeOrder(Server &server, Registers &r);      // DORK
QString sumsReport(Server &server, Registers &r);       // PRNSUM
QString orderJournal(Server &server, Registers &r);     // DOWJ
QString sameOrder(Server &server, Registers &r);        // DOWSAME

// TIVAN: what happened to each order
QString recordPrinted(Server &server, Registers &r);  // DOPRN (command)
QString recordExported(Server &server, Registers &r); // DOEXP (command)
QString orderStates(Server &server, Registers &r);    // DOWJS
QString orderHistory(Server &server, Registers &r);   // DOHIST

// TIVAN: purpose history pages
QString historyFirst(Server &server, Registers &r);    // DOWSZPR
QString historyLast(Server &server, Registers &r);     // DOWEND
QString historyPageUp(Server &server, Registers &r);   // DOWPUP
QString historyPageDown(Server &server, Registers &r); // DOWDOWN

// TIVAN: institution
QString institution(Server &server, Registers &r);      // USW
QString storeInstitution(Server &server, Registers &r); // USR (command)

// TIVAN: the bank directory
QString bankRecord(Server &server, Registers &r); // BNK
QString bankCount(Server &server, Registers &r);  // BNKN

// TIVAN: the budget accounts directory
QString bankListRecord(Server &server, Registers &r);      // BNKL
QString budgetAccountRecord(Server &server, Registers &r); // BUDR
QString budgetListRecord(Server &server, Registers &r);    // BUDN
QString nextBudgetYear(Server &server, Registers &r);      // BUDY

// PRG
QString currentYear(Server &server, Registers &r);   // DR
QString today(Server &server, Registers &r);         // DDMR
QString amountInWords(Server &server, Registers &r); // DS

} // namespace routines
} // namespace server
