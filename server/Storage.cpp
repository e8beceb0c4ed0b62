#include "Storage.h"

#include "Dialect.h"
#include "KeyOrder.h"
#include "SqlConnection.h"

#include <QCoreApplication>

#include <stdexcept>

namespace server {

namespace {

using keyorder::sortKey;

const char *kindText(CounterpartyKind kind) { return kind == CounterpartyKind::Payer ? "PL" : "OD"; }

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
};

const char createVersionTable[] = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
const char selectVersion[] = "SELECT COALESCE(MAX(version), 0) FROM schema_version";

} // namespace

enum Storage::Query : int {
    SchemaVersion,
    DeleteVersion,
    InsertVersion,
    NextCode,
    SelectCounterparty,
    NextAccount,
    UpsertCounterparty,
    InsertAccount,
    DeleteCounterparty,
    NextYear,
    NextNumber,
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
    QueryCount
};

std::string Storage::queryText(Query query, const Dialect &d)
{
    switch (query) {
    case SchemaVersion: return d.sql(selectVersion);
    case DeleteVersion: return d.sql("DELETE FROM schema_version");
    case InsertVersion: return d.sql("INSERT INTO schema_version (version) VALUES (?)");
    case NextCode:
        return d.sql("SELECT code FROM counterparty WHERE kind = ? AND code_key > ? ORDER BY code_key LIMIT 1");
    case SelectCounterparty:
        return d.sql("SELECT code, name, bank, bank_code, account FROM counterparty WHERE kind = ? AND code = ?");
    case NextAccount:
        return d.sql("SELECT account FROM counterparty_account WHERE kind = ? AND code = ? AND account_key > ?"
                     " ORDER BY account_key LIMIT 1");
    case UpsertCounterparty:
        return d.upsert("counterparty", {"kind", "code", "code_key", "name", "bank", "bank_code", "account"},
                        {"kind", "code"});
    case InsertAccount:
        return d.upsert("counterparty_account", {"kind", "code", "account", "account_key"},
                        {"kind", "code", "account"});
    case DeleteCounterparty: return d.sql("DELETE FROM counterparty WHERE kind = ? AND code = ?");
    case NextYear:
        return d.sql("SELECT year FROM payment_order WHERE year_key > ? ORDER BY year_key LIMIT 1");
    case NextNumber:
        return d.sql("SELECT number FROM payment_order WHERE year = ? AND number_key > ? ORDER BY number_key LIMIT 1");
    case SelectOrder:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " WHERE year = ? AND number = ?");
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
    case AnyRecord:
        return d.sql("SELECT 1 FROM counterparty UNION ALL SELECT 1 FROM payment_order"
                     " UNION ALL SELECT 1 FROM institution LIMIT 1");
    case AllCounterparties:
        return d.sql("SELECT kind, code, name, bank, bank_code, account FROM counterparty ORDER BY kind, code_key");
    case AllAccounts:
        return d.sql("SELECT kind, code, account FROM counterparty_account ORDER BY kind, code, account_key");
    case AllOrders:
        return d.sql("SELECT year, number, payer_part, payee_part, purpose_part FROM payment_order"
                     " ORDER BY year_key, number_key");
    case DeleteAllCounterparties: return d.sql("DELETE FROM counterparty");
    case DeleteAllOrders: return d.sql("DELETE FROM payment_order");
    case DeleteInstitution: return d.sql("DELETE FROM institution");
    case QueryCount: break;
    }
    throw std::logic_error("unknown storage query");
}

namespace {

PaymentOrder orderFrom(SqlStatement &row)
{
    return PaymentOrder{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
}

} // namespace

Storage::Storage(std::unique_ptr<SqlConnection> connection, std::unique_ptr<Dialect> dialect,
                 const QString &nameSpace)
    : m_connection(std::move(connection))
    , m_dialect(std::move(dialect))
    , m_statements(QueryCount)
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
    transaction(work);
}

void Storage::transaction(const std::function<void()> &work)
{
    if (m_transactionDepth > 0)
        throw std::logic_error("nested storage transaction");
    ++m_transactionDepth;
    try {
        inTransaction(*m_connection, work);
    } catch (...) {
        --m_transactionDepth;
        throw;
    }
    --m_transactionDepth;
}

int Storage::latestSchemaVersion() { return int(std::size(schemaSteps)); }

int Storage::schemaVersion()
{
    m_connection->execute(m_dialect->sql(createVersionTable));
    StatementUse q(statement(SchemaVersion));
    return q->next() ? int(q->integer(0)) : 0;
}

void Storage::upgrade()
{
    for (;;) {
        bool done = false;
        transaction([&] {
            // Read inside the step's transaction, so that two programs opening
            // the same database at once cannot both apply one step.
            const int version = schemaVersion();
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
            if (version == latestSchemaVersion()) {
                done = true;
                return;
            }
            m_connection->execute(m_dialect->sql(schemaSteps[version]));
            {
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

QString Storage::nextCode(CounterpartyKind kind, const QString &after)
{
    StatementUse q(statement(NextCode));
    q->bind(1, std::string(kindText(kind)));
    q->bind(2, sortKey(after));
    return q->next() ? q->text(0) : QStringLiteral("");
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
    StatementUse q(statement(NextAccount));
    q->bind(1, std::string(kindText(kind)));
    q->bind(2, code);
    q->bind(3, sortKey(after));
    return q->next() ? q->text(0) : QStringLiteral("");
}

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
        if (!c.account.isEmpty())
            insertAccount(CounterpartyAccount{c.kind, c.code, c.account});
    });
}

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
    StatementUse q(statement(NextYear));
    q->bind(1, sortKey(after));
    return q->next() ? q->text(0) : QStringLiteral("");
}

QString Storage::nextNumber(const QString &year, const QString &after)
{
    StatementUse q(statement(NextNumber));
    q->bind(1, year);
    q->bind(2, sortKey(after));
    return q->next() ? q->text(0) : QStringLiteral("");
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
    StatementUse q(statement(NextOrder));
    q->bind(1, year);
    q->bind(2, sortKey(afterNumber));
    if (!q->next())
        return std::nullopt;
    return orderFrom(*q);
}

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

QString Storage::institution()
{
    StatementUse q(statement(SelectInstitution));
    return q->next() ? q->text(0) : QStringLiteral("");
}

void Storage::storeInstitution(const QString &record)
{
    write([&] {
        StatementUse q(statement(UpsertInstitution));
        q->bind(1, qint64(1));
        q->bind(2, record);
        q->run();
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

QString Storage::databaseName() const { return m_connection->name(); }
QString Storage::engineVersion() const { return m_connection->engineVersion(); }

bool Storage::hasPurpose(const QString &purposePart)
{
    for (const QChar c : purposePart) {
        if (c != u':' && !c.isSpace())
            return true;
    }
    return false;
}

} // namespace server
