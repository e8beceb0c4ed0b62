#pragma once

// The benchmarks' raw side on PostgreSQL: libpq itself on the benchmark's
// schema, with statements prepared on the server as the storage prepares its
// own. Header only; a benchmark that includes it links libpq.

#include <storage/PgConnection.h>
#include <storage/StorageFactory.h>

#include <QString>

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class RawPostgres {
public:
    // Connects to the server the URL names, as the storage does, into the
    // schema. The table is vacuumed and analysed first, as a live office's
    // tables are once autovacuum has been by: the planner knows their size,
    // and an index-only scan needs no visit to the table.
    //
    // A page is marked visible to all only once the commits of its rows are
    // on disk. A server that commits without waiting for the disk (the
    // tests' throwaway cluster) flushes them a fraction of a second later,
    // so the table is vacuumed again until every page is marked (for a few
    // seconds at most: a transaction left open elsewhere on a shared server
    // would keep them unmarked for good).
    RawPostgres(const QString &url, const QString &schema, const char *table)
    {
        const storage::PgAddress address = storage::StorageFactory::postgresAddress(url);
        std::vector<const char *> keywords;
        std::vector<const char *> values;
        for (const auto &[keyword, value] : address.parameters) {
            keywords.push_back(keyword.c_str());
            values.push_back(value.c_str());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        m_conn = PQconnectdbParams(keywords.data(), values.data(), 0);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const std::string message = PQerrorMessage(m_conn);
            PQfinish(m_conn);
            throw std::runtime_error(message);
        }
        const QByteArray name = schema.toUtf8();
        char *quoted = PQescapeIdentifier(m_conn, name.constData(), std::size_t(name.size()));
        const std::string path = std::string("SET search_path TO ") + quoted;
        PQfreemem(quoted);
        PQclear(check(PQexec(m_conn, path.c_str())));
        const std::string vacuum = std::string("VACUUM ANALYZE ") + table;
        for (int attempt = 0; attempt < 50; ++attempt) {
            PQclear(check(PQexec(m_conn, vacuum.c_str())));
            if (everyPageVisibleToAll(table))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::printf("(%s: not every page could be marked visible to all; index-only scans visit the table)\n", table);
    }
    ~RawPostgres() { PQfinish(m_conn); }
    RawPostgres(const RawPostgres &) = delete;
    RawPostgres &operator=(const RawPostgres &) = delete;

    void prepare(const char *name, const std::string &sql)
    {
        PQclear(check(PQprepare(m_conn, name, sql.c_str(), 0, nullptr)));
    }

    // Runs a prepared statement with its values as text; the caller clears the result.
    PGresult *run(const char *name, std::initializer_list<const char *> values)
    {
        return check(PQexecPrepared(m_conn, name, int(values.size()), values.begin(), nullptr, nullptr, 0));
    }

    // The server process that answers this connection.
    long backendPid() const { return PQbackendPID(m_conn); }

    // The server processes of the other connections to this database that
    // call themselves by the name (application_name).
    std::vector<long> otherBackends(const char *applicationName)
    {
        const char *values[] = {applicationName};
        PGresult *result = check(PQexecParams(m_conn,
                                              "SELECT pid FROM pg_stat_activity WHERE datname = current_database()"
                                              " AND pid <> pg_backend_pid() AND application_name = $1",
                                              1, nullptr, values, nullptr, nullptr, 0));
        std::vector<long> pids;
        for (int row = 0; row < PQntuples(result); ++row)
            pids.push_back(std::atol(PQgetvalue(result, row, 0)));
        PQclear(result);
        return pids;
    }

private:
    bool everyPageVisibleToAll(const char *table)
    {
        const char *values[] = {table};
        PGresult *result =
            check(PQexecParams(m_conn, "SELECT relallvisible >= relpages FROM pg_class WHERE oid = to_regclass($1)", 1,
                               nullptr, values, nullptr, nullptr, 0));
        const bool all = PQntuples(result) == 1 && std::strcmp(PQgetvalue(result, 0, 0), "t") == 0;
        PQclear(result);
        return all;
    }

    PGresult *check(PGresult *result)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(message);
        }
        return result;
    }

    PGconn *m_conn = nullptr;
};

} // namespace bench
