#include "Dialect.h"

#include <cstring>

namespace storage {

std::string Dialect::sql(const char *text) const
{
    static constexpr const char marker[] = "BYTE_ORDER";
    static constexpr const char autoId[] = "AUTO_ID";
    static constexpr const char autoNumber[] = "AUTO_NUMBER";
    static constexpr const char role[] = "DB_ROLE";
    std::string result;
    int placeholders = 0;
    bool quoted = false;
    for (const char *p = text; *p; ++p) {
        if (*p == '\'')
            quoted = !quoted;
        if (!quoted && *p == '?') {
            result += placeholder(++placeholders);
        } else if (!quoted && std::strncmp(p, marker, sizeof marker - 1) == 0) {
            result += "COLLATE ";
            result += byteOrderCollation();
            p += sizeof marker - 2;
        } else if (!quoted && std::strncmp(p, autoId, sizeof autoId - 1) == 0) {
            result += autoIdColumn();
            p += sizeof autoId - 2;
        } else if (!quoted && std::strncmp(p, autoNumber, sizeof autoNumber - 1) == 0) {
            result += autoNumberColumn();
            p += sizeof autoNumber - 2;
        } else if (!quoted && std::strncmp(p, role, sizeof role - 1) == 0) {
            result += roleExpression();
            p += sizeof role - 2;
        } else {
            result += *p;
        }
    }
    return result;
}

std::string Dialect::upsert(const char *table, std::initializer_list<const char *> columns,
                            std::initializer_list<const char *> keys) const
{
    return sql(upsertText(table, columns, keys).c_str());
}

std::string Dialect::upsertText(const char *table, std::initializer_list<const char *> columns,
                                std::initializer_list<const char *> keys)
{
    std::string names;
    std::string values;
    std::string updates;
    for (const char *column : columns) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += column;
        values += '?';
        bool isKey = false;
        for (const char *key : keys)
            isKey = isKey || std::strcmp(key, column) == 0;
        if (!isKey) {
            if (!updates.empty())
                updates += ", ";
            updates += std::string(column) + " = excluded." + column;
        }
    }
    std::string conflict;
    for (const char *key : keys)
        conflict += (conflict.empty() ? "" : ", ") + std::string(key);
    return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + values + ") ON CONFLICT (" + conflict
           + ") DO " + (updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates);
}

void SqliteDialect::enterNamespace(SqlConnection &, const QString &) const
{
    // The namespace names the database file, which is already open.
}

void SqliteDialect::beginSchemaChange(SqlConnection &, const QString &) const
{
    // BEGIN IMMEDIATE has already made every other writer wait.
}

void SqliteDialect::lockAgainstWriters(SqlConnection &) const
{
    // BEGIN IMMEDIATE has taken the database's one write lock already.
}

// SQLite's WITH holds a SELECT only.
bool SqliteDialect::writesInWith() const { return false; }

std::string SqliteDialect::tableCountQuery() const
{
    return sql("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
}

const char *SqliteDialect::byteOrderCollation() const { return "BINARY"; }

// The rowid: a new row takes one more than the largest.
const char *SqliteDialect::autoIdColumn() const { return "INTEGER PRIMARY KEY"; }

// The rowid too: it is the table's own order, which costs no index.
const char *SqliteDialect::autoNumberColumn() const { return "INTEGER PRIMARY KEY"; }

// A file has no roles: the workstation's user is all there is.
const char *SqliteDialect::roleExpression() const { return "''"; }

std::string SqliteDialect::placeholder(int) const { return "?"; }

} // namespace storage
