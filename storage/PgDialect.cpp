#include "PgDialect.h"

#include "SqlConnection.h"

namespace storage {

void PgDialect::enterNamespace(SqlConnection &connection, const QString &nameSpace) const
{
    // Only the schema: the tables of another namespace (or of "public") can
    // never be reached by mistake. The schema need not exist yet; the first
    // schema step creates it.
    connection.keepSessionSetting("SET search_path TO " + connection.quoteIdentifier(nameSpace));
}

void PgDialect::beginSchemaChange(SqlConnection &connection, const QString &nameSpace) const
{
    // A lock on the namespace's name for the rest of the transaction: two
    // programs creating one schema at once would otherwise collide inside the
    // catalogue even with IF NOT EXISTS. Only schema steps take it.
    auto lock = connection.prepare(sql("SELECT pg_advisory_xact_lock(1347183688, hashtext(?))"));
    lock->bind(1, nameSpace);
    lock->run();
    connection.execute("CREATE SCHEMA IF NOT EXISTS " + connection.quoteIdentifier(nameSpace));
}

void PgDialect::lockAgainstWriters(SqlConnection &connection) const
{
    // EXCLUSIVE conflicts with the ROW EXCLUSIVE lock that every INSERT,
    // UPDATE and DELETE takes, and not with the reads' ACCESS SHARE. The
    // tables in the order every writer reaches them (a counterparty before its
    // accounts), so that no writer waits in a circle with this one.
    connection.execute("LOCK TABLE counterparty, counterparty_account, payment_order, institution IN EXCLUSIVE MODE");
}

std::string PgDialect::tableCountQuery() const
{
    // current_schema() is the namespace once it exists, NULL before.
    return sql("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = ?");
}

const char *PgDialect::byteOrderCollation() const { return "\"C\""; }

std::string PgDialect::placeholder(int n) const { return '$' + std::to_string(n); }

} // namespace storage
