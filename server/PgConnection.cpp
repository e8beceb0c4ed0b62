/*
 * Runs SQL on a PostgreSQL server through libpq and renews the session when the connection is
 * lost. execute() and the prepared statements both go through run(), which connects if needed,
 * makes the attempt and leaves a failure to fail(), which throws. Outside a transaction a lost
 * connection is replaced and the attempt repeated once; inside one it is an error, because the
 * earlier steps are gone. connect() numbers the sessions, and statements compare that number to
 * know when to prepare again.
 */
#include "PgConnection.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace server {

namespace {

bool succeeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return result && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
}

QString tr(const char *text) { return QCoreApplication::translate("server", text); }

// libpq's texts, on one line (they end with a newline, and some run on over
// indented lines).
QString serverText(const char *text) { return QString::fromUtf8(text ? text : "").simplified(); }

// Notices ("schema already exists, skipping") are of no use to the user and
// would go to standard error otherwise.
void ignoreNotice(void *, const char *) {}

const char hint[] = "Пароль береться з файла ~/.pgpass, файла служб PostgreSQL або змінної PGPASSWORD.";

} // namespace

// The result of one call to the server, freed with it.
struct PgConnection::Result {
    PGresult *result = nullptr;

    explicit Result(PGresult *r)
        : result(r)
    {
    }
    Result(Result &&other) noexcept
        : result(std::exchange(other.result, nullptr))
    {
    }
    Result &operator=(Result &&) = delete;
    ~Result() { PQclear(result); }
};

// A statement prepared on the server when next() first runs it. It uses its connection even in the
// destructor, so the connection must outlive it. Binding alone does not run it again: that takes
// reset().
class PgConnection::Statement final : public SqlStatement {
public:
    Statement(PgConnection &connection, std::string sql)
        : m_connection(connection)
        , m_sql(std::move(sql))
        , m_name("p" + std::to_string(++connection.m_statementNames))
    {
    }

    ~Statement() override
    {
        PQclear(m_result);
        // The prepared statement lives as long as the session unless dropped
        // (prepared statements are no part of a transaction).
        PGconn *conn = m_connection.m_conn;
        // Only the session that prepared the name knows it, so after a reconnect there is nothing
        // to drop.
        if (m_preparedIn == m_connection.m_session && conn && PQstatus(conn) == CONNECTION_OK)
            PQclear(PQexec(conn, ("DEALLOCATE " + m_name).c_str()));
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        // The values stay in place but count as unbound, so a parameter not bound again is sent as
        // NULL instead of its earlier value.
        std::fill(m_bound.begin(), m_bound.end(), false);
    }

    void bind(int position, const QString &value) override { bind(position, value.toStdString()); }

    void bind(int position, const std::string &utf8) override
    {
        if (position < 1)
            throw std::logic_error("parameter positions start at 1");
        // Parameters may be bound in any order: binding 3 first makes room for three, and 1 and 2
        // go out as NULL until bound.
        if (std::size_t(position) > m_values.size()) {
            m_values.resize(std::size_t(position));
            m_bound.resize(std::size_t(position), false);
        }
        m_values[std::size_t(position - 1)] = utf8;
        m_bound[std::size_t(position - 1)] = true;
    }

    void bind(int position, qint64 value) override { bind(position, std::to_string(value)); }

    bool next() override
    {
        // The first call runs the statement, later ones only step on. With two rows m_row goes 0,
        // 1, then 2, which ends the walk.
        if (!m_result) {
            // execute() is passed as the attempt so that run() can repeat it whole, preparing
            // included, in a new session.
            Result result = m_connection.run(m_sql.c_str(), [this] { return execute(); });
            m_result = std::exchange(result.result, nullptr);
            m_row = -1;
            m_rowsChanged = std::atoll(PQcmdTuples(m_result));
        }
        return ++m_row < PQntuples(m_result);
    }

    QString text(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return QStringLiteral("");
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

    // libpq gives an empty string for NULL, which reads as 0 here.
    qint64 integer(int column) const override { return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10); }
    int columnCount() const override { return PQnfields(m_result); }
    qint64 rowsChanged() const override { return m_rowsChanged; }

private:
    // One attempt: prepared first when this session has not seen the statement.
    PGresult *execute()
    {
        PGconn *conn = m_connection.m_conn;
        if (m_preparedIn != m_connection.m_session) {
            PGresult *prepared = PQprepare(conn, m_name.c_str(), m_sql.c_str(), 0, nullptr);
            // A failed preparation is returned like a failed run, so run() judges both the same
            // way. m_preparedIn is left alone, and the next attempt prepares again.
            if (!succeeded(prepared))
                return prepared;
            PQclear(prepared);
            m_preparedIn = m_connection.m_session;
        }
        std::vector<const char *> values(m_values.size(), nullptr);
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (m_bound[i])
                values[i] = m_values[i].c_str();
        }
        // Null formats and a result format of 0 mean text both ways, which text() and integer()
        // rely on.
        return PQexecPrepared(conn, m_name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
    }

    PgConnection &m_connection;
    std::string m_sql;
    std::string m_name;
    std::uint64_t m_preparedIn = 0;
    std::vector<std::string> m_values;
    std::vector<bool> m_bound;
    PGresult *m_result = nullptr;
    int m_row = -1;
    qint64 m_rowsChanged = 0;
};

PgConnection::PgConnection(PgAddress address, int timeoutSeconds)
    : m_address(std::move(address))
    , m_timeoutSeconds(std::max(0, timeoutSeconds))
{
    m_name = m_address.shown;
    connect();
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

void PgConnection::connect()
{
    // The pointer is cleared at once: if the new attempt throws, the destructor must not finish
    // the old connection a second time.
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    // Later keywords win: the program's name unless the URL names one; the
    // address; then what the program needs whatever the URL says.
    std::vector<std::pair<std::string, std::string>> parameters{{"application_name", "platizhka"}};
    parameters.insert(parameters.end(), m_address.parameters.begin(), m_address.parameters.end());
    parameters.emplace_back("client_encoding", "UTF8");
    // With 0 none of these is added. With 30, connect_timeout is 30 but tcp_user_timeout 30000:
    // libpq takes the first in seconds, the second in milliseconds.
    if (m_timeoutSeconds > 0) {
        const std::string seconds = std::to_string(m_timeoutSeconds);
        parameters.emplace_back("connect_timeout", seconds);
        // A server that vanishes without closing the connection (a cable, a
        // crashed machine) is given up after the same time.
        parameters.emplace_back("tcp_user_timeout", std::to_string(m_timeoutSeconds * 1000));
        parameters.emplace_back("keepalives", "1");
        parameters.emplace_back("keepalives_idle", seconds);
        parameters.emplace_back("keepalives_interval", "1");
        parameters.emplace_back("keepalives_count", "3");
    }
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &[keyword, value] : parameters) {
        keywords.push_back(keyword.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    PGconn *conn = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (conn) {
        // host:port/database as libpq resolved them (a service, defaults, the environment).
        const QString host = QString::fromUtf8(PQhost(conn));
        const QString database = QString::fromUtf8(PQdb(conn));
        if (!host.isEmpty() && !database.isEmpty())
            m_name = host + u':' + QString::fromUtf8(PQport(conn)) + u'/' + database;
    }
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString message = serverText(conn ? PQerrorMessage(conn) : "out of memory");
        const QString user = conn ? QString::fromUtf8(PQuser(conn)) : QString();
        const bool needsPassword = conn && PQconnectionNeedsPassword(conn);
        // libpq gives no error code for a failed connection: the server's
        // text tells a refused login (a wrong password, an unknown user).
        const bool refused = needsPassword || message.contains(QLatin1String("authentication failed"))
                             || (message.contains(QLatin1String("role \"")) && message.contains(QLatin1String("does not exist")));
        // A failed connection must be finished too, and m_conn does not hold this one, so the
        // destructor would miss it. The texts needed from it were copied above.
        PQfinish(conn);
        QString text;
        if (refused) {
            text = tr("Сервер бази даних «%1» відмовив у вході користувачеві «%2»: %3 %4")
                       .arg(m_name, user, message, tr(hint));
        } else {
            text = tr("Не вдалося з'єднатися з сервером бази даних «%1»: %2").arg(m_name, message);
        }
        throw std::runtime_error(scrubbed(text).toStdString());
    }
    m_conn = conn;
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    // The new number no longer matches the one kept by statements of the old session, so they
    // prepare again at their next run.
    ++m_session;
    const int version = PQserverVersion(m_conn);
    // PostgreSQL since 10 reports major * 10000 + minor: 150004 becomes 15.4.
    m_serverVersion = QStringLiteral("%1.%2").arg(version / 10000).arg(version % 10000);

    // Counted in milliseconds; 0 turns the limit off. The kept settings come after it, so one of
    // them may override it.
    std::vector<std::string> settings{"SET statement_timeout = " + std::to_string(m_timeoutSeconds * 1000)};
    settings.insert(settings.end(), m_sessionSettings.begin(), m_sessionSettings.end());
    for (const std::string &setting : settings) {
        // Sent straight through PQexec(), as run() could lead back into connect(). A failure drops
        // the whole session rather than leave it half set up.
        Result result(PQexec(m_conn, setting.c_str()));
        if (!succeeded(result.result)) {
            const QString text = tr("Помилка сервера бази даних «%1»: %2")
                                     .arg(m_name, serverText(PQresultErrorMessage(result.result)));
            PQfinish(m_conn);
            m_conn = nullptr;
            throw std::runtime_error(scrubbed(text).toStdString());
        }
    }
}

void PgConnection::ensureConnected()
{
    // PQstatus() tells what libpq last knew and sends nothing, so a server that went away may show
    // only after a failed call; run() allows for that.
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return;
    if (m_inTransaction) {
        // The transaction went with the session; a new session must not carry on with its rest.
        throw std::runtime_error(
            tr("Зв'язок із сервером бази даних «%1» перервано посеред транзакції; її не записано.").arg(m_name).toStdString());
    }
    connect();
}

template<typename Attempt>
PgConnection::Result PgConnection::run(const char *what, Attempt &&attempt)
{
    // Round 0 may find the session dead and go round again; in round 1 a loss is reported. fail()
    // throws on every path, which ends the loop.
    for (int round = 0;; ++round) {
        ensureConnected();
        Result result(attempt());
        if (succeeded(result.result))
            return result;
        const bool lost = PQstatus(m_conn) == CONNECTION_BAD;
        if (lost && !m_inTransaction && round == 0)
            continue; // ensureConnected() makes a new connection
        fail(result, what);
    }
}

void PgConnection::fail(const Result &result, const char *what)
{
    const char *primary = result.result ? PQresultErrorField(result.result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *detail = result.result ? PQresultErrorField(result.result, PG_DIAG_MESSAGE_DETAIL) : nullptr;
    QString message = primary ? serverText(primary) : serverText(PQerrorMessage(m_conn));
    if (detail)
        message += QStringLiteral(" (") + serverText(detail) + u')';

    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        throw std::runtime_error(
            scrubbed(tr("Зв'язок із сервером бази даних «%1» перервано: %2").arg(m_name, message)).toStdString());
    }
    const char *state = result.result ? PQresultErrorField(result.result, PG_DIAG_SQLSTATE) : nullptr;
    const auto is = [state](const char *code) { return state && std::strcmp(state, code) == 0; };
    // 57014 is a cancelled query, which statement_timeout causes; 55P03 is a lock that could not
    // be had.
    if (is("57014") || is("55P03")) {
        throw std::runtime_error(scrubbed(tr("Сервер бази даних «%1» не виконав запит за %2 с (час очікування з "
                                             "налаштувань): %3")
                                              .arg(m_name)
                                              .arg(m_timeoutSeconds)
                                              .arg(message))
                                     .toStdString());
    }
    const QString text = scrubbed(tr("Помилка сервера бази даних «%1»: %2 [%3]")
                                      .arg(m_name, message, QString::fromUtf8(what).simplified().left(200)));
    // A serialization failure or a deadlock comes from other transactions running at the same
    // time; a type of its own lets callers tell it from a lasting error.
    if (is("40001") || is("40P01"))
        throw TransientError(text.toStdString());
    throw std::runtime_error(text.toStdString());
}

QString PgConnection::scrubbed(const QString &text) const
{
    QString result = text;
    for (const auto &[keyword, value] : m_address.parameters) {
        // An empty password is passed over, since an empty search text would match at every
        // position.
        if (keyword == "password" && !value.empty())
            result.replace(QString::fromStdString(value), QStringLiteral("***"));
    }
    return result;
}

std::unique_ptr<SqlStatement> PgConnection::prepare(const std::string &sql)
{
    // Prepared on the server when first run, and again in every new session.
    return std::make_unique<Statement>(*this, sql);
}

void PgConnection::execute(const std::string &sql)
{
    run(sql.c_str(), [&] { return PQexec(m_conn, sql.c_str()); });
}

void PgConnection::keepSessionSetting(const std::string &sql)
{
    // Listed first, so that a reconnect inside execute() already applies it; connect() repeats the
    // list in each later session.
    m_sessionSettings.push_back(sql);
    execute(sql);
}

std::string PgConnection::quoteIdentifier(const QString &identifier)
{
    ensureConnected();
    const QByteArray bytes = identifier.toUtf8();
    // Quoting follows the connection's encoding, so it needs a live one. The name comes back in
    // double quotes with inner ones doubled: a"b becomes "a""b".
    char *quoted = PQescapeIdentifier(m_conn, bytes.constData(), std::size_t(bytes.size()));
    if (!quoted)
        throw std::runtime_error(scrubbed(tr("Помилка сервера бази даних «%1»: %2").arg(m_name, serverText(PQerrorMessage(m_conn)))).toStdString());
    std::string result(quoted);
    PQfreemem(quoted);
    return result;
}

void PgConnection::begin()
{
    // The flag is set only after BEGIN succeeded: until then a lost connection may still be
    // replaced and BEGIN repeated.
    execute("BEGIN");
    m_inTransaction = true;
}

void PgConnection::beginRead()
{
    // All queries up to commit() read one snapshot, so figures from several queries agree with
    // each other.
    execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    m_inTransaction = true;
}

void PgConnection::commit()
{
    // The flag is still set here, so a connection lost during COMMIT is reported and COMMIT is not
    // repeated in a new session.
    execute("COMMIT");
    m_inTransaction = false;
}

void PgConnection::rollback() noexcept
{
    // Cleared even when the session is gone, so that the next call may connect anew. ROLLBACK
    // bypasses run(), which could throw, and goes out only when a transaction is open.
    m_inTransaction = false;
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

QString PgConnection::name() const { return m_name; }

QString PgConnection::engineVersion() const { return QStringLiteral("PostgreSQL ") + m_serverVersion; }

} // namespace server
