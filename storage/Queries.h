#pragma once

#include <string>

namespace storage {

class Dialect;

// Every query of the storage, by name: SQL written once for both backends,
// with '?' for each bound value (never a value of its own) and BYTE_ORDER
// where a text compares byte by byte, which the dialect turns into the
// engine's form. Each is prepared once, the first time it runs, and kept.
//
// A walk (a "next ..." list, see ReadAhead.h) is a query that takes the
// list's values, then the sort key to go on after (record/KeyOrder.h), then
// the batch size, bound in this order, and gives the key in its first column.
enum Query : int {
    VersionTableCount,
    SchemaVersion,
    DeleteVersion,
    InsertVersion,
    NextCodes,
    SelectCounterparty,
    NextAccounts,
    UpsertCounterparty,
    InsertAccount,
    DeleteCounterparty,
    DeleteAccount,
    ClearRecordAccount,
    PayerOrderYears,
    PayeeOrderYears,
    SelectPayerSigners,
    UpsertPayerSigners,
    DeletePayerSigners,
    NextYears,
    NextNumbers,
    SelectOrder,
    NextOrders,
    NextOrderPayers,
    UpsertOrder,
    SaveOrder,
    DeleteOrder,
    SameOrder,
    AllOrderKeys,
    UpdateSameKey,
    UpdatePartyCodes,
    HistorySize,
    HistoryBefore,
    HistoryFrom,
    HistoryAfter,
    SelectInstitution,
    UpsertInstitution,
    AnyRecord,
    AllCounterparties,
    AllAccounts,
    AllOrders,
    AllPayerSigners,
    DeleteAllPayerSigners,
    DeleteAllCounterparties,
    DeleteAllOrders,
    DeleteInstitution,
    SelectBank,
    BankCount,
    DeleteAllBanks,
    InsertBank,
    SelectBankList,
    DeleteBankList,
    InsertBankList,
    InsertOrderEvent,
    InsertStoredOrderEvent,
    RestoreOrderEvent,
    SelectOrderEvents,
    SelectYearEvents,
    AllOrderEvents,
    DeleteAllOrderEvents,
    NextOrderStates,
    SelectBudgetAccount,
    SelectBudgetList,
    NextBudgetYears,
    DeleteBudgetAccounts,
    InsertBudgetAccount,
    UpsertBudgetList,
    QueryCount
};

// The query's text in the dialect's form.
std::string queryText(Query query, const Dialect &dialect);

} // namespace storage
