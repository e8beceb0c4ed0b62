#pragma once

// The schema of a namespace: its tables and indexes, built by steps. The
// stored version is the number of steps applied; Storage::upgrade() applies
// the missing ones in order, each in a transaction of its own.
//
// A new table is a new step at the end of the list (a released step is never
// changed: a change is a new step), with its queries in Queries.h.
namespace storage::schema {

// The schema this program writes: the number of its steps.
int latestVersion();

// The SQL of step n (from 1), which brings version n - 1 to n; written for
// Dialect::sql() (BYTE_ORDER where a text compares byte by byte).
const char *step(int version);

// The step that gives each order its key of the same payment: the rows
// already stored get theirs when it is applied.
int sameOrderKeyVersion();
// The step that gives each order its payer's and payee's code: the rows
// already stored get theirs when it is applied.
int partyCodesVersion();
// The step that keeps a payer's own signers.
int payerSignersVersion();
// The step that rebuilds the table of orders' events without the CHECK on the
// event's name, keeping the rows in their order.
int uncheckedEventsVersion();

// Makes the table that holds the version where it is missing.
extern const char createVersionTable[];

} // namespace storage::schema
