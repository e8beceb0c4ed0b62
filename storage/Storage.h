#pragma once

#include "Clock.h"
#include "ReadAhead.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace storage {

class Dialect;
class SqlConnection;
class SqlStatement;
enum Query : int;

// The two directories of counterparties share one table, told apart by kind.
enum class CounterpartyKind { Payer, Payee };

struct Counterparty {
    CounterpartyKind kind = CounterpartyKind::Payer;
    QString code;
    QString name;
    QString bank;
    QString bankCode;
    QString account; // the account stored with the record last
};

struct CounterpartyAccount {
    CounterpartyKind kind = CounterpartyKind::Payer;
    QString code;
    QString account;
};

struct PaymentOrder {
    QString year;
    QString number;
    QString payerPart;
    QString payeePart;
    QString purposePart;
};

// An order's number and its payer part.
struct OrderPayer {
    QString number;
    QString payerPart;
};

// One bank of the bank directory: a record of the NBU's list of banks, one per
// bank code (МФО). Texts as the list gives them.
struct Bank {
    QString code;      // MFO, 6 digits
    QString headCode;  // GLMFO: the bank's head office
    QString shortName; // SHORTNAME
    QString fullName;  // FULLNAME
    QString type;      // TYP: "0" for a bank's head office
    QString state;     // N_STAN: "Нормальний", "Ліквідація", ...
};

// One entry of a year's purpose history: an order whose purpose is not empty.
struct PurposeEntry {
    QString number;
    QString purposePart;
};

// The records of one namespace, with the operations the routines need. Written
// once, in SQL over SqlConnection and Dialect; the storage has a connection and
// is not one. Every key that is listed is listed in key order (record/KeyOrder.h);
// "after" an empty key means from the first. Every write is one transaction.
// Failures throw std::runtime_error (UTF-8).
class Storage {
public:
    Storage(std::unique_ptr<SqlConnection> connection, std::unique_ptr<Dialect> dialect, const QString &nameSpace);
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    // The schema this program writes; upgrade() brings an older one up to it.
    static int latestSchemaVersion();
    // The stored schema version: 0 for a database without our schema.
    int schemaVersion();
    // Creates or upgrades the schema one step at a time up to the target (the
    // latest unless a test builds an older one), each step in its own
    // transaction. Refuses a database written by a newer program.
    void upgrade(int target = latestSchemaVersion());

    // Read-ahead for walks (ReadAhead.h): off until set on.
    void setReadAhead(bool on);
    // The time the storage and the server that has it go by: the read-ahead
    // batches' lives and today's date.
    Clock &clock();

    // Counterparties.
    QString nextCode(CounterpartyKind kind, const QString &after);
    std::optional<Counterparty> counterparty(CounterpartyKind kind, const QString &code);
    QString nextAccount(CounterpartyKind kind, const QString &code, const QString &after);
    // Replaces name, bank, bank code and the record's account; a non-empty
    // account joins the code's accounts (once).
    void storeCounterparty(const Counterparty &counterparty);
    // Removes the code and its accounts; false when there was no such code.
    bool removeCounterparty(CounterpartyKind kind, const QString &code);

    // Payment orders.
    QString nextYear(const QString &after);
    QString nextNumber(const QString &year, const QString &after);
    std::optional<PaymentOrder> order(const QString &year, const QString &number);
    // The year's next order after the number, with all its parts.
    std::optional<PaymentOrder> nextOrder(const QString &year, const QString &afterNumber);
    // The same order's number and payer part only: what the sums report lists of it.
    std::optional<OrderPayer> nextOrderPayer(QStringView year, QStringView afterNumber);
    // Stores the order under its key, replacing one stored there.
    void storeOrder(const PaymentOrder &order);
    bool removeOrder(const QString &year, const QString &number);
    // The first order of the year, in number order, other than `exceptNumber`
    // whose key of the same payment (record/SameOrder.h) is `key`; none for
    // an empty key. Answered from an index.
    std::optional<OrderPayer> sameOrder(const QString &year, const QString &key, const QString &exceptNumber);

    // The purpose history of a year, in number order.
    int historySize(const QString &year);
    // How many entries come before the place where the number stands (or would stand).
    int historyEntriesBefore(const QString &year, const QString &number);
    // The entry at the index; the entries after it are read ahead for the
    // walk that goes on with historyEntryAfter() from it.
    std::optional<PurposeEntry> historyEntryAt(const QString &year, int index);
    std::optional<PurposeEntry> historyEntryAfter(const QString &year, const QString &number);

    // The institution's record; the empty text before one was stored.
    QString institution();
    void storeInstitution(const QString &record);

    // The bank directory. It is reference data, not the office's records:
    // isEmpty(), the backups and removeEverything() leave it out.
    std::optional<Bank> bank(const QString &code);
    int bankCount();
    // Replaces the whole directory with these banks (codes unique).
    void replaceBanks(const std::vector<Bank> &banks);

    // The whole namespace, for backups and the demonstration office.
    bool isEmpty();
    std::vector<Counterparty> allCounterparties();
    std::vector<CounterpartyAccount> allAccounts();
    std::vector<PaymentOrder> allOrders();
    // Inside a transaction the caller holds (see transaction()).
    void removeEverything();
    // Inside a write transaction the caller holds: every other writer of the
    // namespace waits until it ends, and it waits for those under way; take it
    // before looking at what the namespace holds (isEmpty()) and writing on that.
    void lockAgainstWriters();
    void insertAccount(const CounterpartyAccount &account);
    // Runs the work in one write transaction; the store operations above that
    // are called inside it join it.
    void transaction(const std::function<void()> &work);
    // Runs the work in one read-only transaction whose reads all see the same
    // snapshot, while other connections go on writing.
    void readTransaction(const std::function<void()> &work);

    // The name and version texts of the server.
    QString databaseName() const;
    QString engineVersion() const;

    // Whether a purpose (its three lines joined by ':') holds any text.
    static bool hasPurpose(const QString &purposePart);

private:
    SqlStatement &statement(Query query);
    // Gives every stored order its key of the same payment (inside the schema
    // step that adds the column).
    void fillSameKeys();
    void write(const std::function<void()> &work);
    void runTransaction(const std::function<void()> &work, bool readOnly);

    std::unique_ptr<SqlConnection> m_connection;
    std::unique_ptr<Dialect> m_dialect;
    QString m_nameSpace;
    std::vector<std::unique_ptr<SqlStatement>> m_statements;
    int m_transactionDepth = 0;
    Clock m_clock;
    ReadAhead m_readAhead;
};

} // namespace storage
