#pragma once

#include "SqlConnection.h"

struct sqlite3;

namespace storage {

// SQLite through its C API. The C API rather than Qt SQL's QSQLITE driver:
// walking a list runs one point query per item, and the QSqlQuery layer
// (QVariant binding and values, driver indirection) costs more per query than
// the query itself, which keeps a walk through the control from staying within
// 1.5 times the raw point queries on the same file (bench-keywalk measures it).
class SqliteConnection final : public SqlConnection {
public:
    // Opens (creating when missing) the database file, in WAL mode with foreign
    // keys enforced. A busy database is waited for up to busyTimeoutMs; 0 (or
    // less): as long as it takes. A file this user cannot write (or whose
    // folder cannot hold its -wal file) is opened for reading; every write
    // then fails with a message saying so.
    SqliteConnection(const QString &filePath, int busyTimeoutMs);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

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

    sqlite3 *handle() const { return m_db; }

    // How many statements, in this process, have had to wait for another
    // connection's write to end.
    static long long busyWaits();

private:
    void open(const QByteArray &name, int flags, int busyTimeoutMs);
    static int waitForOtherWriter(void *connection, int attempt);

    sqlite3 *m_db = nullptr;
    QString m_filePath;
    int m_busyTimeoutMs = 0;
    bool m_readOnly = false; // the file cannot be written here: begin() refuses
};

} // namespace storage
