#include "PgConnection.h"

#include <QCoreApplication>

#include <optional>

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace storage {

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

// The client waits this much longer than the server's own statement_timeout,
// so that a server that is alive cancels the statement itself first (and the
// connection is kept); the client's deadline is for a server that does not
// answer at all.
constexpr auto deadlineGrace = std::chrono::seconds(1);

// Waits until the socket has something to read or the deadline passes; false
// when it passed. No deadline: waits as long as it takes.
bool waitReadable(int socket, const std::optional<std::chrono::steady_clock::time_point> &deadline)
{
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            timeoutMs = int(std::min<std::chrono::milliseconds::rep>(left.count() + 1, 60000));
        }
        pollfd watched{socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, timeoutMs);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true; // readable, or an error that reading will report
    }
}

// Asks the server to cancel what the connection runs. PQcancel waits for the
// server to close the cancel connection, which a frozen server never does, so
// it runs on a thread of its own that nobody waits for.
void cancelInBackground(PGconn *conn)
{
    PGcancel *cancel = PQgetCancel(conn);
    if (!cancel)
        return;
    std::thread([cancel] {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }).detach();
}

} // namespace

// The result of one call to the server, freed with it.
struct PgConnection::Result {
    PGresult *result = nullptr;

    explicit Result(PGresult *r)
        : result(r)
    {}
    Result(Result &&other) noexcept
        : result(std::exchange(other.result, nullptr))
    {}
    Result &operator=(Result &&) = delete;
    ~Result() { PQclear(result); }
};

class PgConnection::Statement final : public AheadStatement {
public:
    Statement(PgConnection &connection, std::string sql)
        : m_connection(connection)
        , m_sql(std::move(sql))
        , m_name("p" + std::to_string(++connection.m_statementNames))
    {}

    ~Statement() override
    {
        if (m_connection.m_aheadOwner == this) {
            try {
                m_connection.collectAhead();
            } catch (...) {
                // The server did not answer: the connection is gone with what it carried.
            }
        }
        PQclear(m_aheadRows);
        PQclear(m_result);
        // The prepared statement lives as long as the session unless dropped
        // (prepared statements are no part of a transaction).
        PGconn *conn = m_connection.m_conn;
        if (m_preparedIn == m_connection.m_session && conn && PQstatus(conn) == CONNECTION_OK)
            m_connection.runQuietly("DEALLOCATE " + m_name);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        std::fill(m_bound.begin(), m_bound.end(), false);
    }

    using SqlStatement::bind;

    void bind(int position, const std::string &utf8) override
    {
        if (position < 1)
            throw std::logic_error("parameter positions start at 1");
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
        if (!m_result) {
            PGresult *ahead = takeAhead();
            Result result = ahead ? Result(ahead) : m_connection.run([this] { return execute(); });
            m_result = std::exchange(result.result, nullptr);
            m_row = -1;
            m_rowsChanged = std::atoll(PQcmdTuples(m_result));
        }
        return ++m_row < PQntuples(m_result);
    }

    QString text(int column) const override { return textAt(m_row, column); }

    int rowsAtHand() const override { return PQntuples(m_result); }

    QString textAt(int row, int column) const override
    {
        if (PQgetisnull(m_result, row, column))
            return QStringLiteral("");
        return storedtext::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
    }

    qint64 integer(int column) const override { return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10); }
    int columnCount() const override { return PQnfields(m_result); }
    qint64 rowsChanged() const override { return m_rowsChanged; }

    bool sendAhead() override
    {
        dropAhead();
        PGconn *conn = m_connection.m_conn;
        // Only a statement this session knows, and only one request on the way.
        if (!conn || PQstatus(conn) != CONNECTION_OK || m_preparedIn != m_connection.m_session
            || m_connection.m_aheadOwner)
            return false;
        if (!send(conn))
            return false;
        m_aheadValues = m_values;
        m_aheadBound = m_bound;
        m_aheadWanted = true;
        m_connection.m_aheadOwner = this;
        return true;
    }

    void dropAhead() override
    {
        m_aheadWanted = false; // rows still on their way are thrown away when they come
        PQclear(std::exchange(m_aheadRows, nullptr));
    }

    // The connection read in the rows this statement sent ahead for (nullptr:
    // they were lost with the connection).
    void receiveAhead(PGresult *rows)
    {
        if (m_aheadWanted && succeeded(rows))
            m_aheadRows = rows;
        else
            PQclear(rows); // a failure is met again, and told, when the statement runs
        m_aheadWanted = false;
    }

private:
    // The rows sent ahead for with exactly the values bound now, in this session; else nullptr.
    PGresult *takeAhead()
    {
        if (m_connection.m_aheadOwner == this)
            m_connection.collectAhead();
        PGresult *rows = std::exchange(m_aheadRows, nullptr);
        if (rows && m_aheadValues == m_values && m_aheadBound == m_bound)
            return rows;
        PQclear(rows);
        return nullptr;
    }

    int send(PGconn *conn)
    {
        std::vector<const char *> values(m_values.size(), nullptr);
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (m_bound[i])
                values[i] = m_values[i].c_str();
        }
        return PQsendQueryPrepared(conn, m_name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
    }

    // One attempt: prepared first when this session has not seen the statement.
    PGresult *execute()
    {
        if (m_preparedIn != m_connection.m_session) {
            PGresult *prepared = m_connection.exchange(
                [this](PGconn *conn) { return PQsendPrepare(conn, m_name.c_str(), m_sql.c_str(), 0, nullptr); });
            if (!succeeded(prepared))
                return prepared;
            PQclear(prepared);
            m_preparedIn = m_connection.m_session;
        }
        return m_connection.exchange([this](PGconn *conn) { return send(conn); });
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
    // Rows sent ahead for, and the values they were sent with.
    PGresult *m_aheadRows = nullptr;
    std::vector<std::string> m_aheadValues;
    std::vector<bool> m_aheadBound;
    bool m_aheadWanted = false;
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
    forgetAhead();
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    // Later keywords win: the program's name unless the URL names one; the
    // address; then what the program needs whatever the URL says.
    std::vector<std::pair<std::string, std::string>> parameters{{"application_name", "platizhka"}};
    parameters.insert(parameters.end(), m_address.parameters.begin(), m_address.parameters.end());
    parameters.emplace_back("client_encoding", "UTF8");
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
        const bool refused =
            needsPassword || message.contains(QLatin1String("authentication failed"))
            || (message.contains(QLatin1String("role \"")) && message.contains(QLatin1String("does not exist")));
        PQfinish(conn);
        QString text;
        if (refused) {
            text = tr("Сервер бази даних «%1» відмовив у вході користувачеві «%2»: %3 %4")
                       .arg(m_name, user, message, passwordHint());
        } else {
            text = tr("Не вдалося з'єднатися з сервером бази даних «%1»: %2").arg(m_name, message);
        }
        throw std::runtime_error(text.toStdString());
    }
    m_conn = conn;
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    ++m_session;
    const int version = PQserverVersion(m_conn);
    m_serverVersion = QStringLiteral("%1.%2").arg(version / 10000).arg(version % 10000);

    std::vector<std::string> settings{"SET statement_timeout = " + std::to_string(m_timeoutSeconds * 1000)};
    settings.insert(settings.end(), m_sessionSettings.begin(), m_sessionSettings.end());
    for (const std::string &setting : settings) {
        Result result(exchange([&](PGconn *conn) { return PQsendQuery(conn, setting.c_str()); }));
        if (!succeeded(result.result)) {
            const QString text =
                tr("Помилка сервера бази даних «%1»: %2").arg(m_name, serverText(PQresultErrorMessage(result.result)));
            PQfinish(m_conn);
            m_conn = nullptr;
            throw std::runtime_error(text.toStdString());
        }
    }
}

PGresult *PgConnection::exchange(const std::function<int(PGconn *)> &send)
{
    if (m_aheadOwner)
        collectAhead();
    if (!send(m_conn))
        return nullptr;
    return awaitResults();
}

void PgConnection::collectAhead()
{
    Statement *owner = std::exchange(m_aheadOwner, nullptr);
    owner->receiveAhead(awaitResults());
}

void PgConnection::forgetAhead()
{
    if (m_aheadOwner)
        std::exchange(m_aheadOwner, nullptr)->receiveAhead(nullptr);
}

PGresult *PgConnection::awaitResults()
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (m_timeoutSeconds > 0)
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds) + deadlineGrace;
    // Like PQexec: every result is read, and the first error is the answer
    // (a text of several statements stops at its first error); else the last.
    PGresult *kept = nullptr;
    for (;;) {
        while (PQisBusy(m_conn)) {
            if (!waitReadable(PQsocket(m_conn), deadline)) {
                PQclear(kept);
                abandon();
            }
            if (!PQconsumeInput(m_conn))
                break; // lost: PQgetResult reports it at once
        }
        PGresult *next = PQgetResult(m_conn);
        if (!next)
            return kept;
        if (kept && !succeeded(kept)) {
            PQclear(next);
            continue;
        }
        PQclear(kept);
        kept = next;
    }
}

void PgConnection::abandon()
{
    forgetAhead();
    cancelInBackground(m_conn);
    PQfinish(m_conn);
    m_conn = nullptr;
    throw std::runtime_error(tr("Сервер бази даних «%1» не виконав запит за %2 с (час очікування з налаштувань): "
                                "сервер не відповідає. З'єднання розірвано; наступний виклик з'єднається знову.")
                                 .arg(m_name)
                                 .arg(m_timeoutSeconds)
                                 .toStdString());
}

void PgConnection::runQuietly(const std::string &sql) noexcept
{
    try {
        PQclear(exchange([&](PGconn *conn) { return PQsendQuery(conn, sql.c_str()); }));
    } catch (...) {
        // Nothing to tell: the server did not answer, and the connection is gone.
    }
}

void PgConnection::ensureConnected()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return;
    if (m_inTransaction) {
        // The transaction went with the session; a new session must not carry on with its rest.
        throw std::runtime_error(tr("Зв'язок із сервером бази даних «%1» перервано посеред транзакції; її не записано.")
                                     .arg(m_name)
                                     .toStdString());
    }
    connect();
}

template<typename Attempt>
PgConnection::Result PgConnection::run(Attempt &&attempt)
{
    for (int round = 0;; ++round) {
        ensureConnected();
        Result result(attempt());
        if (succeeded(result.result))
            return result;
        const bool lost = PQstatus(m_conn) == CONNECTION_BAD;
        if (lost && !m_inTransaction && round == 0)
            continue; // ensureConnected() makes a new connection
        fail(result);
    }
}

void PgConnection::fail(const Result &result)
{
    const char *primary = result.result ? PQresultErrorField(result.result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *detail = result.result ? PQresultErrorField(result.result, PG_DIAG_MESSAGE_DETAIL) : nullptr;
    QString message = primary ? serverText(primary) : serverText(PQerrorMessage(m_conn));
    if (detail)
        message += QStringLiteral(" (") + serverText(detail) + u')';

    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        throw std::runtime_error(
            tr("Зв'язок із сервером бази даних «%1» перервано: %2").arg(m_name, message).toStdString());
    }
    const char *state = result.result ? PQresultErrorField(result.result, PG_DIAG_SQLSTATE) : nullptr;
    const auto is = [state](const char *code) { return state && std::strcmp(state, code) == 0; };
    if (is("57014") || is("55P03")) {
        throw std::runtime_error(tr("Сервер бази даних «%1» не виконав запит за %2 с (час очікування з "
                                    "налаштувань): %3")
                                     .arg(m_name)
                                     .arg(m_timeoutSeconds)
                                     .arg(message)
                                     .toStdString());
    }
    // The statement is not quoted: the SQL is this program's, not the user's.
    const QString text = tr("Помилка сервера бази даних «%1»: %2").arg(m_name, message);
    if (is("40001") || is("40P01"))
        throw TransientError(text.toStdString());
    throw std::runtime_error(text.toStdString());
}

QString PgConnection::passwordHint() { return tr(hint); }

std::unique_ptr<SqlStatement> PgConnection::prepare(const std::string &sql)
{
    // Prepared on the server when first run, and again in every new session.
    return std::make_unique<Statement>(*this, sql);
}

void PgConnection::execute(const std::string &sql)
{
    run([&] { return exchange([&](PGconn *conn) { return PQsendQuery(conn, sql.c_str()); }); });
}

void PgConnection::keepSessionSetting(const std::string &sql)
{
    m_sessionSettings.push_back(sql);
    execute(sql);
}

std::string PgConnection::quoteIdentifier(const QString &identifier)
{
    ensureConnected();
    const QByteArray bytes = identifier.toUtf8();
    char *quoted = PQescapeIdentifier(m_conn, bytes.constData(), std::size_t(bytes.size()));
    if (!quoted)
        throw std::runtime_error(
            tr("Помилка сервера бази даних «%1»: %2").arg(m_name, serverText(PQerrorMessage(m_conn))).toStdString());
    std::string result(quoted);
    PQfreemem(quoted);
    return result;
}

void PgConnection::begin()
{
    execute("BEGIN");
    m_inTransaction = true;
}

void PgConnection::beginRead()
{
    execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    m_inTransaction = true;
}

void PgConnection::commit()
{
    execute("COMMIT");
    m_inTransaction = false;
}

void PgConnection::rollback() noexcept
{
    m_inTransaction = false;
    try {
        if (m_aheadOwner)
            collectAhead(); // else the transaction's state is "a request under way"
    } catch (...) {
        // The server did not answer: the connection is gone, and the transaction with it.
    }
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        runQuietly("ROLLBACK");
}

QString PgConnection::name() const { return m_name; }

QString PgConnection::engineVersion() const { return QStringLiteral("PostgreSQL ") + m_serverVersion; }

} // namespace storage
