#include "Schema.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace storage::schema {

namespace {

// Each order's key of the same payment (record/SameOrder.h), for the question
// "is this payment stored already?" answered from an index. The rows stored
// before the step get theirs in the step's own transaction
// (Storage::upgrade).
const char sameOrderStep[] = "ALTER TABLE payment_order ADD COLUMN same_key TEXT NOT NULL DEFAULT '';"
                             "CREATE INDEX payment_order_same ON payment_order (year, same_key, number_key);";

// Each order's payer and payee codes, so that "which stored orders name this
// code?" is answered from an index. The rows stored before the step get
// theirs in the step's own transaction (Storage::upgrade).
const char partyCodesStep[] = "ALTER TABLE payment_order ADD COLUMN payer_code TEXT NOT NULL DEFAULT '';"
                              "ALTER TABLE payment_order ADD COLUMN payee_code TEXT NOT NULL DEFAULT '';"
                              "CREATE INDEX payment_order_payer ON payment_order (payer_code, year_key, year);"
                              "CREATE INDEX payment_order_payee ON payment_order (payee_code, year_key, year);";

// A payer's own signers of its orders. The kind is always 'PL': it is there
// for the key that ties the signers to their payer, so that the payer's
// deletion takes them in the same statement, and no signers are kept for a
// code the directory does not hold.
const char payerSignersStep[] = "CREATE TABLE payer_signer ("
                                "  kind TEXT NOT NULL CHECK (kind = 'PL'),"
                                "  code TEXT NOT NULL,"
                                "  head TEXT NOT NULL,"
                                "  chief_accountant TEXT NOT NULL,"
                                "  PRIMARY KEY (kind, code),"
                                "  FOREIGN KEY (kind, code) REFERENCES counterparty (kind, code) ON DELETE CASCADE);";

// An order's events as every save writes one, at the least cost: without the
// CHECK on the event's name, which cost more than the rest of the row on
// every insert (SQLite builds a temporary index of the IN list for each row,
// PostgreSQL reads the constraint's expression back and prepares it for each
// statement), and without an index on the id of its own (an event is found
// through its order's index, which ends with the id). The storage writes no
// other name (Storage::recordOrderEvents and restoreOrderEvent refuse one).
// The rows are copied back in the order of their ids, which number them anew
// in that order (on PostgreSQL the identity then goes on after the last).
const char uncheckedEventsStep[] =
    "CREATE TABLE order_event_copy AS SELECT id, year, number, at, os_user, db_role, event, how, file"
    " FROM order_event;"
    "DROP TABLE order_event;"
    "CREATE TABLE order_event ("
    "  id AUTO_NUMBER,"
    "  year TEXT NOT NULL,"
    "  number TEXT NOT NULL,"
    "  at TEXT NOT NULL,"
    "  os_user TEXT NOT NULL,"
    "  db_role TEXT NOT NULL,"
    "  event TEXT NOT NULL,"
    "  how TEXT NOT NULL,"
    "  file TEXT NOT NULL);"
    "INSERT INTO order_event (year, number, at, os_user, db_role, event, how, file)"
    " SELECT year, number, at, os_user, db_role, event, how, file FROM order_event_copy ORDER BY id;"
    "DROP TABLE order_event_copy;"
    "CREATE INDEX order_event_order ON order_event (year, number, event, id);";

// Schema steps, applied in order; step n brings version n-1 to n. A released
// step is never changed: a change is a new step.
//
// The ordering indexes end with the key itself, so that "the next key after"
// is answered from the index alone: a walk makes one such query per item.
const char *const steps[] = {
    // 1: the first schema.
    "CREATE TABLE counterparty ("
    "  kind TEXT NOT NULL CHECK (kind IN ('PL', 'OD')),"
    "  code TEXT NOT NULL,"
    "  code_key TEXT BYTE_ORDER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  bank TEXT NOT NULL,"
    "  bank_code TEXT NOT NULL,"
    "  account TEXT NOT NULL,"
    "  PRIMARY KEY (kind, code));"
    "CREATE UNIQUE INDEX counterparty_order ON counterparty (kind, code_key, code);"
    "CREATE TABLE counterparty_account ("
    "  kind TEXT NOT NULL,"
    "  code TEXT NOT NULL,"
    "  account TEXT NOT NULL,"
    "  account_key TEXT BYTE_ORDER NOT NULL,"
    "  PRIMARY KEY (kind, code, account),"
    "  FOREIGN KEY (kind, code) REFERENCES counterparty (kind, code) ON DELETE CASCADE);"
    "CREATE UNIQUE INDEX counterparty_account_order ON counterparty_account (kind, code, account_key, account);"
    "CREATE TABLE payment_order ("
    "  year TEXT NOT NULL,"
    "  number TEXT NOT NULL,"
    "  year_key TEXT BYTE_ORDER NOT NULL,"
    "  number_key TEXT BYTE_ORDER NOT NULL,"
    "  payer_part TEXT NOT NULL,"
    "  payee_part TEXT NOT NULL,"
    "  purpose_part TEXT NOT NULL,"
    "  has_purpose INTEGER NOT NULL,"
    "  PRIMARY KEY (year, number));"
    "CREATE INDEX payment_order_years ON payment_order (year_key, year);"
    "CREATE UNIQUE INDEX payment_order_numbers ON payment_order (year, number_key, number);"
    "CREATE INDEX payment_order_history ON payment_order (year, has_purpose, number_key);"
    "CREATE TABLE institution ("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  record TEXT NOT NULL);",

    // 2: the ordering indexes without UNIQUE. The primary keys keep the rows
    // unique already; a second unique index made two workstations storing
    // the same new key at once (INSERT ... ON CONFLICT on the primary key)
    // fail on that index instead of one of them updating the other's row.
    "DROP INDEX counterparty_order;"
    "CREATE INDEX counterparty_order ON counterparty (kind, code_key, code);"
    "DROP INDEX counterparty_account_order;"
    "CREATE INDEX counterparty_account_order ON counterparty_account (kind, code, account_key, account);"
    "DROP INDEX payment_order_numbers;"
    "CREATE INDEX payment_order_numbers ON payment_order (year, number_key, number);",

    // 3: the bank directory, filled from the NBU's list of banks.
    "CREATE TABLE bank ("
    "  code TEXT PRIMARY KEY,"
    "  head_code TEXT NOT NULL,"
    "  short_name TEXT NOT NULL,"
    "  full_name TEXT NOT NULL,"
    "  type TEXT NOT NULL,"
    "  state TEXT NOT NULL);",

    // 4: what happened to each order: saved, deleted, printed, exported. The
    // id gives the order in which the events were committed on the namespace;
    // the index answers "an order's last event of a kind" from the index alone.
    "CREATE TABLE order_event ("
    "  id AUTO_ID,"
    "  year TEXT NOT NULL,"
    "  number TEXT NOT NULL,"
    "  at TEXT NOT NULL,"
    "  os_user TEXT NOT NULL,"
    "  db_role TEXT NOT NULL,"
    "  event TEXT NOT NULL CHECK (event IN ('saved', 'deleted', 'printed', 'exported')),"
    "  how TEXT NOT NULL,"
    "  file TEXT NOT NULL);"
    "CREATE INDEX order_event_order ON order_event (year, number, event, id);",
    // The budget accounts directory: a year's revenue accounts of the
    // Treasury, each with the code of the payee it belongs to, filled from
    // the lists the tax service publishes; and when each year's list came.
    "CREATE TABLE budget_account ("
    "  year TEXT NOT NULL,"
    "  account TEXT NOT NULL,"
    "  payee_code TEXT NOT NULL,"
    "  payee_name TEXT NOT NULL,"
    "  classification TEXT NOT NULL,"
    "  classification_name TEXT NOT NULL,"
    "  PRIMARY KEY (year, account));"
    "CREATE TABLE budget_list ("
    "  year TEXT PRIMARY KEY,"
    "  year_key TEXT BYTE_ORDER NOT NULL,"
    "  imported TEXT NOT NULL);"
    "CREATE INDEX budget_list_order ON budget_list (year_key, year);",

    // 6: when the bank directory's list was imported, as a year's budget
    // accounts list keeps it (one row, none before the first import).
    "CREATE TABLE bank_list ("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  imported TEXT NOT NULL);",
    // The key of the same payment beside each order.
    sameOrderStep,
    // The payer's and the payee's code beside each order.
    partyCodesStep,
    // 9: a payer's own signers of its orders.
    payerSignersStep,
    // 10: an order's events without the CHECK on the event's name.
    uncheckedEventsStep,
};

} // namespace

const char createVersionTable[] = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";

int latestVersion() { return int(std::size(steps)); }

namespace {

int versionOf(const char *step)
{
    const auto at = std::find(std::begin(steps), std::end(steps), step);
    return int(at - std::begin(steps)) + 1;
}

} // namespace

int sameOrderKeyVersion() { return versionOf(sameOrderStep); }

int partyCodesVersion() { return versionOf(partyCodesStep); }

int payerSignersVersion() { return versionOf(payerSignersStep); }

int uncheckedEventsVersion() { return versionOf(uncheckedEventsStep); }

const char *step(int version)
{
    if (version < 1 || version > latestVersion())
        throw std::logic_error("no such schema step");
    return steps[version - 1];
}

} // namespace storage::schema
