#pragma once

#include <QString>

#include <initializer_list>
#include <memory>
#include <string>

namespace storage {

class SqlConnection;

// The few places where the SQL of one engine differs from another's. Storage
// writes its SQL once, with '?' placeholders, the marker BYTE_ORDER where a
// text column must compare byte by byte, AUTO_ID for a whole-number primary key
// that a new row takes the next of, AUTO_NUMBER for such a number that needs no
// index of its own, and DB_ROLE for the database role the session works as;
// sql() turns such a text into the engine's own form. Only fixed texts of this
// program pass through here: no value ever does (values are bound).
class Dialect {
public:
    virtual ~Dialect() = default;

    // The statement text in the engine's form.
    std::string sql(const char *text) const;

    // "INSERT ... ON CONFLICT (keys) DO UPDATE SET ..." for a row identified
    // by the key columns; the values are bound in the order of `columns`.
    std::string upsert(const char *table, std::initializer_list<const char *> columns,
                       std::initializer_list<const char *> keys) const;
    // upsert()'s text as written for sql(), for a statement that holds it.
    static std::string upsertText(const char *table, std::initializer_list<const char *> columns,
                                  std::initializer_list<const char *> keys);

    // Whether a WITH may hold an INSERT, UPDATE or DELETE whose RETURNING rows
    // the main statement writes on: a write into two tables is then one
    // statement, and on a server one round trip instead of two.
    virtual bool writesInWith() const = 0;

    // Makes the connection work inside the namespace (an SQLite file is a
    // namespace by itself; a PostgreSQL schema has to be chosen, on every
    // session). The namespace has been checked to be a plain identifier.
    virtual void enterNamespace(SqlConnection &connection, const QString &nameSpace) const = 0;

    // Runs first in the transaction of every schema step: makes programs that
    // upgrade the same namespace at once wait for each other (so that no step
    // is applied twice), and creates the namespace where it is a thing of its own.
    virtual void beginSchemaChange(SqlConnection &connection, const QString &nameSpace) const = 0;

    // Inside a write transaction: makes every other writer of the namespace
    // wait until the transaction ends (readers go on), and this transaction
    // wait for writers already under way. For work that first looks at the
    // whole namespace and then writes on what it saw (load, demo).
    virtual void lockAgainstWriters(SqlConnection &connection) const = 0;

    // A query with one value, a table's name, that answers with the number of
    // tables of that name in the namespace (0 or 1).
    virtual std::string tableCountQuery() const = 0;

protected:
    // The collation under which text compares byte by byte, i.e. in code-point
    // order for UTF-8 (SQLite: BINARY; PostgreSQL: "C").
    virtual const char *byteOrderCollation() const = 0;
    // A column definition: a whole-number primary key that rises with each row inserted.
    virtual const char *autoIdColumn() const = 0;
    // The same number for rows found through another index: a key only where
    // that costs no index of its own (SQLite's rowid).
    virtual const char *autoNumberColumn() const = 0;
    // An expression for the session's database role ('' where there are none).
    virtual const char *roleExpression() const = 0;
    // The n-th placeholder (from 1): "?" for SQLite, "$n" for PostgreSQL.
    virtual std::string placeholder(int n) const = 0;
};

class SqliteDialect final : public Dialect {
public:
    void enterNamespace(SqlConnection &connection, const QString &nameSpace) const override;
    void beginSchemaChange(SqlConnection &connection, const QString &nameSpace) const override;
    void lockAgainstWriters(SqlConnection &connection) const override;
    std::string tableCountQuery() const override;
    bool writesInWith() const override;

protected:
    const char *byteOrderCollation() const override;
    const char *autoIdColumn() const override;
    const char *autoNumberColumn() const override;
    const char *roleExpression() const override;
    std::string placeholder(int n) const override;
};

} // namespace storage
