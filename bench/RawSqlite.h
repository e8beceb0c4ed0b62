#pragma once

// The benchmarks' raw side on SQLite: the C API itself on the benchmark's
// file, opened read-only and, as the storage opens its own, without SQLite's
// locks for use from several threads (one thread uses it), with statements
// prepared once and kept, as the storage keeps its own. Header only; a
// benchmark that includes it links SQLite.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class RawSqlite {
public:
    explicit RawSqlite(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open the benchmark's SQLite file");
        }
    }
    ~RawSqlite()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    // A statement that lives as long as this connection.
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        m_statements.push_back(statement);
        return statement;
    }

    // Runs `statement` with `value` bound to its first parameter, handing
    // `row` the statement at each row, and resets it for the next run.
    template<typename Row>
    static void each(sqlite3_stmt *statement, const QByteArray &value, Row row)
    {
        sqlite3_bind_text(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        each(statement, row);
    }
    // The same with whatever is bound already.
    template<typename Row>
    static void each(sqlite3_stmt *statement, Row row)
    {
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_reset(statement);
    }

    // A text column of the current row, valid until the next step.
    static std::string_view column(sqlite3_stmt *statement, int i)
    {
        return {reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                std::size_t(sqlite3_column_bytes(statement, i))};
    }
    static QString text(sqlite3_stmt *statement, int i)
    {
        const std::string_view bytes = column(statement, i);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

} // namespace bench
