/*
 * Keeps payment orders, their events, counterparties, banks and budget accounts in an SQL database
 * through one connection and a dialect that adapts the SQL. A method takes its prepared statement
 * from statement(), binds values by position and reads columns by position, so the code here must
 * match the query texts. Changes go through write(), which opens a transaction or joins the one
 * already open and repeats the work after a transient conflict. The next... methods walk lists
 * through m_readAhead, which fetches rows in batches and is dropped around every writing
 * transaction. Texts are mostly checked before the transaction starts, so a refused value leaves
 * the database untouched. upgrade() brings the schema to the version the queries need.
 */
#include "Storage.h"

#include "Dialect.h"
#include "Queries.h"
#include "Schema.h"
#include "SqlConnection.h"
#include "StoredText.h"
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/KeyOrder.h>
#include <record/OrderEvents.h>
#include <record/PaymentOrderRecord.h>
#include <record/SameOrder.h>

#include <QCoreApplication>

#include <pwd.h>
#include <unistd.h>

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
    // Any text other than PL reads as a payee.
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
    // The check answers with the reason for refusal, and an empty reason means the text is
    // accepted.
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

// A name that a form prints on one line: storable, no control character, not
// longer than the form's boxes are meant for.
void requireName(QStringView field, QStringView name)
{
    requireStorable(field, name);
    if (const QString why = storedtext::badName(name, record::PayerSigners::maxNameLength); !why.isEmpty())
        refuseField(field, why);
}

// The table of events keeps these names only.
void requireEvent(const QString &event)
{
    if (!record::history::isEvent(event))
        refuseField(u"подія", QCoreApplication::translate("server", "не saved, deleted, printed чи exported"));
}

QString systemUserName()
{
    // The account the program runs as; the environment only where the
    // password database does not know it.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // LOGNAME is used when USER is not set at all; a USER that is set but empty gives an empty
    // name.
    return qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
}

// A write that lost a conflict with another workstation's is run again.
constexpr int writeAttempts = 5;

} // namespace

namespace {

// The key by which sameOrder() finds an order that repeats another: payee code, payee account, sum
// and purpose. The payer's code and the order's number are not part of it. bindOrder() and
// fillSameKeys() both take it from here, so rows written now and rows filled during an upgrade
// compare equal.
QString sameKey(const PaymentOrder &o)
{
    const record::PayeePart payee = record::PayeePart::read(o.payeePart);
    return record::sameorder::key(payee.code, payee.account, record::PayerPart::read(o.payerPart).sum,
                                  record::PurposePart::read(o.purposePart));
}

// The query must give its first five columns in the order of PaymentOrder's fields, as they are
// taken by position.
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
    // A name the database cannot keep does not fail here; it is refused when an event is written.
    setWorkstationUser(systemUserName());
    m_dialect->enterNamespace(*m_connection, nameSpace);
}

Storage::~Storage()
{
    // Statements go before the connection they belong to.
    m_statements.clear();
}

// Prepares a query on first use and keeps it in the slot of its number. Every call for one Query
// gives the same object, so two uses of it must not overlap; that is why callers close a
// StatementUse in an inner block before going on. If prepare throws, the slot stays empty and the
// next call tries again.
SqlStatement &Storage::statement(Query query)
{
    auto &slot = m_statements[std::size_t(query)];
    if (!slot)
        slot = m_connection->prepare(queryText(query, *m_dialect));
    return *slot;
}

// Runs work in a transaction of its own, or as part of the one already open. Since work may run up
// to five times, it must set its results afresh on each run, as removeOrder() does with its flag,
// and must not add to something left from an earlier attempt.
void Storage::write(const std::function<void()> &work)
{
    // Inside an open transaction a conflict is not retried here: the error goes out through the
    // caller's transaction, which has to be repeated as a whole.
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
            // Attempts 1 to 4 are followed by another at once, without a pause; the fifth passes
            // the error to the caller. Other exceptions leave on the first attempt.
            if (attempt == writeAttempts)
                throw;
        }
    }
}

void Storage::transaction(const std::function<void()> &work) { runTransaction(work, false); }

void Storage::readTransaction(const std::function<void()> &work) { runTransaction(work, true); }

void Storage::runTransaction(const std::function<void()> &work, bool readOnly)
{
    // Work that may run inside another transaction should use write(), which joins it; calling
    // transaction() or readTransaction() there ends in this error.
    if (m_transactionDepth > 0)
        throw std::logic_error("nested storage transaction");
    // Rows fetched ahead before the transaction could be out of date inside it, so the walks start
    // again from the database.
    if (!readOnly)
        m_readAhead.drop();
    ++m_transactionDepth;
    try {
        inTransaction(*m_connection, work, readOnly);
    } catch (...) {
        --m_transactionDepth;
        // Rows fetched ahead during the work may show changes that were not kept, so they go too.
        if (!readOnly)
            m_readAhead.drop();
        throw;
    }
    --m_transactionDepth;
    // The same after success: a walk continued later must not serve rows fetched before the work's
    // last change.
    if (!readOnly)
        m_readAhead.drop();
}

int Storage::latestSchemaVersion() { return schema::latestVersion(); }

// Gives 0 both for a database without the version table and for an empty version table. The table
// is looked for first, because a query on a table that does not exist cannot be prepared.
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

// Raises the schema one version per transaction until it reaches target. From version 3 to target
// 5, the first pass applies step 4, the second step 5, and the third finds 5 and stops. It uses
// transaction(), not write(), so a transient conflict is passed to the caller.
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
    // Must come before the comparison with target: a schema newer than this program also satisfies
    // current >= target and would be accepted without a word.
    refuseNewer(current);
    if (current >= target)
        return;
    for (;;) {
        // The return inside the lambda leaves just the lambda and lets its transaction finish;
        // this flag is what ends the loop.
        bool done = false;
        transaction([&] {
            // Read again inside the step's transaction, after the dialect has
            // made other programs upgrading the same namespace wait, so that
            // no step is applied twice.
            m_dialect->beginSchemaChange(*m_connection, m_nameSpace);
            // Created before schemaVersion() is asked again, so that the version row can be
            // written below even in a new namespace.
            m_connection->execute(m_dialect->sql(schema::createVersionTable));
            const int version = schemaVersion();
            refuseNewer(version);
            if (version >= target) {
                done = true;
                return;
            }
            m_connection->execute(m_dialect->sql(schema::step(version + 1)));
            // Filled after the step's SQL has run and before the new version is recorded, in the
            // same transaction, so existing orders get their values together with the step.
            if (version + 1 == schema::sameOrderKeyVersion())
                fillSameKeys();
            if (version + 1 == schema::partyCodesVersion())
                fillPartyCodes();
            {
                // The old row is deleted before the new one is inserted, so the table holds one
                // version, the one schemaVersion() reads.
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

void Storage::setReadAhead(bool on, ReadAhead::BatchSizes sizes) { m_readAhead.setOn(on, sizes); }

Clock &Storage::clock() { return m_clock; }

void Storage::setWorkstationUser(const QString &user)
{
    m_user = user;
    // Reset first, so that a name that cannot be stored does not leave the previous user's bytes
    // behind for bindUser().
    m_userBytes.reset();
    if (storedtext::unstorable(user).isEmpty())
        m_userBytes = user.toStdString();
}

// One step of a walk: pass the code returned last as after to get the next one. An empty string
// means the end. The text is moved out of the row, so a row is good for one reading.
QString Storage::nextCode(CounterpartyKind kind, const QString &after)
{
    QString *row = m_readAhead.next(NextCodes, {kindValue(kind)}, after);
    return row ? std::move(row[0]) : QStringLiteral("");
}

// The kind is not selected but taken from the argument; the five columns are the remaining fields.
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
    QString *row = m_readAhead.next(NextAccounts, {kindValue(kind), code}, after);
    return row ? std::move(row[0]) : QStringLiteral("");
}

// Stores the counterparty and, if it has one, its account in the list of accounts, both in one
// transaction. The insertAccount() call inside reaches write() again, which joins the open
// transaction.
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
    // Checked here as well as in storeCounterparty(), since this method can be called on its own.
    requireKey(u"код", a.code);
    requireKey(u"рахунок", a.account);
    write([&] {
        StatementUse q(statement(InsertAccount));
        q->bind(1, std::string(kindText(a.kind)));
        q->bind(2, a.code);
        q->bind(3, a.account);
        // The sort key is stored beside the account itself, so the database can order rows by it
        // without knowing the program's rules of order.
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

// An account can stand both in the list of accounts and in the counterparty's own record. It is
// deleted from the first and cleared in the second, and a change in either one makes the result
// true.
bool Storage::removeAccount(CounterpartyKind kind, const QString &code, const QString &account)
{
    bool removed = false;
    write([&] {
        {
            StatementUse q(statement(DeleteAccount));
            q->bind(1, std::string(kindText(kind)));
            q->bind(2, code);
            q->bind(3, account);
            q->run();
            removed = q->rowsChanged() > 0;
        }
        StatementUse q(statement(ClearRecordAccount));
        q->bind(1, std::string(kindText(kind)));
        q->bind(2, code);
        q->bind(3, account);
        q->run();
        // The second statement has already run at this point; the or merely combines the two
        // results.
        removed = removed || q->rowsChanged() > 0;
    });
    return removed;
}

std::vector<YearCount> Storage::ordersNaming(CounterpartyKind kind, const QString &code)
{
    std::vector<YearCount> years;
    // An empty code names nobody, so the database is not asked.
    if (code.isEmpty())
        return years;
    // Payer and payee codes are stored in separate columns, hence a query for each kind.
    StatementUse q(statement(kind == CounterpartyKind::Payer ? PayerOrderYears : PayeeOrderYears));
    q->bind(1, code);
    while (q->next())
        years.push_back(YearCount{q->text(0), int(q->integer(1))});
    return years;
}

std::optional<PayerSigners> Storage::payerSigners(const QString &code)
{
    StatementUse q(statement(SelectPayerSigners));
    q->bind(1, std::string(kindText(CounterpartyKind::Payer)));
    q->bind(2, code);
    if (!q->next())
        return std::nullopt;
    return PayerSigners{q->text(0), q->text(1), q->text(2)};
}

// Returns false, and writes nothing, when no payer has this code. Storing two empty names deletes
// the row, and this still returns true because the payer exists.
bool Storage::storePayerSigners(const PayerSigners &s)
{
    requireKey(u"код", s.code);
    requireName(u"керівник", s.head);
    requireName(u"головний бухгалтер", s.chiefAccountant);
    const std::string kind = kindText(CounterpartyKind::Payer);
    bool stored = false;
    write([&] {
        {
            // Looked up inside the transaction that writes the signers, so a retry after a
            // conflict looks again.
            StatementUse q(statement(SelectCounterparty));
            q->bind(1, kind);
            q->bind(2, s.code);
            stored = q->next();
        }
        if (!stored)
            return;
        if (s.head.isEmpty() && s.chiefAccountant.isEmpty()) {
            StatementUse q(statement(DeletePayerSigners));
            q->bind(1, kind);
            q->bind(2, s.code);
            q->run();
            return;
        }
        StatementUse q(statement(UpsertPayerSigners));
        q->bind(1, kind);
        q->bind(2, s.code);
        q->bind(3, s.head);
        q->bind(4, s.chiefAccountant);
        q->run();
    });
    return stored;
}

QString Storage::nextYear(const QString &after)
{
    QString *row = m_readAhead.next(NextYears, {}, after);
    return row ? std::move(row[0]) : QStringLiteral("");
}

QString Storage::nextNumber(const QString &year, const QString &after)
{
    QString *row = m_readAhead.next(NextNumbers, {year}, after);
    return row ? std::move(row[0]) : QStringLiteral("");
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

// The row holds the number and the three parts; the year is the same throughout the walk and comes
// from the argument. To go on, pass the number of the order returned last.
std::optional<PaymentOrder> Storage::nextOrder(const QString &year, const QString &afterNumber)
{
    QString *row = m_readAhead.next(NextOrders, {year}, afterNumber);
    if (!row)
        return std::nullopt;
    return PaymentOrder{year, std::move(row[0]), std::move(row[1]), std::move(row[2]), std::move(row[3])};
}

std::optional<OrderPayer> Storage::nextOrderPayer(QStringView year, QStringView afterNumber)
{
    QString *row = m_readAhead.next(NextOrderPayers, {year}, afterNumber);
    if (!row)
        return std::nullopt;
    return OrderPayer{std::move(row[0]), std::move(row[1])};
}

// Checks an order and binds positions 1 to 11, which UpsertOrder and SaveOrder share; SaveOrder's
// own values start at 12. The sort keys, purpose flag, repeat key and party codes are worked out
// from the order at every save, so they follow its text. The returned bytes let insertEvent() bind
// the same key without converting it again.
Storage::KeyBytes Storage::bindOrder(SqlStatement &q, const PaymentOrder &o)
{
    requireKey(u"рік", o.year);
    requireKey(u"номер", o.number);
    requireStorable(u"дані платника", o.payerPart);
    requireStorable(u"дані одержувача", o.payeePart);
    requireStorable(u"призначення платежу", o.purposePart);
    KeyBytes key{o.year.toStdString(), o.number.toStdString()};
    q.bind(1, key.year);
    q.bind(2, key.number);
    q.bind(3, sortKey(o.year));
    q.bind(4, sortKey(o.number));
    q.bind(5, o.payerPart);
    q.bind(6, o.payeePart);
    q.bind(7, o.purposePart);
    // Holds 1 for an order with a purpose and 0 for one whose purpose part is blank.
    q.bind(8, qint64(hasPurpose(o.purposePart) ? 1 : 0));
    q.bind(9, sameKey(o));
    q.bind(10, record::PayerPart::read(o.payerPart).code);
    q.bind(11, record::PayeePart::read(o.payeePart).code);
    return key;
}

Storage::KeyBytes Storage::upsertOrder(const PaymentOrder &o)
{
    StatementUse q(statement(UpsertOrder));
    KeyBytes key = bindOrder(*q, o);
    q->run();
    return key;
}

void Storage::bindUser(SqlStatement &q, int position)
{
    // Uses the bytes converted in setWorkstationUser(), which saves a check and a conversion per
    // event.
    if (m_userBytes)
        q.bind(position, *m_userBytes);
    else
        q.bind(position, m_user); // refused, saying why
}

// Adds an event at the current time for the workstation's user. It opens no transaction, so it
// must be called inside write() to be kept or lost together with the change it records.
void Storage::insertEvent(const KeyBytes &key, const char *event)
{
    StatementUse q(statement(InsertOrderEvent));
    q->bind(1, key.year);
    q->bind(2, key.number);
    q->bind(3, m_clock.nowText().toStdString()); // ASCII
    bindUser(*q, 4);
    q->bind(5, std::string(event));
    q->run();
}

// Saves an order and its "saved" event in one transaction, so neither is stored without the other.
void Storage::storeOrder(const PaymentOrder &o)
{
    write([&] {
        // Without writes inside WITH, the two rows take two statements; upsertOrder() runs first
        // and hands its key to insertEvent().
        if (!m_dialect->writesInWith()) {
            insertEvent(upsertOrder(o), "saved");
            return;
        }
        // On a server, one round trip for both rows.
        StatementUse q(statement(SaveOrder));
        bindOrder(*q, o);
        q->bind(12, m_clock.nowText().toStdString()); // ASCII
        bindUser(*q, 13);
        q->run();
    });
}

// Writes the order as storeOrder() does but adds no event; past events come back through
// restoreOrderEvent() with their own times and users.
void Storage::restoreOrder(const PaymentOrder &o)
{
    write([&] { upsertOrder(o); });
}

// Computes the repeat key for orders stored before the column was filled. It runs inside the
// transaction of upgrade().
void Storage::fillSameKeys()
{
    std::vector<PaymentOrder> orders;
    {
        // All orders are read into memory before the first update, so no row changes under a read
        // still in progress.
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

// Fills the payer and payee codes that bindOrder() binds at positions 10 and 11, reading them from
// the stored parts in the same way, so ordersNaming() also counts older orders.
void Storage::fillPartyCodes()
{
    std::vector<PaymentOrder> orders;
    {
        StatementUse q(statement(AllOrderKeys));
        while (q->next())
            orders.push_back(orderFrom(*q));
    }
    for (const PaymentOrder &o : orders) {
        StatementUse q(statement(UpdatePartyCodes));
        q->bind(1, record::PayerPart::read(o.payerPart).code);
        q->bind(2, record::PayeePart::read(o.payeePart).code);
        q->bind(3, o.year);
        q->bind(4, o.number);
        q->run();
    }
}

// Looks within one year for another order with the same key. Pass the order's own number as
// exceptNumber, or a stored order would find itself.
std::optional<OrderPayer> Storage::sameOrder(const QString &year, const QString &key, const QString &exceptNumber)
{
    // An empty key stands for nothing to compare, so it matches no order.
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
        // The event is written if a row was really deleted: removing the same order twice leaves
        // one "deleted" event, and the second call returns false.
        if (removed)
            insertEvent({year.toStdString(), number.toStdString()}, "deleted");
    });
    return removed;
}

void Storage::recordOrderEvents(const QString &year, const QStringList &numbers, const QString &event,
                                const QString &how, const QString &file)
{
    requireEvent(event);
    requireStorable(u"спосіб", how);
    requireStorable(u"файл", file);
    write([&] {
        // Taken once per attempt, so all the orders of one printing or export carry the same time.
        const QString at = m_clock.nowText();
        for (const QString &number : numbers) {
            StatementUse q(statement(InsertStoredOrderEvent));
            q->bind(1, at);
            bindUser(*q, 2);
            q->bind(3, event);
            q->bind(4, how);
            q->bind(5, file);
            q->bind(6, year);
            q->bind(7, number);
            q->run();
        }
    });
}

// Reads the remaining rows of a query whose values the caller has already bound. The three queries
// that use it must give the same eight columns in the same order.
std::vector<OrderEvent> Storage::events(SqlStatement &q)
{
    std::vector<OrderEvent> result;
    while (q.next())
        result.push_back(
            OrderEvent{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7)});
    return result;
}

std::vector<OrderEvent> Storage::orderEvents(const QString &year, const QString &number)
{
    StatementUse q(statement(SelectOrderEvents));
    q->bind(1, year);
    q->bind(2, number);
    return events(*q);
}

std::vector<OrderEvent> Storage::yearEvents(const QString &year)
{
    StatementUse q(statement(SelectYearEvents));
    q->bind(1, year);
    return events(*q);
}

std::vector<OrderEvent> Storage::allOrderEvents()
{
    StatementUse q(statement(AllOrderEvents));
    return events(*q);
}

// Writes an event with the time, user and role it already has, instead of taking them from the
// clock and this workstation.
void Storage::restoreOrderEvent(const OrderEvent &e)
{
    requireKey(u"рік", e.year);
    requireKey(u"номер", e.number);
    requireEvent(e.event);
    write([&] {
        StatementUse q(statement(RestoreOrderEvent));
        q->bind(1, e.year);
        q->bind(2, e.number);
        q->bind(3, e.at);
        q->bind(4, e.user);
        q->bind(5, e.role);
        q->bind(6, e.event);
        q->bind(7, e.how);
        q->bind(8, e.file);
        q->run();
    });
}

std::optional<OrderState> Storage::nextOrderState(const QString &year, const QString &afterNumber)
{
    QString *row = m_readAhead.next(NextOrderStates, {year}, afterNumber);
    if (!row)
        return std::nullopt;
    return OrderState{std::move(row[0]), std::move(row[1]), std::move(row[2])};
}

int Storage::historySize(const QString &year)
{
    StatementUse q(statement(HistorySize));
    q->bind(1, year);
    return q->next() ? int(q->integer(0)) : 0;
}

// Compares by the sort key, not by the number's text, so the count follows the order in which the
// list is walked.
int Storage::historyEntriesBefore(const QString &year, const QString &number)
{
    StatementUse q(statement(HistoryBefore));
    q->bind(1, year);
    q->bind(2, sortKey(number));
    return q->next() ? int(q->integer(0)) : 0;
}

// Jumps to a place in the year's history, counted from 0, and reads a batch from there. The first
// row is returned at once; the rest wait in m_readAhead for historyEntryAfter(), called with the
// number of this entry.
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
    // The same size is the query's row limit and the size given to the walk, so both agree on what
    // a full batch is.
    QString *row = m_readAhead.start(HistoryAfter, *q, {year}, size);
    if (!row)
        return std::nullopt;
    return PurposeEntry{std::move(row[0]), std::move(row[1])};
}

std::optional<PurposeEntry> Storage::historyEntryAfter(const QString &year, const QString &number)
{
    QString *row = m_readAhead.next(HistoryAfter, {year}, number);
    if (!row)
        return std::nullopt;
    return PurposeEntry{std::move(row[0]), std::move(row[1])};
}

// An institution that was never stored gives an empty string, not an error.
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
        // The key is the constant 1, so each store replaces the one row instead of adding another.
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

BankList Storage::bankList()
{
    StatementUse q(statement(SelectBankList));
    if (!q->next())
        return {};
    return BankList{int(q->integer(0)), q->text(1)};
}

// Replaces the whole list of banks in one transaction. An empty vector still deletes the old banks
// and records the time of the import.
void Storage::replaceBanks(const std::vector<Bank> &banks, const QString &imported)
{
    // Every bank is checked before the old list is deleted, so one bad row refuses the whole
    // import.
    requireStorable(u"час імпорту", imported);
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
        {
            StatementUse q(statement(DeleteBankList));
            q->run();
        }
        StatementUse q(statement(InsertBankList));
        q->bind(1, imported);
        q->run();
    });
}

std::optional<BudgetAccount> Storage::budgetAccount(const QString &year, const QString &account)
{
    StatementUse q(statement(SelectBudgetAccount));
    q->bind(1, year);
    q->bind(2, account);
    if (!q->next())
        return std::nullopt;
    return BudgetAccount{q->text(0), q->text(1), q->text(2), q->text(3), q->text(4)};
}

std::optional<BudgetList> Storage::budgetList(const QString &year)
{
    StatementUse q(statement(SelectBudgetList));
    q->bind(1, year);
    if (!q->next())
        return std::nullopt;
    // The columns come in the reverse order of the fields: the text is column 0 and the number
    // column 1.
    return BudgetList{int(q->integer(1)), q->text(0)};
}

QString Storage::nextBudgetYear(const QString &after)
{
    QString *row = m_readAhead.next(NextBudgetYears, {}, after);
    return row ? std::move(row[0]) : QStringLiteral("");
}

// Replaces the accounts of one year and leaves other years alone. The list's own row is written
// even when accounts is empty, so budgetList() can tell a year imported empty from one never
// imported.
void Storage::replaceBudgetAccounts(const QString &year, const std::vector<BudgetAccount> &accounts,
                                    const QString &imported)
{
    requireKey(u"рік", year);
    requireStorable(u"час імпорту", imported);
    for (const BudgetAccount &a : accounts) {
        requireKey(u"рахунок", a.account);
        requireStorable(u"код отримувача", a.payeeCode);
        requireStorable(u"назва отримувача", a.payeeName);
        requireStorable(u"код класифікації доходів", a.classification);
        requireStorable(u"назва класифікації доходів", a.classificationName);
    }
    write([&] {
        {
            StatementUse q(statement(DeleteBudgetAccounts));
            q->bind(1, year);
            q->run();
        }
        for (const BudgetAccount &a : accounts) {
            StatementUse q(statement(InsertBudgetAccount));
            q->bind(1, year);
            q->bind(2, a.account);
            q->bind(3, a.payeeCode);
            q->bind(4, a.payeeName);
            q->bind(5, a.classification);
            q->bind(6, a.classificationName);
            q->run();
        }
        StatementUse q(statement(UpsertBudgetList));
        q->bind(1, year);
        // The year's sort key is stored beside it, as with orders and accounts.
        q->bind(2, sortKey(year));
        q->bind(3, imported);
        q->run();
    });
}

bool Storage::isEmpty()
{
    StatementUse q(statement(AnyRecord));
    // The query gives a row if there is any record, so no row means empty.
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

std::vector<PayerSigners> Storage::allPayerSigners()
{
    std::vector<PayerSigners> result;
    StatementUse q(statement(AllPayerSigners));
    while (q->next())
        result.push_back(PayerSigners{q->text(0), q->text(1), q->text(2)});
    return result;
}

// Runs its deletions in one transaction, so a failure partway does not leave half the data.
// Signers are deleted before the counterparties they refer to. No statement for banks or budget
// accounts is run here.
void Storage::removeEverything()
{
    write([&] {
        for (Query query : {DeleteAllOrders, DeleteAllOrderEvents, DeleteAllPayerSigners, DeleteAllCounterparties,
                            DeleteInstitution}) {
            StatementUse q(statement(query));
            q->run();
        }
    });
}

// Asks the dialect to hold off other writers. It must be called inside transaction() or
// readTransaction(), and fails with a logic_error elsewhere.
void Storage::lockAgainstWriters()
{
    if (m_transactionDepth == 0)
        throw std::logic_error("lockAgainstWriters outside a transaction");
    m_dialect->lockAgainstWriters(*m_connection);
}

QString Storage::databaseName() const { return m_connection->name(); }
QString Storage::engineVersion() const { return m_connection->engineVersion(); }

// A part made up of separators and white space alone counts as having no purpose; a single other
// character is enough for true. bindOrder() stores the answer with the order.
bool Storage::hasPurpose(const QString &purposePart)
{
    for (const QChar c : purposePart) {
        if (c != record::separator && !c.isSpace())
            return true;
    }
    return false;
}

} // namespace storage
