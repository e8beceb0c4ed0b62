#pragma once

#include "ServerSettings.h"

#include <QString>

#include <memory>

namespace storage {

class Storage;
struct PgAddress;

// The one place where the server URL is read: its scheme chooses the
// connection and the dialect.
//   sqlite:                    <data folder>/<namespace>.sqlite
//   sqlite:/some/folder        /some/folder/<namespace>.sqlite
//   sqlite:/some/file.sqlite   that file (a path ending in ".sqlite")
//   postgresql://user@host:port/database    a PostgreSQL server (libpq's URI,
//                              also postgres://; e.g. postgresql:///db?service=office)
//   service=office ...         a PostgreSQL server in libpq's keyword=value form
// On a PostgreSQL server the namespace is a schema of the database. A password
// belongs to libpq (~/.pgpass, the service file, PGPASSWORD): a URL that
// carries one is refused, and no message ever quotes a URL.
// The data folder is the application data folder of organisation "Platizhka",
// application "platizhka", whatever names the running program gave itself, so
// that the client and platizhka-db find the same file.
class StorageFactory {
public:
    // Opens the storage, creating the database and its schema on first use
    // and upgrading an older schema. Throws std::runtime_error (UTF-8).
    static std::unique_ptr<Storage> open(const ServerSettings &settings);
    // Connects without touching the schema (tests build older schemas with it).
    static std::unique_ptr<Storage> connect(const ServerSettings &settings);

    // Whether the URL names a PostgreSQL server.
    static bool isPostgresUrl(const QString &url);

    // The database file that an embedded URL names; throws for any other URL.
    static QString sqliteFilePath(const QString &url, const QString &nameSpace);
    // The server that a PostgreSQL URL names; throws for a URL libpq cannot
    // read and for one that carries a password.
    static PgAddress postgresAddress(const QString &url);

    // A namespace names a file or a schema, so it is kept to letters, digits,
    // '_' and '-' (at most 63, the first a letter or digit), and never one of
    // PostgreSQL's own schemas (see isReservedNamespace), on either backend,
    // since an office moves between them.
    static bool isValidNamespace(const QString &nameSpace);
    // information_schema and every name beginning with "pg_" (in any case):
    // PostgreSQL keeps its catalogue there.
    static bool isReservedNamespace(const QString &nameSpace);
};

} // namespace storage
