#include "Storage.h"

#include "Dialect.h"
#include "SqlConnection.h"
#include "StoredText.h"
#include <record/Fields.h>
#include <record/KeyOrder.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include <time.h>

namespace storage {

namespace {

using record::keyorder::sortKey;

const char *kindText(CounterpartyKind kind) { return kind == CounterpartyKind::Payer ? "PL" : "OD"; }

CounterpartyKind kindOf(const QString &text)
{
    return text == QLatin1String("PL") ? CounterpartyKind::Payer : CounterpartyKind::Payee;
}

[[noreturn]] void refuseField(QStringView field, const QString &why)
{
    throw std::runtime_error(
        QCoreApplication::translate("server", "Не записано: поле «%1» %2.").arg(field, why).toStdString());
}

// A text the database would keep as something else is refused, naming its field.
void requireStorable(QStringView field, QStringView text)
{
    if (const QString why = storedtext::unstorable(text); !why.isEmpty())
        refuseField(field, why);
}

// A key besides has one length limit on every backend.
void requireKey(QStringView field, QStringView key)
{
    if (const QString why = storedtext::tooLong(key); !why.isEmpty())
        refuseField(field, why);
    requireStorable(field, key);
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

const char createVersionTable[] = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
const char selectVersion[] = "SELECT COALESCE(MAX(version), 0) FROM schema_version";

constexpr auto batchLifetime = std::chrono::seconds(1);

// The clock a batch's age is read on. Every step of a walk reads it: the
// kernel's coarse clock costs a fraction of the precise one, and a batch is
// given up one tick of it early, so that none is ever served older than its
// lifetime.
struct BatchClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<BatchClock>;

#ifdef CLOCK_MONOTONIC_COARSE
    static duration read(int (*query)(clockid_t, timespec *))
    {
        timespec value{};
        query(CLOCK_MONOTONIC_COARSE, &value);
        return std::chrono::seconds(value.tv_sec) + std::chrono::nanoseconds(value.tv_nsec);
    }
    static time_point now() { return time_point(read(clock_gettime)); }
    static duration tick() { return read(clock_getres); }
#else
    static time_point now() { return time_point(std::chrono::steady_clock::now().time_since_epoch()); }
    static duration tick() { return duration::zero(); }
#endif

    static duration lifetime()
    {
        static const duration usable = batchLifetime - tick();
        return usable;
    }

    // The time now on the storage's clock: its own when it was given one.
    static time_point now(const Storage::SteadyClock &clock) { return clock ? time_point(clock()) : now(); }
};

// A write that lost a conflict with another workstation's is run again.
constexpr int writeAttempts = 5;

} // namespace

enum Storage::Query : int {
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
    NextYears,
    NextNumbers,
    SelectOrder,
    NextOrders,
    NextOrderPayers,
    UpsertOrder,
    DeleteOrder,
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
    DeleteAllCounterparties,
    DeleteAllOrders,
    DeleteInstitution,
    SelectBank,
    BankCount,
    DeleteAllBanks,
    InsertBank,
    QueryCount
};

std::string Storage::queryText(Query query, const Dialect &d)
{
    switch (query) {
    case VersionTableCount: return d.tableCountQuery();
    case SchemaVersion: return d.sql(selectVersion);
    case DeleteVersion: return d.sql("DELETE FROM schema_version");
    case InsertVersion: return d.sql("INSERT INTO schema_version (version) VALUES (?)");
    // The walks (see nextRow): the list's values, the sort key to go on after
    // and the batch size are bound in this order; the key comes first.
    case NextCodes:
        return d.sql("SELECT code FROM counterparty WHERE kind = ? AND code_key > ? ORDER BY code_key LIMIT ?");
    case SelectCounterparty:
        return d.sql("SELECT code, name, bank, bank_code, account FROM counterparty WHERE kind = ? AND code = ?");
    case NextAccounts:
        return d.sql("SELECT account FROM counterparty_account WHERE kind = ? AND code = ? AND account_key > ?"
                     " ORDER BY account_key LIMIT ?");
    case UpsertCounterparty:
        return d.upsert("counterparty", {"kind", "code", "code_key", "name", "bank", "bank_code", "account"},
                        {"kind", "code"});
    case InsertAccount:
        return d.upsert("counterparty_account", {"kind", "code", "account", "account_key"},
                        {"kind", "code", "account"});
    case DeleteCounterparty: return d.sql("DELETE FROM counterparty WHERE kind = ? AND code = ?");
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
        return d.sql("SELECT number, payer_part, payee_part, purpose_part FROM payment_order"
                     " WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT ?");
    case NextOrderPayers:
        return d.sql("SELECT number, payer_part FROM payment_order"
                     " WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT ?");
    case UpsertOrder:
        return d.upsert(
            "payment_order",
            {"year", "number", "year_key", "number_key", "payer_part", "payee_part", "purpose_part", "has_purpose"},
            {"year", "number"});
    case DeleteOrder: return d.sql("DELETE FROM payment_order WHERE year = ? AND number = ?");
    case HistorySize: return d.sql("SELECT COUNT(*) FROM payment_order WHERE year = ? AND has_purpose = 1");
    case HistoryBefore:
        return d.sql("SELECT COUNT(*) FROM payment_order WHERE year = ? AND has_purpose = 1 AND number_key < ?");
    case HistoryFrom:
        return d.sql("SELECT number, purpose_part FROM payment_order WHERE year = ? AND has_purpose = 1"
                     " ORDER BY number_key LIMIT ? OFFSET ?");
    case HistoryAfter:
        return d.sql("SELECT number, purpose_part FROM payment_order WHERE year = ? AND has_purpose = 1"
                     " AND number_key > ? ORDER BY number_key LIMIT ?");
    case SelectInstitution: return d.sql("SELECT record FROM institution WHERE id = 1");
    case UpsertInstitution: return d.upsert("institution", {"id", "record"}, {"id"});
    case AnyRecord:
        return d.sql("SELECT 1 FROM counterparty UNION ALL SELECT 1 FROM payment_order"
                     " UNION ALL SELECT 1 FROM institution LIMIT 1");
    case AllCounterparties:
        return d.sql("SELECT kind, code, name, bank, bank_code, account FROM counterparty ORDER BY kind, code_key");
    case AllAccounts:
        return d.sql(
            "SELECT kind, code, account FROM counterparty_account ORDER BY kind, code BYTE_ORDER, account_key");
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
        return d.sql(
            "INSERT INTO bank (code, head_code, short_name, full_name, type, state) VALUES (?, ?, ?, ?, ?, ?)");
    case QueryCount: break;
    }
    throw std::logic_error("unknown storage query");
}

namespace {

PaymentOrder orderFrom(SqlStatement &row)
{
    return PaymentOrder{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
}

// The kind as a walk's list value; a view of a literal costs nothing per call.
QStringView kindValue(CounterpartyKind kind)
{
    return kind == CounterpartyKind::Payer ? QStringView(u"PL") : QStringView(u"OD");
}

} // namespace

// The rows read ahead for one walk: those that followed the walk's position,
// in list order, each a row of the walk's query with the key first.
struct Storage::ReadAhead {
    bool valid = false;
    std::vector<QString> list;  // the values that choose the list: kind, code, year
    std::vector<QString> cells; // the rows' columns, row after row
    int columns = 0;
    std::size_t next = 0;  // the row to serve next
    QString last;          // the key served last: the walk goes on from it
    bool complete = false; // the batch reaches the end of the list
    int size = 0;          // how many rows the batch asked for
    BatchClock::time_point fetched;
    // The walk's next batch, asked for while this one is served, and when.
    bool nextSent = false;
    BatchClock::time_point nextAsked;

    std::size_t rows() const { return columns > 0 ? cells.size() / std::size_t(columns) : 0; }

    const QString *serve()
    {
        const QString *row = cells.data() + next++ * std::size_t(columns);
        last = row[0];
        return row;
    }
};

Storage::Storage(std::unique_ptr<SqlConnection> connection, std::unique_ptr<Dialect> dialect, const QString &nameSpace)
    : m_connection(std::move(connection))
    , m_dialect(std::move(dialect))
    , m_nameSpace(nameSpace)
    , m_statements(QueryCount)
    , m_readAhead(QueryCount)
{
    m_dialect->enterNamespace(*m_connection, nameSpace);
}

Storage::~Storage()
{
    // Statements go before the connection they belong to.
    m_statements.clear();
}

SqlStatement &Storage::statement(Query query)
{
    auto &slot = m_statements[std::size_t(query)];
    if (!slot)
        slot = m_connection->prepare(queryText(query, *m_dialect));
    return *slot;
}

void Storage::write(const std::function<void()> &work)
{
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
            if (attempt == writeAttempts)
                throw;
        }
    }
}

void Storage::transaction(const std::function<void()> &work) { runTransaction(work, false); }

void Storage::readTransaction(const std::function<void()> &work) { runTransaction(work, true); }

void Storage::runTransaction(const std::function<void()> &work, bool readOnly)
{
    if (m_transactionDepth > 0)
        throw std::logic_error("nested storage transaction");
    if (!readOnly)
        dropReadAhead();
    ++m_transactionDepth;
    try {
        inTransaction(*m_connection, work, readOnly);
    } catch (...) {
        --m_transactionDepth;
        if (!readOnly)
            dropReadAhead();
        throw;
    }
    --m_transactionDepth;
    if (!readOnly)
        dropReadAhead();
}

int Storage::latestSchemaVersion() { return int(std::size(schemaSteps)); }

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

void Storage::upgrade(int target)
{
    const auto refuseNewer = [this](int version) {
        if (version > latestSchemaVersion()) {
            throw std::runtime_error(QCoreApplication::translate(
                                         "server", "Простір даних «%1» бази даних «%2» має схему версії %3, новішої за "
                                                   "цю програму (%4). Оновіть програму.")
                                         .arg(m_nameSpace, databaseName())
                                         .arg(version)
                                         .arg(latestSchemaVersion())
                                         .toStdString());
        }
    };
    // Every start of the program comes here: a schema that is up to date
    // costs one look, without a transaction.
    const int current = schemaVersion();
    refuseNewer(current);
    if (current >= target)
        return;
    for (;;) {
        bool done = false;
        transaction([&] {
            // Read again inside the step's transaction, after the dialect has
            // made other programs upgrading the same namespace wait, so that
            // no step is applied twice.
            m_dialect->beginSchemaChange(*m_connection, m_nameSpace);
            m_connection->execute(m_dialect->sql(createVersionTable));
            const int version = schemaVersion();
            refuseNewer(version);
            if (version >= target) {
                done = true;
                return;
            }
            m_connection->execute(m_dialect->sql(schemaSteps[version]));
            {
                StatementUse q(statement(DeleteVersion));
                q->run();
            }
            StatementUse q(statement(InsertVersion));
            q->bind(1, qint64(version) + 1);
            q->run();
        });
        if (done)
            return;
    }
}

void Storage::setReadAhead(bool on)
{
    m_readAheadOn = on;
    dropReadAhead();
}

void Storage::setBatchClock(SteadyClock clock)
{
    m_batchClock = std::move(clock);
    dropReadAhead();
}

void Storage::dropReadAhead()
{
    for (std::size_t walk = 0; walk < m_readAhead.size(); ++walk) {
        m_readAhead[walk].valid = false;
        forgetNextBatch(Query(walk));
    }
}

void Storage::forgetNextBatch(Query walk)
{
    if (std::exchange(m_readAhead[std::size_t(walk)].nextSent, false))
        statement(walk).dropAhead();
}

// One step of a walk: the row that follows `after` in the list that the
// values choose, nullptr after the last. The walk's query takes the list's
// values, then the sort key of `after`, then the batch size (1 with read-ahead
// off), and gives the key in its first column.
//
// A new walk needs only such a query: the calls that go on with it (each
// sending back the key it was given last) are then served from its batches.
// The row stays valid until the next call on the same query.
const QString *Storage::nextRow(Query walk, ListValues list, QStringView after)
{
    ReadAhead &ahead = m_readAhead[std::size_t(walk)];
    const bool goesOn = m_readAheadOn && ahead.valid && ahead.last == after
                        && std::equal(list.begin(), list.end(), ahead.list.begin(), ahead.list.end())
                        && BatchClock::now(m_batchClock) - ahead.fetched < BatchClock::lifetime();
    if (goesOn && ahead.next < ahead.rows())
        return ahead.serve();
    if (goesOn && ahead.complete)
        return nullptr;

    const int size = !m_readAheadOn ? 1 : goesOn ? batchAfter(ahead.size) : firstBatch;
    // The batch asked for ahead is this one only while the walk goes on. Its
    // life counts from when it was asked for: taking it asks for the one
    // after it, which sets a time of its own.
    const bool askedAhead = goesOn && ahead.nextSent;
    const BatchClock::time_point asked = ahead.nextAsked;
    if (!goesOn)
        forgetNextBatch(walk);
    ahead.nextSent = false;
    StatementUse q(statement(walk));
    bindStep(*q, list, after, size);
    // A walk that goes on past its first batch will most likely go on to the
    // end: its next batch is asked for as soon as this one is at hand, so
    // that a database server reads it while this one is served.
    const QString *row = takeBatch(ahead, *q, list, size, after, goesOn);
    if (askedAhead)
        ahead.fetched = asked;
    return row;
}

// Asks for the batch that follows a full one whose rows are all at hand.
void Storage::askNextBatch(ReadAhead &ahead, SqlStatement &query, ListValues list, int size)
{
    const int rows = query.rowsAtHand();
    if (rows < size)
        return; // the end of the list, or rows that come one at a time
    bindStep(query, list, query.textAt(rows - 1, 0), batchAfter(size));
    ahead.nextAsked = BatchClock::now(m_batchClock);
    ahead.nextSent = query.sendAhead();
}

// Binds a walk's query for the rows after `after` in the list.
void Storage::bindStep(SqlStatement &query, ListValues list, QStringView after, int size)
{
    int position = 0;
    for (const QStringView value : list)
        query.bind(++position, value.toString());
    query.bind(++position, sortKey(after.toString()));
    query.bind(++position, qint64(size));
}

// Reads the rows of a query that asked for `size` of them as the walk's batch
// and serves the first. After an empty batch a walk goes on only from
// `after` (none: it does not go on), and finds the end again without a query.
const QString *Storage::takeBatch(ReadAhead &ahead, SqlStatement &query, ListValues list, int size,
                                  std::optional<QStringView> after, bool askNext)
{
    const auto fetched = BatchClock::now(m_batchClock);
    ahead.valid = false;
    ahead.cells.clear();
    ahead.next = 0;
    while (query.next()) {
        if (ahead.cells.empty()) {
            ahead.columns = query.columnCount();
            ahead.cells.reserve(std::size_t(size) * std::size_t(ahead.columns));
            if (askNext)
                askNextBatch(ahead, query, list, size);
        }
        for (int column = 0; column < ahead.columns; ++column)
            ahead.cells.push_back(query.text(column));
    }
    ahead.list.clear();
    for (const QStringView value : list)
        ahead.list.push_back(value.toString());
    ahead.size = size;
    ahead.complete = ahead.rows() < std::size_t(size);
    ahead.fetched = fetched;
    if (ahead.rows() == 0) {
        ahead.valid = m_readAheadOn && after.has_value();
        if (after)
            ahead.last = after->toString();
        return nullptr;
    }
    ahead.valid = m_readAheadOn;
    return ahead.serve();
}

QString Storage::nextCode(CounterpartyKind kind, const QString &after)
{
    const QString *row = nextRow(NextCodes, {kindValue(kind)}, after);
    return row ? row[0] : QStringLiteral("");
}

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
    const QString *row = nextRow(NextAccounts, {kindValue(kind), code}, after);
    return row ? row[0] : QStringLiteral("");
}

void Storage::storeCounterparty(const Counterparty &c)
{
    requireKey(u"код", c.code);
    requireStorable(u"назва", c.name);
    requireStorable(u"банк", c.bank);
    requireStorable(u"код банку", c.bankCode);
    requireKey(u"рахунок", c.account);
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
        if (!c.account.isEmpty())
            insertAccount(CounterpartyAccount{c.kind, c.code, c.account});
    });
}

void Storage::insertAccount(const CounterpartyAccount &a)
{
    requireKey(u"код", a.code);
    requireKey(u"рахунок", a.account);
    write([&] {
        StatementUse q(statement(InsertAccount));
        q->bind(1, std::string(kindText(a.kind)));
        q->bind(2, a.code);
        q->bind(3, a.account);
        q->bind(4, sortKey(a.account));
        q->run();
    });
}

bool Storage::removeCounterparty(CounterpartyKind kind, const QString &code)
{
    bool removed = false;
    write([&] {
        StatementUse q(statement(DeleteCounterparty));
        q->bind(1, std::string(kindText(kind)));
        q->bind(2, code);
        q->run();
        removed = q->rowsChanged() > 0;
    });
    return removed;
}

QString Storage::nextYear(const QString &after)
{
    const QString *row = nextRow(NextYears, {}, after);
    return row ? row[0] : QStringLiteral("");
}

QString Storage::nextNumber(const QString &year, const QString &after)
{
    const QString *row = nextRow(NextNumbers, {year}, after);
    return row ? row[0] : QStringLiteral("");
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

std::optional<PaymentOrder> Storage::nextOrder(const QString &year, const QString &afterNumber)
{
    const QString *row = nextRow(NextOrders, {year}, afterNumber);
    if (!row)
        return std::nullopt;
    return PaymentOrder{year, row[0], row[1], row[2], row[3]};
}

std::optional<OrderPayer> Storage::nextOrderPayer(QStringView year, QStringView afterNumber)
{
    const QString *row = nextRow(NextOrderPayers, {year}, afterNumber);
    if (!row)
        return std::nullopt;
    return OrderPayer{row[0], row[1]};
}

void Storage::storeOrder(const PaymentOrder &o)
{
    requireKey(u"рік", o.year);
    requireKey(u"номер", o.number);
    requireStorable(u"дані платника", o.payerPart);
    requireStorable(u"дані одержувача", o.payeePart);
    requireStorable(u"призначення платежу", o.purposePart);
    write([&] {
        StatementUse q(statement(UpsertOrder));
        q->bind(1, o.year);
        q->bind(2, o.number);
        q->bind(3, sortKey(o.year));
        q->bind(4, sortKey(o.number));
        q->bind(5, o.payerPart);
        q->bind(6, o.payeePart);
        q->bind(7, o.purposePart);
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

int Storage::historyEntriesBefore(const QString &year, const QString &number)
{
    StatementUse q(statement(HistoryBefore));
    q->bind(1, year);
    q->bind(2, sortKey(number));
    return q->next() ? int(q->integer(0)) : 0;
}

std::optional<PurposeEntry> Storage::historyEntryAt(const QString &year, int index)
{
    if (index < 0)
        return std::nullopt;
    // The page's first entry starts the walk through the rest of the page.
    const int size = m_readAheadOn ? firstBatch : 1;
    forgetNextBatch(HistoryAfter); // a new walk of the history
    StatementUse q(statement(HistoryFrom));
    q->bind(1, year);
    q->bind(2, qint64(size));
    q->bind(3, qint64(index));
    const QString *row = takeBatch(m_readAhead[std::size_t(HistoryAfter)], *q, {year}, size, std::nullopt);
    if (!row)
        return std::nullopt;
    return PurposeEntry{row[0], row[1]};
}

std::optional<PurposeEntry> Storage::historyEntryAfter(const QString &year, const QString &number)
{
    const QString *row = nextRow(HistoryAfter, {year}, number);
    if (!row)
        return std::nullopt;
    return PurposeEntry{row[0], row[1]};
}

QString Storage::institution()
{
    StatementUse q(statement(SelectInstitution));
    return q->next() ? q->text(0) : QStringLiteral("");
}

void Storage::storeInstitution(const QString &record)
{
    requireStorable(u"запис установи", record);
    write([&] {
        StatementUse q(statement(UpsertInstitution));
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

void Storage::replaceBanks(const std::vector<Bank> &banks)
{
    for (const Bank &b : banks) {
        requireKey(u"МФО банку", b.code);
        requireStorable(u"МФО головного банку", b.headCode);
        requireStorable(u"коротка назва банку", b.shortName);
        requireStorable(u"повна назва банку", b.fullName);
        requireStorable(u"тип банку", b.type);
        requireStorable(u"стан банку", b.state);
    }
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

bool Storage::isEmpty()
{
    StatementUse q(statement(AnyRecord));
    return !q->next();
}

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

void Storage::removeEverything()
{
    write([&] {
        for (Query query : {DeleteAllOrders, DeleteAllCounterparties, DeleteInstitution}) {
            StatementUse q(statement(query));
            q->run();
        }
    });
}

void Storage::lockAgainstWriters()
{
    if (m_transactionDepth == 0)
        throw std::logic_error("lockAgainstWriters outside a transaction");
    m_dialect->lockAgainstWriters(*m_connection);
}

QString Storage::databaseName() const { return m_connection->name(); }
QString Storage::engineVersion() const { return m_connection->engineVersion(); }

bool Storage::hasPurpose(const QString &purposePart)
{
    for (const QChar c : purposePart) {
        if (c != record::separator && !c.isSpace())
            return true;
    }
    return false;
}

} // namespace storage
