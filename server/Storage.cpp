/*
 * Keeps counterparties with their accounts, payment orders, one institution record and the bank
 * directory in an SQL database. Each method picks a Query, whose text is prepared once and then
 * reused, binds its values and reads the rows. Keys are stored twice, as text and as a sort key,
 * and walks go by the sort key. Changes pass through write or transaction, which also discard the
 * keys read ahead for walks. The tables come from upgrade, so it has to run before records are
 * read or stored.
 */
#include "Storage.h"

#include "Dialect.h"
#include "KeyOrder.h"
#include "SqlConnection.h"

#include <QCoreApplication>

#include <chrono>
#include <stdexcept>

namespace server {

namespace {

using keyorder::sortKey;

const char *kindText(CounterpartyKind kind) { return kind == CounterpartyKind::Payer ? "PL" : "OD"; }

// Text other than PL is taken as a payee; the CHECK on the counterparty table admits just PL and
// OD.
CounterpartyKind kindOf(const QString &text)
{
    return text == QLatin1String("PL") ? CounterpartyKind::Payer : CounterpartyKind::Payee;
}

// Schema steps, applied in order; step n brings version n-1 to n. A released
// step is never changed: a change is a new step.
//
// The ordering indexes end with the key itself, so that "the next key after"
// is answered from the index alone: a walk makes one such query per item.
const char *const schemaSteps[] = {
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
};

// Run before each schema step, so it must do no harm when the table is already there.
const char createVersionTable[] = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
// MAX over an empty table is NULL; COALESCE turns that into 0, which means that no step has been
// applied.
const char selectVersion[] = "SELECT COALESCE(MAX(version), 0) FROM schema_version";

// Read-ahead batches: a walk's first call fetches a few keys (a single "next"
// question should not cost a long list), the calls that go on fetch more.
constexpr int firstBatch = 16;
// Batches grow fourfold up to this limit: 16, 64, 256, 1024, then 1024 each time.
constexpr int largestBatch = 1024;
// Keys older than this are fetched again, which limits how long a walk can miss what another
// workstation wrote. Writes through this object drop the batches at once.
constexpr auto batchLifetime = std::chrono::seconds(1);
// A write that lost a conflict with another workstation's is run again.
constexpr int writeAttempts = 5;

} // namespace

// The values are also indexes into m_statements and m_readAhead, so they must run from 0 without
// gaps and QueryCount must stay last. A new query goes before it and needs its own case in
// queryText.
enum Storage::Query : int {
    VersionTableCount,
    SchemaVersion,
    DeleteVersion,
    InsertVersion,
    NextCode,
    NextCodes,
    SelectCounterparty,
    NextAccount,
    NextAccounts,
    UpsertCounterparty,
    InsertAccount,
    DeleteCounterparty,
    NextYear,
    NextNumber,
    NextNumbers,
    SelectOrder,
    NextOrder,
    UpsertOrder,
    DeleteOrder,
    HistorySize,
    HistoryBefore,
    HistoryAt,
    HistoryAfter,
    SelectInstitution,
    UpsertInstitution,
    AnyRecord,
    AllCounterparties,
    AllAccounts,
    AllOrders,
    DeleteAllCounterparties,
    DeleteAllOrders,
    DeleteInstitution,
    SelectBank,
    BankCount,
    DeleteAllBanks,
    InsertBank,
    QueryCount
};

// The question marks are bound by position, counted from 1, and results are read by column
// position, counted from 0. Changing the order of columns or conditions here means changing the
// method that binds or reads them.
std::string Storage::queryText(Query query, const Dialect &d)
{
    switch (query) {
    case VersionTableCount: return d.tableCountQuery();
    case SchemaVersion: return d.sql(selectVersion);
    case DeleteVersion: return d.sql("DELETE FROM schema_version");
    case InsertVersion: return d.sql("INSERT INTO schema_version (version) VALUES (?)");
    case NextCode:
        return d.sql("SELECT code FROM counterparty WHERE kind = ? AND code_key > ? ORDER BY code_key LIMIT 1");
    case NextCodes:
        return d.sql("SELECT code FROM counterparty WHERE kind = ? AND code_key > ? ORDER BY code_key LIMIT ?");
    case SelectCounterparty:
        return d.sql("SELECT code, name, bank, bank_code, account FROM counterparty WHERE kind = ? AND code = ?");
    case NextAccount:
        return d.sql("SELECT account FROM counterparty_account WHERE kind = ? AND code = ? AND account_key > ?"
                     " ORDER BY account_key LIMIT 1");
    case NextAccounts:
        return d.sql("SELECT account FROM counterparty_account WHERE kind = ? AND code = ? AND account_key > ?"
                     " ORDER BY account_key LIMIT ?");
    // The first list sets the order of binding, so kind is 1 and account is 7; the second names
    // the key columns that decide whether the row already exists.
    case UpsertCounterparty:
        return d.upsert("counterparty", {"kind", "code", "code_key", "name", "bank", "bank_code", "account"},
                        {"kind", "code"});
    // An upsert, because storeCounterparty adds the main account on each store and it may be in
    // the list already.
    case InsertAccount:
        return d.upsert("counterparty_account", {"kind", "code", "account", "account_key"},
                        {"kind", "code", "account"});
    case DeleteCounterparty: return d.sql("DELETE FROM counterparty WHERE kind = ? AND code = ?");
    // Many orders share one year, but the strict comparison passes over all rows of the year just
    // given, so a walk meets each year once.
    case NextYear:
        return d.sql("SELECT year FROM payment_order WHERE year_key > ? ORDER BY year_key LIMIT 1");
    case NextNumber:
        return d.sql("SELECT number FROM payment_order WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT 1");
    case NextNumbers:
        return d.sql("SELECT number FROM payment_order WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT ?");
    case SelectOrder:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " WHERE year = ? AND number = ?");
    // Finds and reads the following order in one query, where NextNumber and then SelectOrder
    // would take two.
    case NextOrder:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT 1");
    case UpsertOrder:
        return d.upsert("payment_order",
                        {"year", "number", "year_key", "number_key", "payer_part", "payee_part", "purpose_part",
                         "has_purpose"},
                        {"year", "number"});
    case DeleteOrder: return d.sql("DELETE FROM payment_order WHERE year = ? AND number = ?");
    case HistorySize:
        return d.sql("SELECT COUNT(*) FROM payment_order WHERE year = ? AND has_purpose = 1");
    // The count is also the zero-based position for HistoryAt: with three entries before a number,
    // its own entry, if it has one, is at offset 3.
    case HistoryBefore:
        return d.sql("SELECT COUNT(*) FROM payment_order WHERE year = ? AND has_purpose = 1 AND number_key < ?");
    case HistoryAt:
        return d.sql("SELECT number, purpose_part FROM payment_order WHERE year = ? AND has_purpose = 1"
                     " ORDER BY number_key LIMIT 1 OFFSET ?");
    case HistoryAfter:
        return d.sql("SELECT number, purpose_part FROM payment_order WHERE year = ? AND has_purpose = 1"
                     " AND number_key > ? ORDER BY number_key LIMIT 1");
    case SelectInstitution: return d.sql("SELECT record FROM institution WHERE id = 1");
    case UpsertInstitution: return d.upsert("institution", {"id", "record"}, {"id"});
    // LIMIT 1 applies to the whole union, so one row from whichever table is enough. The bank
    // table is not asked.
    case AnyRecord:
        return d.sql("SELECT 1 FROM counterparty UNION ALL SELECT 1 FROM payment_order"
                     " UNION ALL SELECT 1 FROM institution LIMIT 1");
    case AllCounterparties:
        return d.sql("SELECT kind, code, name, bank, bank_code, account FROM counterparty ORDER BY kind, code_key");
    // This table has no code_key, so accounts are grouped by the plain text of the code; that need
    // not be the order in which AllCounterparties gives the codes.
    case AllAccounts:
        return d.sql("SELECT kind, code, account FROM counterparty_account ORDER BY kind, code BYTE_ORDER, account_key");
    case AllOrders:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " ORDER BY year_key, number_key");
    case DeleteAllCounterparties: return d.sql("DELETE FROM counterparty");
    case DeleteAllOrders: return d.sql("DELETE FROM payment_order");
    case DeleteInstitution: return d.sql("DELETE FROM institution");
    case SelectBank:
        return d.sql("SELECT code, head_code, short_name, full_name, type, state FROM bank WHERE code = ?");
    case BankCount: return d.sql("SELECT COUNT(*) FROM bank");
    case DeleteAllBanks: return d.sql("DELETE FROM bank");
    case InsertBank:
        return d.sql("INSERT INTO bank (code, head_code, short_name, full_name, type, state) VALUES (?, ?, ?, ?, ?, ?)");
    // Listed so that the switch names every value of the enum; it is a count and has no text, so
    // it ends in the exception below.
    case QueryCount: break;
    }
    throw std::logic_error("unknown storage query");
}

namespace {

// Relies on the column order year, number, payer, payee, purpose, which SelectOrder, NextOrder and
// AllOrders share. The row must already have been fetched with next().
PaymentOrder orderFrom(SqlStatement &row)
{
    return PaymentOrder{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
}

QString kindValue(CounterpartyKind kind) { return QLatin1String(kindText(kind)); }

} // namespace

// The keys read ahead for one walk.
struct Storage::ReadAhead {
    // Cleared by dropReadAhead; the other fields then keep old values that must not be used.
    bool valid = false;
    QStringList list;          // the values that choose the list: kind, code, year
    std::vector<QString> keys; // the keys that followed the walk's position, in order
    std::size_t next = 0;      // the one to serve next
    QString last;              // the key served last: the walk goes on from it
    // Set when the database returned fewer keys than asked for, so the end can be reported without
    // another query.
    bool complete = false;     // the batch reaches the end of the list
    // The next batch of the same walk is sized from this one.
    int size = 0;              // how many keys the batch asked for
    // Taken from the steady clock, so setting the computer's time neither prolongs nor shortens a
    // batch's life.
    std::chrono::steady_clock::time_point fetched;
};

// Takes over the connection and the dialect. The statement slots start empty, and the namespace is
// entered here, before a first statement can be prepared in the wrong one.
Storage::Storage(std::unique_ptr<SqlConnection> connection, std::unique_ptr<Dialect> dialect,
                 const QString &nameSpace)
    : m_connection(std::move(connection))
    , m_dialect(std::move(dialect))
    , m_nameSpace(nameSpace)
    , m_statements(QueryCount)
{
    m_dialect->enterNamespace(*m_connection, nameSpace);
}

Storage::~Storage()
{
    // Statements go before the connection they belong to.
    m_statements.clear();
}

// Preparation waits for the first use, because upgrade runs some queries before the tables of the
// others exist. There is one statement per query, so two uses of the same query must not overlap;
// that is why callers keep a StatementUse in a narrow scope.
SqlStatement &Storage::statement(Query query)
{
    auto &slot = m_statements[std::size_t(query)];
    if (!slot)
        slot = m_connection->prepare(queryText(query, *m_dialect));
    return *slot;
}

// Runs a change in its own transaction, or as part of the one already open. The work may run up to
// five times, so it must give the same result when repeated and should change nothing outside the
// database except by plain assignment, as the remove methods do with their flag.
void Storage::write(const std::function<void()> &work)
{
    // Joining lets storeCounterparty call insertAccount and have both succeed or fail together. A
    // conflict then travels up to the outermost write, which repeats the whole work and not just
    // this part.
    if (m_transactionDepth > 0) {
        work();
        return;
    }
    // Each write is one statement or a few on one key: when the database
    // makes it give way to another workstation's, running it again is right.
    for (int attempt = 1;; ++attempt) {
        try {
            transaction(work);
            return;
        } catch (const TransientError &) {
            // The fifth conflict in a row goes to the caller. Other exceptions are not caught here
            // and end the write at the first attempt.
            if (attempt == writeAttempts)
                throw;
        }
    }
}

// Unlike write, this neither retries nor joins: called while a transaction is open, it throws.
// Calls to write made inside the work do join it.
void Storage::transaction(const std::function<void()> &work) { runTransaction(work, false); }

// For reads only: the keys read ahead stay valid, since nothing is changed.
void Storage::readTransaction(const std::function<void()> &work) { runTransaction(work, true); }

// Keeps the depth and the read-ahead right around inTransaction, whether the work returns or
// throws. The depth is either 0 or 1, as a second level is refused.
void Storage::runTransaction(const std::function<void()> &work, bool readOnly)
{
    if (m_transactionDepth > 0)
        throw std::logic_error("nested storage transaction");
    // Dropped before the work so that walks inside it start from the database, and again
    // afterwards, because keys fetched during the work may include rows that were then changed or
    // undone.
    if (!readOnly)
        dropReadAhead();
    // Raised before the work starts, since write looks at it to decide whether to join.
    ++m_transactionDepth;
    try {
        inTransaction(*m_connection, work, readOnly);
    } catch (...) {
        // Without this a failed transaction would leave the depth at 1, and later writes would run
        // as if a transaction were still open.
        --m_transactionDepth;
        if (!readOnly)
            dropReadAhead();
        throw;
    }
    --m_transactionDepth;
    if (!readOnly)
        dropReadAhead();
}

// Step n sits at index n-1, so the number of steps is the newest version.
int Storage::latestSchemaVersion() { return int(std::size(schemaSteps)); }

// Gives 0 for a database without the version table. The table's existence is asked first, because
// selecting from a missing table would be an error and not an empty result.
int Storage::schemaVersion()
{
    {
        StatementUse tables(statement(VersionTableCount));
        tables->bind(1, std::string("schema_version"));
        if (!tables->next() || tables->integer(0) == 0)
            return 0;
    }
    StatementUse q(statement(SchemaVersion));
    return q->next() ? int(q->integer(0)) : 0;
}

// Applies the missing steps one by one, each in its own transaction, so a failure keeps the steps
// already done and the next start goes on from there. The target must not exceed
// latestSchemaVersion(), as the version found serves as an index into schemaSteps.
void Storage::upgrade(int target)
{
    const auto refuseNewer = [this](int version) {
        if (version > latestSchemaVersion()) {
            throw std::runtime_error(
                QCoreApplication::translate("server",
                                            "База даних «%1» має схему версії %2, новішої за цю програму (%3). "
                                            "Оновіть програму.")
                    .arg(databaseName())
                    .arg(version)
                    .arg(latestSchemaVersion())
                    .toStdString());
        }
    };
    // Every start of the program comes here: a schema that is up to date
    // costs one look, without a transaction.
    const int current = schemaVersion();
    // Comes before the comparison with the target, which a newer schema would pass as being up to
    // date.
    refuseNewer(current);
    if (current >= target)
        return;
    // From version 1 to target 3, the first pass applies step 2, the second step 3, and the third
    // finds version 3 and sets done. If another program applies a step in between, the next pass
    // simply reads a higher version.
    for (;;) {
        bool done = false;
        transaction([&] {
            // Read again inside the step's transaction, after the dialect has
            // made other programs upgrading the same namespace wait, so that
            // no step is applied twice.
            m_dialect->beginSchemaChange(*m_connection, m_nameSpace);
            m_connection->execute(m_dialect->sql(createVersionTable));
            const int version = schemaVersion();
            // Checked again, since a newer program may have upgraded the database after the first
            // look.
            refuseNewer(version);
            if (version >= target) {
                done = true;
                return;
            }
            // The current version is the index of the step that follows it: version 0 takes the
            // first entry, version 2 the third.
            m_connection->execute(m_dialect->sql(schemaSteps[version]));
            {
                // The table keeps a single row, replaced in the same transaction as the step, so
                // the recorded version and the real schema change together.
                StatementUse q(statement(DeleteVersion));
                q->run();
            }
            StatementUse q(statement(InsertVersion));
            q->bind(1, qint64(version + 1));
            q->run();
        });
        if (done)
            return;
    }
}

// Turning it on or off discards all batches. An empty vector means off, which nextKey tests; when
// on, there is a slot for each query number, so that a batch query can index it directly.
void Storage::setReadAhead(bool on)
{
    m_readAhead.clear();
    if (on)
        m_readAhead.resize(QueryCount);
}

void Storage::dropReadAhead()
{
    // Just marks the slots as unusable; the next call of a walk then fetches a first batch again.
    for (ReadAhead &ahead : m_readAhead)
        ahead.valid = false;
}

// `point` answers "the next key after" with one row; `batch` is the same query
// with a LIMIT. Both take the list's values first, then the sort key of `after`.
QString Storage::nextKey(Query point, Query batch, const QStringList &list, const QString &after)
{
    // The list's values take the first placeholders and the sort key the one after them. For
    // nextAccount these are kind 1, code 2 and sort key 3, and the batch query has its limit at 4.
    const auto bindList = [&list, &after](SqlStatement &q) {
        for (int i = 0; i < list.size(); ++i)
            q.bind(i + 1, list.at(i));
        q.bind(int(list.size()) + 1, sortKey(after));
    };
    if (m_readAhead.empty()) {
        StatementUse q(statement(point));
        bindList(*q);
        // An empty text marks the end of a walk. Passing it back as the position would start the
        // walk from the beginning, so callers must stop there.
        return q->next() ? q->text(0) : QStringLiteral("");
    }

    // Each batch query has one slot: walks over codes and over accounts do not disturb each other,
    // but two alternating walks over the accounts of different codes replace each other's batch.
    ReadAhead &ahead = m_readAhead[std::size_t(batch)];
    const auto now = std::chrono::steady_clock::now();
    // The batch serves just the walk that made it: the caller must pass the key it was given last,
    // for the same list, within the batch's lifetime. A jump or a restart fails this test and
    // fetches anew.
    const bool goesOn = ahead.valid && ahead.last == after && ahead.list == list && now - ahead.fetched < batchLifetime;
    if (goesOn && ahead.next < ahead.keys.size()) {
        ahead.last = ahead.keys[ahead.next++];
        return ahead.last;
    }
    // The batch is used up and was known to reach the end, so the last call of a walk costs no
    // query.
    if (goesOn && ahead.complete)
        return QStringLiteral("");

    // Must be worked out before the slot is reset below, because it depends on the old batch's
    // size.
    const int size = goesOn ? std::min(ahead.size * 4, largestBatch) : firstBatch;
    ahead = ReadAhead{};
    {
        StatementUse q(statement(batch));
        bindList(*q);
        q->bind(int(list.size()) + 2, qint64(size));
        while (q->next())
            ahead.keys.push_back(q->text(0));
    }
    ahead.valid = true;
    ahead.list = list;
    // Asked for 16 and given 10, the list has ended. Given exactly 16, it may go on, so the next
    // call asks for 64 and may get none.
    ahead.complete = int(ahead.keys.size()) < size;
    ahead.size = size;
    // Uses the time from before the query, so the time spent fetching counts towards the batch's
    // age.
    ahead.fetched = now;
    if (ahead.keys.empty()) {
        // Remembering the position lets the same question, asked again within the lifetime, be
        // answered as the end without a query.
        ahead.last = after;
        return QStringLiteral("");
    }
    // Key 0 is returned by this very call, so serving goes on from key 1.
    ahead.next = 1;
    ahead.last = ahead.keys.front();
    return ahead.last;
}

QString Storage::nextCode(CounterpartyKind kind, const QString &after)
{
    return nextKey(NextCode, NextCodes, {kindValue(kind)}, after);
}

// Looks the code up by its exact text, not by its sort key; an unknown code gives nullopt.
std::optional<Counterparty> Storage::counterparty(CounterpartyKind kind, const QString &code)
{
    StatementUse q(statement(SelectCounterparty));
    q->bind(1, std::string(kindText(kind)));
    q->bind(2, code);
    if (!q->next())
        return std::nullopt;
    return Counterparty{kind, q->text(0), q->text(1), q->text(2), q->text(3), q->text(4)};
}

QString Storage::nextAccount(CounterpartyKind kind, const QString &code, const QString &after)
{
    return nextKey(NextAccount, NextAccounts, {kindValue(kind), code}, after);
}

// Stores the record and adds its account to the counterparty's list in one transaction. The
// counterparty row comes first, because the account row refers to it by foreign key.
void Storage::storeCounterparty(const Counterparty &c)
{
    write([&] {
        {
            StatementUse q(statement(UpsertCounterparty));
            q->bind(1, std::string(kindText(c.kind)));
            q->bind(2, c.code);
            q->bind(3, sortKey(c.code));
            q->bind(4, c.name);
            q->bind(5, c.bank);
            q->bind(6, c.bankCode);
            q->bind(7, c.account);
            q->run();
        }
        // The list is only added to: a changed main account leaves the former one in it, and an
        // empty account leaves the list as it was.
        if (!c.account.isEmpty())
            insertAccount(CounterpartyAccount{c.kind, c.code, c.account});
    });
}

// Called alone it has a transaction of its own; called from storeCounterparty it joins that one.
// The counterparty must already be stored.
void Storage::insertAccount(const CounterpartyAccount &a)
{
    write([&] {
        StatementUse q(statement(InsertAccount));
        q->bind(1, std::string(kindText(a.kind)));
        q->bind(2, a.code);
        q->bind(3, a.account);
        q->bind(4, sortKey(a.account));
        q->run();
    });
}

// The accounts go with the row through ON DELETE CASCADE. Payment orders hold their parties as
// text of their own and stay.
bool Storage::removeCounterparty(CounterpartyKind kind, const QString &code)
{
    bool removed = false;
    write([&] {
        StatementUse q(statement(DeleteCounterparty));
        q->bind(1, std::string(kindText(kind)));
        q->bind(2, code);
        q->run();
        // Assigned in each attempt, so after a retry the answer is that of the attempt that
        // succeeded.
        removed = q->rowsChanged() > 0;
    });
    return removed;
}

// Goes to the database on each call, without read-ahead.
QString Storage::nextYear(const QString &after)
{
    StatementUse q(statement(NextYear));
    q->bind(1, sortKey(after));
    return q->next() ? q->text(0) : QStringLiteral("");
}

QString Storage::nextNumber(const QString &year, const QString &after)
{
    return nextKey(NextNumber, NextNumbers, {year}, after);
}

std::optional<PaymentOrder> Storage::order(const QString &year, const QString &number)
{
    StatementUse q(statement(SelectOrder));
    q->bind(1, year);
    q->bind(2, number);
    if (!q->next())
        return std::nullopt;
    return orderFrom(*q);
}

// The given number need not exist: the search compares sort keys, so a walk can go on from an
// order that has just been removed.
std::optional<PaymentOrder> Storage::nextOrder(const QString &year, const QString &afterNumber)
{
    StatementUse q(statement(NextOrder));
    q->bind(1, year);
    q->bind(2, sortKey(afterNumber));
    if (!q->next())
        return std::nullopt;
    return orderFrom(*q);
}

// Replaces the order with the same year and number, or adds a new one.
void Storage::storeOrder(const PaymentOrder &o)
{
    write([&] {
        StatementUse q(statement(UpsertOrder));
        q->bind(1, o.year);
        q->bind(2, o.number);
        q->bind(3, sortKey(o.year));
        q->bind(4, sortKey(o.number));
        q->bind(5, o.payerPart);
        q->bind(6, o.payeePart);
        q->bind(7, o.purposePart);
        // Kept as a column so that the history queries can filter and order through an index. It
        // must be computed anew whenever purpose_part is written, or the history will miss or show
        // the wrong orders.
        q->bind(8, qint64(hasPurpose(o.purposePart) ? 1 : 0));
        q->run();
    });
}

bool Storage::removeOrder(const QString &year, const QString &number)
{
    bool removed = false;
    write([&] {
        StatementUse q(statement(DeleteOrder));
        q->bind(1, year);
        q->bind(2, number);
        q->run();
        removed = q->rowsChanged() > 0;
    });
    return removed;
}

int Storage::historySize(const QString &year)
{
    StatementUse q(statement(HistorySize));
    q->bind(1, year);
    return q->next() ? int(q->integer(0)) : 0;
}

// The number itself is not counted and need not be in the history.
int Storage::historyEntriesBefore(const QString &year, const QString &number)
{
    StatementUse q(statement(HistoryBefore));
    q->bind(1, year);
    q->bind(2, sortKey(number));
    return q->next() ? int(q->integer(0)) : 0;
}

// The index counts from 0 in the order of numbers. A position past the end finds no row and gives
// nullopt like a negative one, which is stopped here because databases differ in how they treat a
// negative OFFSET.
std::optional<PurposeEntry> Storage::historyEntryAt(const QString &year, int index)
{
    if (index < 0)
        return std::nullopt;
    StatementUse q(statement(HistoryAt));
    q->bind(1, year);
    q->bind(2, qint64(index));
    if (!q->next())
        return std::nullopt;
    return PurposeEntry{q->text(0), q->text(1)};
}

std::optional<PurposeEntry> Storage::historyEntryAfter(const QString &year, const QString &number)
{
    StatementUse q(statement(HistoryAfter));
    q->bind(1, year);
    q->bind(2, sortKey(number));
    if (!q->next())
        return std::nullopt;
    return PurposeEntry{q->text(0), q->text(1)};
}

// An institution not stored yet reads as an empty text.
QString Storage::institution()
{
    StatementUse q(statement(SelectInstitution));
    return q->next() ? q->text(0) : QStringLiteral("");
}

void Storage::storeInstitution(const QString &record)
{
    write([&] {
        StatementUse q(statement(UpsertInstitution));
        // The table's CHECK admits no id but 1, so each store replaces the one record.
        q->bind(1, qint64(1));
        q->bind(2, record);
        q->run();
    });
}

std::optional<Bank> Storage::bank(const QString &code)
{
    StatementUse q(statement(SelectBank));
    q->bind(1, code);
    if (!q->next())
        return std::nullopt;
    return Bank{q->text(0), q->text(1), q->text(2), q->text(3), q->text(4), q->text(5)};
}

int Storage::bankCount()
{
    StatementUse q(statement(BankCount));
    return q->next() ? int(q->integer(0)) : 0;
}

// Replaces the whole directory in one transaction, so a failure part way does not leave it half
// filled. An empty list empties it, and a code given twice would break the primary key, so each
// may appear once.
void Storage::replaceBanks(const std::vector<Bank> &banks)
{
    write([&] {
        {
            StatementUse q(statement(DeleteAllBanks));
            q->run();
        }
        for (const Bank &b : banks) {
            StatementUse q(statement(InsertBank));
            q->bind(1, b.code);
            q->bind(2, b.headCode);
            q->bind(3, b.shortName);
            q->bind(4, b.fullName);
            q->bind(5, b.type);
            q->bind(6, b.state);
            q->run();
        }
    });
}

// The bank directory does not count: a database holding just banks is still empty here.
bool Storage::isEmpty()
{
    StatementUse q(statement(AnyRecord));
    return !q->next();
}

// Payees come before payers, since OD sorts before PL, and within each kind the order is that of
// the sort keys.
std::vector<Counterparty> Storage::allCounterparties()
{
    std::vector<Counterparty> result;
    StatementUse q(statement(AllCounterparties));
    while (q->next())
        result.push_back(Counterparty{kindOf(q->text(0)), q->text(1), q->text(2), q->text(3), q->text(4), q->text(5)});
    return result;
}

std::vector<CounterpartyAccount> Storage::allAccounts()
{
    std::vector<CounterpartyAccount> result;
    StatementUse q(statement(AllAccounts));
    while (q->next())
        result.push_back(CounterpartyAccount{kindOf(q->text(0)), q->text(1), q->text(2)});
    return result;
}

std::vector<PaymentOrder> Storage::allOrders()
{
    std::vector<PaymentOrder> result;
    StatementUse q(statement(AllOrders));
    while (q->next())
        result.push_back(orderFrom(*q));
    return result;
}

// Clears orders, counterparties with their accounts through the cascade, and the institution, all
// in one transaction. The bank directory and the schema version remain, so isEmpty is true
// afterwards.
void Storage::removeEverything()
{
    write([&] {
        for (Query query : {DeleteAllOrders, DeleteAllCounterparties, DeleteInstitution}) {
            StatementUse q(statement(query));
            q->run();
        }
    });
}

QString Storage::databaseName() const { return m_connection->name(); }
QString Storage::engineVersion() const { return m_connection->engineVersion(); }

// Colons and white space alone do not make a purpose: an empty text or ": :" gives false, ":a"
// gives true. storeOrder writes the answer to has_purpose, so a change of this rule does not reach
// orders already stored.
bool Storage::hasPurpose(const QString &purposePart)
{
    for (const QChar c : purposePart) {
        if (c != u':' && !c.isSpace())
            return true;
    }
    return false;
}

} // namespace server
