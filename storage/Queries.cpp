/*
 * Turns a query's number into the SQL text that the storage prepares. The statements are written
 * once in a common form and passed through Dialect::sql() or Dialect::upsert(), which give them
 * the engine's form; only the count of the version table is the dialect's own text. No statement
 * runs here: callers bind values and read columns by position, so moving a '?' or a selected
 * column changes what they must do. The walks keep to the order in which ReadAhead::bindStep()
 * binds: the list's values, the sort key, the batch size.
 */
#include "Queries.h"

#include "Dialect.h"

#include <stdexcept>

namespace storage {

namespace {

// An order's columns as UpsertOrder and SaveOrder bind them.
const std::initializer_list<const char *> orderColumns = {"year",       "number",     "year_key",     "number_key",
                                                          "payer_part", "payee_part", "purpose_part", "has_purpose",
                                                          "same_key",   "payer_code", "payee_code"};

} // namespace

// Builds the text anew at every call and holds no state. Throws std::logic_error for QueryCount,
// for a number outside the enum, and for SaveOrder in a dialect that does not write in a WITH.
std::string queryText(Query query, const Dialect &d)
{
    // With no default label, a compiler that checks switches over enums can point out a query
    // added to Queries.h but not here.
    switch (query) {
    case VersionTableCount: return d.tableCountQuery();
    // MAX over an empty table is NULL, so COALESCE makes a table without a version read as 0;
    // there is one row either way.
    case SchemaVersion: return d.sql("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    case DeleteVersion: return d.sql("DELETE FROM schema_version");
    // Adds a row and replaces none. SchemaVersion reads the highest, so a lower version shows only
    // once DeleteVersion has removed the old row.
    case InsertVersion: return d.sql("INSERT INTO schema_version (version) VALUES (?)");
    // The walks (Queries.h): the list's values, the sort key to go on after
    // and the batch size are bound in this order; the key comes first.
    case NextCodes:
        // ReadAhead makes the bound key from the last code with sortKey(), so the stored code_key
        // must be made the same way. The comparison is strict: the code served last is not given
        // again.
        return d.sql("SELECT code FROM counterparty WHERE kind = ? AND code_key > ? ORDER BY code_key LIMIT ?");
    case SelectCounterparty:
        return d.sql("SELECT code, name, bank, bank_code, account FROM counterparty WHERE kind = ? AND code = ?");
    case NextAccounts:
        // Two values choose this list, so the kind and the code are bound at 1 and 2, the sort key
        // at 3 and the batch size at 4.
        return d.sql("SELECT account FROM counterparty_account WHERE kind = ? AND code = ? AND account_key > ?"
                     " ORDER BY account_key LIMIT ?");
    case UpsertCounterparty:
        return d.upsert("counterparty", {"kind", "code", "code_key", "name", "bank", "bank_code", "account"},
                        {"kind", "code"});
    case InsertAccount:
        // An upsert, not a plain insert: an account the code already has is matched by kind, code
        // and account instead of failing as a duplicate.
        return d.upsert("counterparty_account", {"kind", "code", "account", "account_key"},
                        {"kind", "code", "account"});
    case DeleteCounterparty: return d.sql("DELETE FROM counterparty WHERE kind = ? AND code = ?");
    case DeleteAccount: return d.sql("DELETE FROM counterparty_account WHERE kind = ? AND code = ? AND account = ?");
    case ClearRecordAccount:
        // The account in the condition keeps a record that names another one: removing account B
        // leaves a record holding A as it is, with no row updated.
        return d.sql("UPDATE counterparty SET account = '' WHERE kind = ? AND code = ? AND account = ?");
    // A code's orders, counted year by year from the index on the code.
    case PayerOrderYears:
        // Grouping by year_key as well lets the result be sorted by it. A year in which the code
        // has no orders gives no row, not a zero.
        return d.sql("SELECT year, COUNT(*) FROM payment_order WHERE payer_code = ?"
                     " GROUP BY year_key, year ORDER BY year_key");
    case PayeeOrderYears:
        return d.sql("SELECT year, COUNT(*) FROM payment_order WHERE payee_code = ?"
                     " GROUP BY year_key, year ORDER BY year_key");
    case SelectPayerSigners:
        return d.sql("SELECT code, head, chief_accountant FROM payer_signer WHERE kind = ? AND code = ?");
    case UpsertPayerSigners:
        return d.upsert("payer_signer", {"kind", "code", "head", "chief_accountant"}, {"kind", "code"});
    case DeletePayerSigners: return d.sql("DELETE FROM payer_signer WHERE kind = ? AND code = ?");
    // The bound key is step 0, each further step finds the next greater key, and the step limit
    // stands in for LIMIT. With years 2022 to 2024, going on after 2022 with a size of 16, step 1
    // is 2023, step 2 is 2024 and step 3 is NULL, which ends the recursion. The outer query drops
    // step 0 and the NULL, and two rows out of 16 tell ReadAhead that the list is complete.
    case NextYears:
        // A year stands on many orders: each step seeks the next year in the
        // index instead of reading through the orders of the one before.
        return d.sql("WITH RECURSIVE walk (year_key, step) AS ("
                     "  SELECT CAST(? AS TEXT) BYTE_ORDER, 0"
                     "  UNION ALL"
                     "  SELECT (SELECT o.year_key FROM payment_order o WHERE o.year_key > walk.year_key"
                     "          ORDER BY o.year_key LIMIT 1), walk.step + 1"
                     "  FROM walk WHERE walk.year_key IS NOT NULL AND walk.step < ?)"
                     " SELECT (SELECT o.year FROM payment_order o WHERE o.year_key = walk.year_key LIMIT 1)"
                     " FROM walk WHERE walk.step > 0 AND walk.year_key IS NOT NULL ORDER BY walk.step");
    case NextNumbers:
        return d.sql("SELECT number FROM payment_order WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT ?");
    case SelectOrder:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " WHERE year = ? AND number = ?");
    case NextOrders:
        // The same rows in the same order as NextNumbers, with the order's parts along. The number
        // stays first, since ReadAhead takes the key to go on after from column 0.
        return d.sql("SELECT number, payer_part, payee_part, purpose_part FROM payment_order"
                     " WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT ?");
    case NextOrderPayers:
        return d.sql("SELECT number, payer_part FROM payment_order"
                     " WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT ?");
    case UpsertOrder: return d.upsert("payment_order", orderColumns, {"year", "number"});
    case SaveOrder: {
        // UpsertOrder and its "saved" event (InsertOrderEvent) in one
        // statement, where the dialect writes in a WITH: the order's values,
        // then the time and the workstation's user.
        if (!d.writesInWith())
            throw std::logic_error("the dialect does not write in a WITH");
        // RETURNING hands the year and number to the event, so they are not bound twice: the
        // order's eleven values come first, then the time as the 12th and the user as the 13th. As
        // one statement, the order and its event are stored together or not at all.
        const std::string text = "WITH saved AS (" + d.upsertText("payment_order", orderColumns, {"year", "number"})
                                 + " RETURNING year, number)"
                                   " INSERT INTO order_event (year, number, at, os_user, db_role, event, how, file)"
                                   " SELECT year, number, ?, ?, DB_ROLE, 'saved', '', '' FROM saved";
        return d.sql(text.c_str());
    }
    case SameOrder:
        // The last value is the order's own number, so that an order already stored is not
        // reported as its own double. Of several matches the first by number_key is given; no row
        // means there is none.
        return d.sql("SELECT number, payer_part FROM payment_order WHERE year = ? AND same_key = ? AND number <> ?"
                     " ORDER BY number_key LIMIT 1");
    case AllOrderKeys: return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order");
    // The new value is bound before the year and number that find the order, as in
    // UpdatePartyCodes, where the codes are 1 and 2 and the order 3 and 4.
    case UpdateSameKey: return d.sql("UPDATE payment_order SET same_key = ? WHERE year = ? AND number = ?");
    case UpdatePartyCodes:
        return d.sql("UPDATE payment_order SET payer_code = ?, payee_code = ? WHERE year = ? AND number = ?");
    case DeleteOrder: return d.sql("DELETE FROM payment_order WHERE year = ? AND number = ?");
    case HistorySize: return d.sql("SELECT COUNT(*) FROM payment_order WHERE year = ? AND has_purpose = 1");
    case HistoryBefore:
        // Counts the entries strictly before the key, which is the zero-based index of the entry
        // with that key: with entries A, B and C in key order, C gives 2, and HistoryFrom with an
        // offset of 2 starts at C.
        return d.sql("SELECT COUNT(*) FROM payment_order WHERE year = ? AND has_purpose = 1 AND number_key < ?");
    case HistoryFrom:
        // Starts by index, for ReadAhead::start(): the batch size is bound before the offset.
        return d.sql("SELECT number, purpose_part FROM payment_order WHERE year = ? AND has_purpose = 1"
                     " ORDER BY number_key LIMIT ? OFFSET ?");
    case HistoryAfter:
        // Must keep the filter, columns and order of HistoryFrom, so that a walk begun at an index
        // can go on by key, without the database stepping over the skipped rows again.
        return d.sql("SELECT number, purpose_part FROM payment_order WHERE year = ? AND has_purpose = 1"
                     " AND number_key > ? ORDER BY number_key LIMIT ?");
    case SelectInstitution: return d.sql("SELECT record FROM institution WHERE id = 1");
    // The id is bound here but fixed at 1 in SelectInstitution, so a record stored under another
    // id would not be found.
    case UpsertInstitution: return d.upsert("institution", {"id", "record"}, {"id"});
    case AnyRecord:
        // The LIMIT applies to the whole union: one row if at least one of these tables has a
        // record, none if they are all empty. The bank and budget lists do not count.
        return d.sql("SELECT 1 FROM counterparty UNION ALL SELECT 1 FROM payment_order"
                     " UNION ALL SELECT 1 FROM institution UNION ALL SELECT 1 FROM order_event"
                     " UNION ALL SELECT 1 FROM payer_signer LIMIT 1");
    case AllCounterparties:
        return d.sql("SELECT kind, code, name, bank, bank_code, account FROM counterparty ORDER BY kind, code_key");
    case AllAccounts:
        // Codes sort by their bytes here, not by a code_key as in AllCounterparties. One code's
        // accounts stay together, but the codes may come in a different order, so the two results
        // cannot be read in step.
        return d.sql(
            "SELECT kind, code, account FROM counterparty_account ORDER BY kind, code BYTE_ORDER, account_key");
    case AllOrders:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " ORDER BY year_key, number_key");
    // In the order of the payers' codes, as the counterparties are listed.
    case AllPayerSigners:
        // An inner join: signers whose kind and code match no counterparty are left out.
        return d.sql("SELECT s.code, s.head, s.chief_accountant FROM payer_signer s"
                     " JOIN counterparty c ON c.kind = s.kind AND c.code = s.code ORDER BY c.code_key");
    case DeleteAllPayerSigners: return d.sql("DELETE FROM payer_signer");
    case DeleteAllCounterparties: return d.sql("DELETE FROM counterparty");
    case DeleteAllOrders: return d.sql("DELETE FROM payment_order");
    case DeleteInstitution: return d.sql("DELETE FROM institution");
    case SelectBank:
        return d.sql("SELECT code, head_code, short_name, full_name, type, state FROM bank WHERE code = ?");
    case BankCount: return d.sql("SELECT COUNT(*) FROM bank");
    case DeleteAllBanks: return d.sql("DELETE FROM bank");
    case SelectBankList:
        // Gives one row even when nothing was imported: a count of 0 and a NULL for the import.
        return d.sql("SELECT (SELECT COUNT(*) FROM bank), (SELECT imported FROM bank_list WHERE id = 1)");
    case DeleteBankList: return d.sql("DELETE FROM bank_list");
    // Replaces nothing, so an earlier row has to be removed with DeleteBankList first.
    case InsertBankList: return d.sql("INSERT INTO bank_list (id, imported) VALUES (1, ?)");
    case InsertBank:
        return d.sql(
            "INSERT INTO bank (code, head_code, short_name, full_name, type, state) VALUES (?, ?, ?, ?, ?, ?)");
    // An order's events: the time, the workstation's user and the database
    // role are the storage's; printing and exporting record only orders stored.
    case InsertOrderEvent:
        // A save or a removal: neither has a way or a file.
        return d.sql("INSERT INTO order_event (year, number, at, os_user, db_role, event, how, file)"
                     " VALUES (?, ?, ?, ?, DB_ROLE, ?, '', '')");
    // The values come from the order's own row, so an order that is not stored adds no event and
    // raises no error. The year and number are bound last, as 6 and 7, unlike in InsertOrderEvent.
    case InsertStoredOrderEvent:
        return d.sql("INSERT INTO order_event (year, number, at, os_user, db_role, event, how, file)"
                     " SELECT year, number, ?, ?, DB_ROLE, ?, ?, ? FROM payment_order WHERE year = ? AND number = ?");
    // The role is bound instead of DB_ROLE, so an event keeps the one it was recorded with. The id
    // is not given, so events must be restored in their old order for the reads by id to show it.
    case RestoreOrderEvent:
        return d.sql("INSERT INTO order_event (year, number, at, os_user, db_role, event, how, file)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    case SelectOrderEvents:
        return d.sql("SELECT year, number, at, os_user, db_role, event, how, file FROM order_event"
                     " WHERE year = ? AND number = ? ORDER BY id");
    case SelectYearEvents:
        return d.sql("SELECT year, number, at, os_user, db_role, event, how, file FROM order_event"
                     " WHERE year = ? ORDER BY id");
    case AllOrderEvents:
        return d.sql("SELECT year, number, at, os_user, db_role, event, how, file FROM order_event ORDER BY id");
    case DeleteAllOrderEvents: return d.sql("DELETE FROM order_event");
    // Ids are compared, not times. Saved as 7 and printed as 8 is 'printed'; exported as 9 makes
    // it 'exported', and a later print does not alter that; saved again as 10 makes it 'changed',
    // still with the export's time. Without the export, that save gives 'new'. An order with no
    // save event has a NULL there, which makes a comparison neither true nor false, hence the
    // separate test for a print. The outer ORDER BY is needed because a subquery's order is not
    // guaranteed to carry over.
    case NextOrderStates:
        // A walk: each order's state from its last save, print and export to
        // the bank (the exchange file: a CSV table is for a spreadsheet, not
        // for paying), each found in the events' index, which ends with the id.
        return d.sql("SELECT number,"
                     " CASE WHEN exported IS NOT NULL AND saved > exported THEN 'changed'"
                     "  WHEN exported IS NOT NULL THEN 'exported'"
                     "  WHEN printed IS NOT NULL AND (saved IS NULL OR printed > saved) THEN 'printed'"
                     "  ELSE 'new' END,"
                     " COALESCE((SELECT e.at FROM order_event e WHERE e.year = t.year AND e.number = t.number"
                     "  AND e.event = 'exported' AND e.id = t.exported), '')"
                     " FROM (SELECT o.year, o.number, o.number_key,"
                     "  (SELECT MAX(e.id) FROM order_event e WHERE e.year = o.year AND e.number = o.number"
                     "   AND e.event = 'saved') AS saved,"
                     "  (SELECT MAX(e.id) FROM order_event e WHERE e.year = o.year AND e.number = o.number"
                     "   AND e.event = 'printed') AS printed,"
                     "  (SELECT MAX(e.id) FROM order_event e WHERE e.year = o.year AND e.number = o.number"
                     "   AND e.event = 'exported' AND e.how = '1c') AS exported"
                     "  FROM payment_order o WHERE o.year = ? AND o.number_key > ? ORDER BY o.number_key LIMIT ?) t"
                     " ORDER BY number_key");
    case SelectBudgetAccount:
        return d.sql("SELECT account, payee_code, payee_name, classification, classification_name"
                     " FROM budget_account WHERE year = ? AND account = ?");
    case SelectBudgetList:
        // No row means that the year has no list; a list without accounts gives a row with a count
        // of 0.
        return d.sql("SELECT l.imported, (SELECT COUNT(*) FROM budget_account a WHERE a.year = l.year)"
                     " FROM budget_list l WHERE l.year = ?");
    case NextBudgetYears:
        return d.sql("SELECT year FROM budget_list WHERE year_key > ? ORDER BY year_key, year LIMIT ?");
    // Removes the year's accounts only: its row in budget_list stays, and SelectBudgetList then
    // counts 0.
    case DeleteBudgetAccounts: return d.sql("DELETE FROM budget_account WHERE year = ?");
    case InsertBudgetAccount:
        return d.sql("INSERT INTO budget_account (year, account, payee_code, payee_name, classification,"
                     " classification_name) VALUES (?, ?, ?, ?, ?, ?)");
    case UpsertBudgetList: return d.upsert("budget_list", {"year", "year_key", "imported"}, {"year"});
    // Not a query but the number of them, so it must stay last in the enum; it leaves the switch
    // for the throw below.
    case QueryCount: break;
    }
    throw std::logic_error("unknown storage query");
}

} // namespace storage
