#include "SqliteConnection.h"

#include "SqliteWalWrites.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <stdexcept>

namespace storage {

namespace {

QString readOnlyText(const QString &file)
{
    return QCoreApplication::translate("server",
                                       "Базу даних «%1» можна лише читати (файл або його тека захищені від запису): "
                                       "змін не записано.")
        .arg(file);
}

// The message for the connection's last error. It names the database file and
// never quotes the statement: the SQL is this program's, not the user's.
QString errorText(sqlite3 *db, const char *message = nullptr)
{
    const QString file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_READONLY)
        return readOnlyText(file);
    return QCoreApplication::translate("server", "Помилка бази даних SQLite «%1»: %2")
        .arg(file, QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
}

[[noreturn]] void fail(sqlite3 *db) { throw std::runtime_error(errorText(db).toStdString()); }

std::atomic<long long> busyWaitCount{0};

class SqliteStatement final : public SqlStatement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement)
        : m_db(db)
        , m_statement(statement)
    {}
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void reset() override
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    using SqlStatement::bind;

    void bind(int position, const std::string &utf8) override
    {
        if (sqlite3_bind_text(m_statement, position, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail(m_db);
    }

    void bind(int position, qint64 value) override
    {
        if (sqlite3_bind_int64(m_statement, position, value) != SQLITE_OK)
            fail(m_db);
    }

    bool next() override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            m_rowsChanged = sqlite3_changes(m_db);
            return false;
        }
        // Reset at once, so that a failed statement does not hold its locks;
        // the error text is read before the reset can replace it.
        const QString text = errorText(m_db);
        sqlite3_reset(m_statement);
        throw std::runtime_error(text.toStdString());
    }

    QString text(int column) const override
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        if (!bytes)
            return QStringLiteral("");
        return storedtext::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }

    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    int columnCount() const override { return sqlite3_column_count(m_statement); }
    qint64 rowsChanged() const override { return m_rowsChanged; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    qint64 m_rowsChanged = 0;
};

} // namespace

SqliteConnection::SqliteConnection(const QString &filePath, int busyTimeoutMs)
    : m_filePath(QDir::cleanPath(QDir(filePath).absolutePath()))
{
    const QByteArray path = QDir::toNativeSeparators(m_filePath).toUtf8();
    open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs);
    try {
        // A file this user may not write (or one in a folder where its -wal
        // file cannot be made) is still read; every write then fails clearly.
        m_readOnly = sqlite3_db_readonly(m_db, "main") == 1;
        if (!m_readOnly && sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            if ((sqlite3_extended_errcode(m_db) & 0xff) != SQLITE_READONLY)
                fail(m_db);
            m_readOnly = true;
        }
        if (m_readOnly
            && sqlite3_exec(m_db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A WAL database is read through its -shm file, which a read-only
            // folder cannot hold: read the file as it stands (immutable), the
            // last writer having folded its log into it on closing.
            sqlite3_close(m_db);
            m_db = nullptr;
            open(QUrl::fromLocalFile(m_filePath).toEncoded() + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                 busyTimeoutMs);
        }
        // Every commit syncs the log before other connections see it: what
        // a commit returned from is kept, and walWritesVfs() relies on it.
        execute("PRAGMA synchronous=FULL");
        execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

void SqliteConnection::open(const QByteArray &name, int flags, int busyTimeoutMs)
{
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, walWritesVfs());
    if (rc != SQLITE_OK) {
        const QString text = QCoreApplication::translate("server", "Не вдалося відкрити базу даних «%1»: %2")
                                 .arg(m_filePath, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error(text.toStdString());
    }
    sqlite3_extended_result_codes(m_db, 1);
    m_busyTimeoutMs = busyTimeoutMs;
    sqlite3_busy_handler(m_db, waitForOtherWriter, this);
}

// Waits for the other writer, a little longer each time up to a tenth of a
// second, until the time-out (none for 0) has passed. Each statement that has
// to wait is counted, so that a test sees it waiting rather than guessing it
// from the time gone by.
int SqliteConnection::waitForOtherWriter(void *connection, int attempt)
{
    static constexpr int delaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
    constexpr int lastDelayMs = 100;
    if (attempt == 0)
        ++busyWaitCount;
    const int limitMs = static_cast<SqliteConnection *>(connection)->m_busyTimeoutMs;
    int waitedMs = 0;
    for (int i = 0; i < attempt; ++i)
        waitedMs += i < int(std::size(delaysMs)) ? delaysMs[i] : lastDelayMs;
    int delayMs = attempt < int(std::size(delaysMs)) ? delaysMs[attempt] : lastDelayMs;
    if (limitMs > 0) {
        if (waitedMs >= limitMs)
            return 0;
        delayMs = std::min(delayMs, limitMs - waitedMs);
    }
    sqlite3_sleep(delayMs);
    return 1;
}

long long SqliteConnection::busyWaits() { return busyWaitCount.load(); }

SqliteConnection::~SqliteConnection() { sqlite3_close(m_db); }

std::unique_ptr<SqlStatement> SqliteConnection::prepare(const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        fail(m_db);
    return std::make_unique<SqliteStatement>(m_db, statement);
}

void SqliteConnection::execute(const std::string &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = errorText(m_db, message);
        sqlite3_free(message);
        throw std::runtime_error(text.toStdString());
    }
}

// A file opened once stays open: its session lasts as long as the connection.
void SqliteConnection::keepSessionSetting(const std::string &sql) { execute(sql); }

std::string SqliteConnection::quoteIdentifier(const QString &identifier)
{
    std::string quoted = "\"";
    for (const char c : identifier.toStdString()) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// IMMEDIATE takes the write lock at once: a transaction that reads and then
// writes cannot then fail half-way because another writer came first.
void SqliteConnection::begin()
{
    if (m_readOnly)
        throw std::runtime_error(readOnlyText(m_filePath).toStdString());
    execute("BEGIN IMMEDIATE");
}
// A deferred transaction takes its snapshot at its first read (WAL) and keeps
// it, without holding writers back.
void SqliteConnection::beginRead() { execute("BEGIN"); }
void SqliteConnection::commit() { execute("COMMIT"); }

void SqliteConnection::rollback() noexcept
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString SqliteConnection::name() const { return m_filePath; }

QString SqliteConnection::engineVersion() const
{
    return QStringLiteral("SQLite ") + QString::fromUtf8(sqlite3_libversion());
}

} // namespace storage
