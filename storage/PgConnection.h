#pragma once

#include "SqlConnection.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace storage {

// Where a PostgreSQL server is and how to log in, as the server URL gave it
// (StorageFactory parses the URL): libpq's connection keywords and values,
// never a password (libpq finds that itself). `shown` names the server in a
// message until libpq has resolved it: host:port/database as parsed.
struct PgAddress {
    std::vector<std::pair<std::string, std::string>> parameters;
    QString shown;
};

// PostgreSQL through libpq directly: statements are prepared on the server
// (PQsendPrepare) and run with their values bound as text (PQsendQueryPrepared).
//
// Session: UTF-8, the settings' time-out as connect_timeout and as
// statement_timeout (a statement that waits longer, for a lock or the server,
// is cancelled), and whatever keepSessionSetting() added (the schema).
// Every call is also timed on this side: it is sent asynchronously and its
// answer waited for on the socket; a server that has not answered a second
// after the time-out (a frozen server, a network that holds packets) is asked
// to cancel, the connection is dropped, and the call fails naming the server
// and the time-out; the next call connects again. A time-out of 0 waits
// without limit, on both sides.
// A lost connection is found by the call that uses it. Inside a transaction
// that call fails (the server has dropped the transaction: nothing of it is
// kept). Outside one, the connection is made again and the statement runs
// once more on it: so the first call after a server restart works, and a
// server still down gives a clear error. Outside a transaction run only reads,
// or writes that may run twice.
//
// A statement may send a request ahead (sendAhead), whose rows the server
// reads while this process works on; the connection carries one request at a
// time, so before anything else is sent the rows on their way are read in and
// kept for that statement. Rows that failed are thrown away: the statement
// asks again when it runs, and that call tells the failure.
//
// Every error names the server as host:port/database and never holds a password.
class PgConnection final : public SqlConnection {
public:
    // Connects at once; throws std::runtime_error when the server cannot be
    // reached or refuses the login. timeoutSeconds <= 0: no time limit.
    PgConnection(PgAddress address, int timeoutSeconds);
    ~PgConnection() override;
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    std::unique_ptr<SqlStatement> prepare(const std::string &sql) override;
    void execute(const std::string &sql) override;
    void keepSessionSetting(const std::string &sql) override;
    std::string quoteIdentifier(const QString &identifier) override;
    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() noexcept override;
    QString name() const override;
    QString engineVersion() const override;

    // Where a password belongs instead of the URL or the settings, for messages.
    static QString passwordHint();

    // The statements' side of the connection (PgConnection.cpp).
    class Statement;

private:
    friend class Statement;
    struct Result;

    void connect();
    void ensureConnected();
    // Sends one request with `send` (a PQsend... call) and reads every result
    // of it: the first error, else the last result; nullptr when it could not
    // be sent (PQerrorMessage says why). Throws when the deadline passes.
    pg_result *exchange(const std::function<int(pg_conn *)> &send);
    // Reads every result of the request sent last, as exchange() does.
    pg_result *awaitResults();
    // The connection carries one request at a time: rows that a statement
    // sent ahead for are read in and kept for it before anything else is sent.
    void collectAhead();
    // The connection is going: the rows on their way are not read.
    void forgetAhead();
    // The server did not answer in time: cancel, drop the connection, throw.
    [[noreturn]] void abandon();
    // Runs a statement whose failure nobody is told of (clean-up).
    void runQuietly(const std::string &sql) noexcept;
    // Runs one piece of work against the server, once more on a new
    // connection when it found the connection lost outside a transaction.
    template<typename Attempt>
    Result run(Attempt &&attempt);
    [[noreturn]] void fail(const Result &result);

    PgAddress m_address;
    int m_timeoutSeconds;
    pg_conn *m_conn = nullptr;
    // Counts the sessions: a statement prepared in an earlier one is prepared again.
    std::uint64_t m_session = 0;
    std::uint64_t m_statementNames = 0;
    bool m_inTransaction = false;
    Statement *m_aheadOwner = nullptr; // whose rows sent ahead for are on their way
    std::vector<std::string> m_sessionSettings;
    QString m_name;
    QString m_serverVersion;
};

} // namespace storage
