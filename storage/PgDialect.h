#pragma once

#include "Dialect.h"

namespace storage {

// PostgreSQL: "$n" placeholders, the "C" collation for byte order, the
// namespace as a schema of its own, chosen through the search path, and
// writes inside a WITH.
class PgDialect final : public Dialect {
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
