#pragma once

#include <QString>
#include <QStringList>

// Every server line, written once: the client runs these constants, the
// dispatch table (server/RoutineTable.cpp) maps each of them to its routine, and the
// server accepts these and nothing else. A new line is added here, to `all`,
// and to the dispatch table.
namespace record::lines {

// TIVAN: counterparties (payers PL, payees OD)
inline const QString PLRSP = QStringLiteral("$$PLRSP^TIVAN(.P0)");
inline const QString ODRSP = QStringLiteral("$$ODRSP^TIVAN(.P0)");
inline const QString PLWSP = QStringLiteral("$$PLWSP^TIVAN(.P0)");
inline const QString ODWSP = QStringLiteral("$$ODWSP^TIVAN(.P0)");
inline const QString PLWSPK = QStringLiteral("$$PLWSPK^TIVAN(.P0)");
inline const QString ODWSPK = QStringLiteral("$$ODWSPK^TIVAN(.P0)");
inline const QString PLR = QStringLiteral("$$PLR^TIVAN(.P0)");
inline const QString ODR = QStringLiteral("$$ODR^TIVAN(.P0)");
inline const QString PLDEL = QStringLiteral("$$PLDEL^TIVAN(.P0)");
inline const QString ODDEL = QStringLiteral("$$ODDEL^TIVAN(.P0)");
// One account of a code removed: P0 "code:account"; "1" when it was kept.
inline const QString PLDELK = QStringLiteral("$$PLDELK^TIVAN(.P0)");
inline const QString ODDELK = QStringLiteral("$$ODDELK^TIVAN(.P0)");
// The stored orders that name a code, year by year (CounterpartyUse.h).
inline const QString PLUSE = QStringLiteral("$$PLUSE^TIVAN(.P0)");
inline const QString ODUSE = QStringLiteral("$$ODUSE^TIVAN(.P0)");
// A payer's own signers (DirectoryRecords.h, PayerSigners): PLWPS gives them
// for the code in P0 (the empty text when it has none); PLRPS stores P0,
// "1" when stored, "0" when P0 is no such record or no payer has its code.
inline const QString PLWPS = QStringLiteral("$$PLWPS^TIVAN(.P0)");
inline const QString PLRPS = QStringLiteral("$$PLRPS^TIVAN(.P0)");

// TIVAN: payment orders
inline const QString DOWR = QStringLiteral("$$DOWR^TIVAN(.P0)");
inline const QString DOWN = QStringLiteral("$$DOWN^TIVAN(.P0)");
inline const QString DOWSPPL = QStringLiteral("$$DOWSPPL^TIVAN(.P0)");
inline const QString DOWSPOD = QStringLiteral("$$DOWSPOD^TIVAN(.P0)");
inline const QString DOWSPPR = QStringLiteral("$$DOWSPPR^TIVAN(.P0)");
inline const QString DOR = QStringLiteral("D DOR^TIVAN(.P0,.P1,.P2,.P3)");
inline const QString DORK = QStringLiteral("$$DORK^TIVAN(.P0)");
// The orders journal: a year's orders with their three parts (JournalReply.h).
inline const QString DOWJ = QStringLiteral("$$DOWJ^TIVAN(.P0)");
// The same payment stored already: P0 and the reply as record/SameOrder.h says.
inline const QString DOWSAME = QStringLiteral("$$DOWSAME^TIVAN(.P0)");

// TIVAN: what happened to each order (OrderEvents.h): a print and an export
// recorded, a year's orders' states, an order's history.
inline const QString DOPRN = QStringLiteral("D DOPRN^TIVAN(.P0,.P1,.P2,.P3)");
inline const QString DOEXP = QStringLiteral("D DOEXP^TIVAN(.P0,.P1,.P2,.P3)");
inline const QString DOWJS = QStringLiteral("$$DOWJS^TIVAN(.P0)");
inline const QString DOHIST = QStringLiteral("$$DOHIST^TIVAN(.P0)");

// TIVAN: purpose-of-payment history pages
inline const QString DOWSZPR = QStringLiteral("$$DOWSZPR^TIVAN(.P0)");
inline const QString DOWEND = QStringLiteral("$$DOWEND^TIVAN(.P0)");
inline const QString DOWPUP = QStringLiteral("$$DOWPUP^TIVAN(.P0)");
inline const QString DOWDOWN = QStringLiteral("$$DOWDOWN^TIVAN(.P0)");

// TIVAN: institution details and the sums report
inline const QString USW = QStringLiteral("$$USW^TIVAN(.P0)");
inline const QString USR = QStringLiteral("D USR^TIVAN(.P0)");
inline const QString PRNSUM = QStringLiteral("$$PRNSUM^TIVAN(.P0)");

// TIVAN: the bank directory (a bank by its code, how many banks it holds; its
// list: how many banks and when imported)
inline const QString BNK = QStringLiteral("$$BNK^TIVAN(.P0)");
inline const QString BNKN = QStringLiteral("$$BNKN^TIVAN(.P0)");
inline const QString BNKL = QStringLiteral("$$BNKL^TIVAN(.P0)");

// TIVAN: the budget accounts directory (a year's revenue account, a year's
// list: how many accounts and when imported; the years that have one)
inline const QString BUDR = QStringLiteral("$$BUDR^TIVAN(.P0)");
inline const QString BUDN = QStringLiteral("$$BUDN^TIVAN(.P0)");
inline const QString BUDY = QStringLiteral("$$BUDY^TIVAN(.P0)");

// PRG: current year, today's date, amount in words
inline const QString DR = QStringLiteral("$$DR^PRG(.P0)");
inline const QString DDMR = QStringLiteral("$$DDMR^PRG(.P0)");
inline const QString DS = QStringLiteral("$$DS^PRG(.P0)");

// Start-up: the server's version into P0.
inline const QString VersionIntoP0 = QStringLiteral("S P0=$ZV");

// Every line above, in the order above.
inline const QStringList all{
    PLRSP,   ODRSP, PLWSP, ODWSP, PLWSPK, ODWSPK,  PLR,     ODR,     PLDEL,   ODDEL,         PLDELK, ODDELK,
    PLUSE,   ODUSE, PLWPS, PLRPS, DOWR,   DOWN,    DOWSPPL, DOWSPOD, DOWSPPR, DOR,           DORK,   DOWJ,
    DOWSAME, DOPRN, DOEXP, DOWJS, DOHIST, DOWSZPR, DOWEND,  DOWPUP,  DOWDOWN, USW,           USR,    PRNSUM,
    BNK,     BNKN,  BNKL,  BUDR,  BUDN,   BUDY,    DR,      DDMR,    DS,      VersionIntoP0,
};

// Whether a line returns a value ("$$..."); a command line ("D ...", "S ...")
// returns none.
// Asked on every call, twice: two characters, no string comparison.
inline bool isFunctionLine(const QString &line) { return line.size() >= 2 && line.at(0) == u'$' && line.at(1) == u'$'; }

} // namespace record::lines
