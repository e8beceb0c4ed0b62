#pragma once

#include "StoredText.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace storage {

// One prepared SQL statement. Values are bound by position (from 1, '?' in the
// text); columns are read by position (from 0) while next() stands on a row.
// A statement is prepared once and run many times: reset() makes it ready to
// be bound and run again and ends any read it had under way (a statement left
// standing on a row would keep the connection's read snapshot open).
class SqlStatement {
public:
    virtual ~SqlStatement() = default;

    virtual void reset() = 0;
    // Refuses (std::runtime_error) a text that the database would keep as
    // something else (StoredText.h), on every backend alike.
    void bind(int position, const QString &value);
    // Text already in UTF-8 (the sort keys are built as bytes).
    virtual void bind(int position, const std::string &utf8) = 0;
    virtual void bind(int position, qint64 value) = 0;

    // Runs the statement up to its next row: true while it stands on a row,
    // false when it has finished. Throws std::runtime_error on failure.
    virtual bool next() = 0;
    // Runs a statement that returns no rows, to the end.
    void run()
    {
        while (next()) {}
    }

    // A column of the row it stands on, exactly as stored (storedtext::fromUtf8).
    virtual QString text(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // The number of columns of the row it stands on.
    virtual int columnCount() const = 0;
    // Rows changed by the statement that ran last (after it has finished).
    virtual qint64 rowsChanged() const = 0;
};

// A statement of a database server, which works on a request while this
// process does other work: the statement can be sent ahead with the values
// bound now, and its whole answer is at hand once next() has given its first
// row (the embedded database's statements are not such: nobody works
// meanwhile, and their rows come one at a time).
class AheadStatement : public SqlStatement {
public:
    // Sends the statement with the values bound now, to be run while this
    // process does other work; the next run of the statement with the same
    // values takes those rows instead of asking again. True when sent (the
    // connection carries one request at a time). Any other use of the
    // connection first takes the rows in. A statement whose whole answer is
    // at hand may be bound and sent ahead again while the caller still reads
    // that answer.
    virtual bool sendAhead() = 0;
    // Forgets rows sent ahead and not yet taken: they are no longer wanted.
    virtual void dropAhead() = 0;
    // Once next() has given the first row: how many rows the answer has, and
    // a column of any of them.
    virtual int rowsAtHand() const = 0;
    virtual QString textAt(int row, int column) const = 0;
};

inline void SqlStatement::bind(int position, const QString &value)
{
    if (const QString why = storedtext::unstorable(value); !why.isEmpty()) {
        throw std::runtime_error(QCoreApplication::translate("server", "Запит до бази даних не виконано: значення %1.")
                                     .arg(why)
                                     .toStdString());
    }
    bind(position, value.toStdString());
}

// A failure that running the same transaction again may cure: the database
// chose this transaction as the loser of a conflict with another one (a
// serialization failure or a deadlock). Nothing of the transaction was kept.
class TransientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A connection to one database. Statements are prepared once and kept by the
// caller; the SQL texts given here already have the engine's form (the Dialect
// makes them so). Every failure throws std::runtime_error with a UTF-8 text.
// A connection to a database server that was lost is made again by the next
// call that finds it lost outside a transaction.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual std::unique_ptr<SqlStatement> prepare(const std::string &sql) = 0;
    // Runs one or more statements that take no values (schema steps, pragmas).
    virtual void execute(const std::string &sql) = 0;
    // Runs a statement that sets up the session now and again on every
    // reconnection (a server forgets its session settings with the session).
    virtual void keepSessionSetting(const std::string &sql) = 0;
    // An identifier (a schema's name) quoted for the engine, for the few
    // statements whose grammar takes no bound value there.
    virtual std::string quoteIdentifier(const QString &identifier) = 0;

    // A write transaction; reads run in their own implicit transactions.
    virtual void begin() = 0;
    // A read-only transaction in which every read sees the same snapshot of
    // the database, whatever other connections write meanwhile.
    virtual void beginRead() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

    // What the connection reaches: the database file, or host, port and database.
    virtual QString name() const = 0;
    // The storage engine and its version, e.g. "SQLite 3.40.1".
    virtual QString engineVersion() const = 0;
};

// Runs a piece of work inside one transaction (a write transaction unless
// readOnly): committed when the work returns, rolled back when it throws.
template<typename Work>
auto inTransaction(SqlConnection &connection, Work &&work, bool readOnly = false)
{
    if (readOnly)
        connection.beginRead();
    else
        connection.begin();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            connection.commit();
        } else {
            auto result = work();
            connection.commit();
            return result;
        }
    } catch (...) {
        connection.rollback();
        throw;
    }
}

// Resets a statement when the scope that used it ends, whatever way it ends.
class StatementUse {
public:
    explicit StatementUse(SqlStatement &statement)
        : m_statement(statement)
    {}
    ~StatementUse() { m_statement.reset(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

    SqlStatement *operator->() { return &m_statement; }
    SqlStatement &operator*() { return m_statement; }

private:
    SqlStatement &m_statement;
};

} // namespace storage
