#include "Storage.h"

#include "Dialect.h"
#include "Queries.h"
#include "Schema.h"
#include "SqlConnection.h"
#include "StoredText.h"
#include <record/Fields.h>
#include <record/KeyOrder.h>
#include <record/PaymentOrderRecord.h>
#include <record/SameOrder.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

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

// A write that lost a conflict with another workstation's is run again.
constexpr int writeAttempts = 5;

} // namespace

namespace {

QString sameKey(const PaymentOrder &o)
{
    const record::PayeePart payee = record::PayeePart::read(o.payeePart);
    return record::sameorder::key(payee.code, payee.account, record::PayerPart::read(o.payerPart).sum,
                                  record::PurposePart::read(o.purposePart));
}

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

Storage::Storage(std::unique_ptr<SqlConnection> connection, std::unique_ptr<Dialect> dialect, const QString &nameSpace)
    : m_connection(std::move(connection))
    , m_dialect(std::move(dialect))
    , m_nameSpace(nameSpace)
    , m_statements(QueryCount)
    , m_readAhead(
          QueryCount, [this](int walk) -> SqlStatement & { return statement(Query(walk)); }, m_clock)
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
        m_readAhead.drop();
    ++m_transactionDepth;
    try {
        inTransaction(*m_connection, work, readOnly);
    } catch (...) {
        --m_transactionDepth;
        if (!readOnly)
            m_readAhead.drop();
        throw;
    }
    --m_transactionDepth;
    if (!readOnly)
        m_readAhead.drop();
}

int Storage::latestSchemaVersion() { return schema::latestVersion(); }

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
            m_connection->execute(m_dialect->sql(schema::createVersionTable));
            const int version = schemaVersion();
            refuseNewer(version);
            if (version >= target) {
                done = true;
                return;
            }
            m_connection->execute(m_dialect->sql(schema::step(version + 1)));
            if (version + 1 == schema::sameOrderKeyVersion())
                fillSameKeys();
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

void Storage::setReadAhead(bool on) { m_readAhead.setOn(on); }

Clock &Storage::clock() { return m_clock; }

QString Storage::nextCode(CounterpartyKind kind, const QString &after)
{
    const QString *row = m_readAhead.next(NextCodes, {kindValue(kind)}, after);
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
    const QString *row = m_readAhead.next(NextAccounts, {kindValue(kind), code}, after);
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
    const QString *row = m_readAhead.next(NextYears, {}, after);
    return row ? row[0] : QStringLiteral("");
}

QString Storage::nextNumber(const QString &year, const QString &after)
{
    const QString *row = m_readAhead.next(NextNumbers, {year}, after);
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
    const QString *row = m_readAhead.next(NextOrders, {year}, afterNumber);
    if (!row)
        return std::nullopt;
    return PaymentOrder{year, row[0], row[1], row[2], row[3]};
}

std::optional<OrderPayer> Storage::nextOrderPayer(QStringView year, QStringView afterNumber)
{
    const QString *row = m_readAhead.next(NextOrderPayers, {year}, afterNumber);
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
        q->bind(9, sameKey(o));
        q->run();
    });
}

void Storage::fillSameKeys()
{
    std::vector<PaymentOrder> orders;
    {
        StatementUse q(statement(AllOrderKeys));
        while (q->next())
            orders.push_back(orderFrom(*q));
    }
    for (const PaymentOrder &o : orders) {
        StatementUse q(statement(UpdateSameKey));
        q->bind(1, sameKey(o));
        q->bind(2, o.year);
        q->bind(3, o.number);
        q->run();
    }
}

std::optional<OrderPayer> Storage::sameOrder(const QString &year, const QString &key, const QString &exceptNumber)
{
    if (key.isEmpty())
        return std::nullopt;
    StatementUse q(statement(SameOrder));
    q->bind(1, year);
    q->bind(2, key);
    q->bind(3, exceptNumber);
    if (!q->next())
        return std::nullopt;
    return OrderPayer{q->text(0), q->text(1)};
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
    const int size = m_readAhead.startSize();
    StatementUse q(statement(HistoryFrom));
    q->bind(1, year);
    q->bind(2, qint64(size));
    q->bind(3, qint64(index));
    const QString *row = m_readAhead.start(HistoryAfter, *q, {year}, size);
    if (!row)
        return std::nullopt;
    return PurposeEntry{row[0], row[1]};
}

std::optional<PurposeEntry> Storage::historyEntryAfter(const QString &year, const QString &number)
{
    const QString *row = m_readAhead.next(HistoryAfter, {year}, number);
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
