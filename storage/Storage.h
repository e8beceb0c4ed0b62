#pragma once

#include "Clock.h"
#include "ReadAhead.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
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

// A payer's own signers of its orders (record/DirectoryRecords.h, PayerSigners).
struct PayerSigners {
    QString code;
    QString head;
    QString chiefAccountant;
};

struct PaymentOrder {
    QString year;
    QString number;
    QString payerPart;
    QString payeePart;
    QString purposePart;
};

// An order's number and its payer part.
// How many of a year's orders.
struct YearCount {
    QString year;
    int count = 0;
};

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

// What the bank directory holds.
struct BankList {
    int count = 0;
    QString imported; // when the list was imported, as the importer wrote it; empty when not known
};

// One revenue account of a year's budget accounts directory. Texts as the
// published list gives them; the account compact (checks::compactIban).
struct BudgetAccount {
    QString account;
    QString payeeCode; // ЄДРПОУ of the payee the account belongs to
    QString payeeName;
    QString classification; // budget classification code of the revenue
    QString classificationName;
};

// What the directory holds for a year.
struct BudgetList {
    int count = 0;
    QString imported; // when the list was imported, as the importer wrote it
};

// One entry of a year's purpose history: an order whose purpose is not empty.
struct PurposeEntry {
    QString number;
    QString purposePart;
};

// Something that happened to an order, as the history keeps it.
struct OrderEvent {
    QString year;
    QString number;
    QString at;    // ISO 8601, local time with its offset, to the second
    QString user;  // the workstation's user (the operating system's user name)
    QString role;  // the database role on a database server; empty in a file
    QString event; // "saved", "deleted", "printed" or "exported"
    QString how;   // printed: "paper", "pdf" or "spreadsheet"; exported: the format ("1c", "csv")
    QString file;  // the file written, where there is one
};

// An order's state for the journal: "new", "printed" (since its last save),
// "exported", or "changed" (saved after its last export); when exported, the
// time of the last export. Exported means into the bank exchange file ("1c"):
// a CSV table goes to a spreadsheet, not to the bank.
struct OrderState {
    QString number;
    QString state;
    QString exportedAt;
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

    // Read-ahead for walks (ReadAhead.h): off until set on, with batches of
    // these sizes.
    void setReadAhead(bool on, ReadAhead::BatchSizes sizes = ReadAhead::inProcess);
    ReadAhead::BatchSizes readAheadSizes() const { return m_readAhead.sizes(); }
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
    // Removes one account of a code; when it is the record's own account, the
    // record keeps none. False when the code kept no such account.
    bool removeAccount(CounterpartyKind kind, const QString &code, const QString &account);
    // How many stored orders name the code as their payer (or payee), year by
    // year in key order; answered from an index.
    std::vector<YearCount> ordersNaming(CounterpartyKind kind, const QString &code);
    // A payer's own signers; nothing when it has none (or there is no such payer).
    std::optional<PayerSigners> payerSigners(const QString &code);
    // Stores the payer's own signers in place of earlier ones; with both names
    // empty it keeps none. False, and nothing stored, when no payer has the
    // code. A name must be one line of at most record::PayerSigners::maxNameLength
    // characters. Deleting the payer deletes its signers in the same statement.
    bool storePayerSigners(const PayerSigners &signers);

    // Payment orders.
    QString nextYear(const QString &after);
    QString nextNumber(const QString &year, const QString &after);
    std::optional<PaymentOrder> order(const QString &year, const QString &number);
    // The year's next order after the number, with all its parts.
    std::optional<PaymentOrder> nextOrder(const QString &year, const QString &afterNumber);
    // The same order's number and payer part only: what the sums report lists of it.
    std::optional<OrderPayer> nextOrderPayer(QStringView year, QStringView afterNumber);
    // Stores the order under its key, replacing one stored there, and records
    // the save in the order's history in the same transaction.
    void storeOrder(const PaymentOrder &order);
    // Removes the order, recording the removal in the same transaction; false
    // (and nothing recorded) when there was no such order.
    bool removeOrder(const QString &year, const QString &number);
    // Stores the order as a backup holds it: its history comes with the backup.
    void restoreOrder(const PaymentOrder &order);

    // The history of orders. Printing and exporting are recorded (all the
    // numbers in one transaction) for the orders stored, and skip the others.
    // An event other than saved, deleted, printed or exported is refused, here
    // and in restoreOrderEvent().
    void recordOrderEvents(const QString &year, const QStringList &numbers, const QString &event, const QString &how,
                           const QString &file);
    // An order's events, or a year's, in the order they were recorded.
    std::vector<OrderEvent> orderEvents(const QString &year, const QString &number);
    std::vector<OrderEvent> yearEvents(const QString &year);
    std::vector<OrderEvent> allOrderEvents();
    // Inside a transaction the caller holds: an event as a backup holds it.
    void restoreOrderEvent(const OrderEvent &event);
    // The year's next order's state after the number (a walk).
    std::optional<OrderState> nextOrderState(const QString &year, const QString &afterNumber);
    // The user events are recorded under: the operating system's user name
    // unless set (a test plays two workstations).
    QString workstationUser() const { return m_user; }
    void setWorkstationUser(const QString &user);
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
    BankList bankList();
    // Replaces the whole directory with these banks (codes unique) in one
    // transaction, and marks it imported at `imported`.
    void replaceBanks(const std::vector<Bank> &banks, const QString &imported);

    // The budget accounts directory, one list a year. Reference data like the
    // bank directory: isEmpty(), the backups and removeEverything() leave it out.
    std::optional<BudgetAccount> budgetAccount(const QString &year, const QString &account);
    // Nothing when no list has been imported for the year (an imported empty
    // list is a list).
    std::optional<BudgetList> budgetList(const QString &year);
    // The next year after the given one that has a list, in key order.
    QString nextBudgetYear(const QString &after);
    // Replaces the year's list with these accounts (unique) in one transaction.
    void replaceBudgetAccounts(const QString &year, const std::vector<BudgetAccount> &accounts,
                               const QString &imported);

    // The whole namespace, for backups and the demonstration office.
    bool isEmpty();
    std::vector<Counterparty> allCounterparties();
    std::vector<CounterpartyAccount> allAccounts();
    std::vector<PaymentOrder> allOrders();
    // In the order of the payers' codes.
    std::vector<PayerSigners> allPayerSigners();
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
    // Gives every stored order its payer's and payee's code (inside the
    // schema step that adds the columns).
    void fillPartyCodes();
    void write(const std::function<void()> &work);
    void runTransaction(const std::function<void()> &work, bool readOnly);
    // An order's year and number as bound: UTF-8, checked once.
    struct KeyBytes {
        std::string year;
        std::string number;
    };
    // Binds the order's columns as UpsertOrder takes them (1 to 11), refusing
    // what a backend cannot keep; gives the key as bound.
    static KeyBytes bindOrder(SqlStatement &query, const PaymentOrder &order);
    KeyBytes upsertOrder(const PaymentOrder &order);
    // Binds the workstation's user (refused, saying why, where a backend
    // cannot keep it).
    void bindUser(SqlStatement &query, int position);
    // Records a save or a removal of the order (InsertOrderEvent).
    void insertEvent(const KeyBytes &key, const char *event);
    std::vector<OrderEvent> events(SqlStatement &query);

    std::unique_ptr<SqlConnection> m_connection;
    std::unique_ptr<Dialect> m_dialect;
    QString m_nameSpace;
    std::vector<std::unique_ptr<SqlStatement>> m_statements;
    int m_transactionDepth = 0;
    Clock m_clock;
    ReadAhead m_readAhead;
    QString m_user;
    std::optional<std::string> m_userBytes; // none where a backend cannot keep the name
};

} // namespace storage
