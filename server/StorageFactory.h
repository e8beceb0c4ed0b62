#pragma once

#include "ServerSettings.h"

#include <QString>

#include <memory>

namespace server {

class Storage;

// The one place where the server URL is read: its scheme chooses the
// connection and the dialect.
//   sqlite:                    <data folder>/<namespace>.sqlite
//   sqlite:/some/folder        /some/folder/<namespace>.sqlite
//   sqlite:/some/file.sqlite   that file (a path ending in ".sqlite")
//   postgresql://...           not available yet
// The data folder is the application data folder of organisation "Platizhka",
// application "platizhka", whatever names the running program gave itself, so
// that the client and platizhka-db find the same file.
class StorageFactory {
public:
    // Opens the storage, creating the database and its schema on first use
    // and upgrading an older schema. Throws std::runtime_error (UTF-8).
    static std::unique_ptr<Storage> open(const ServerSettings &settings);

    // The database file that an embedded URL names; throws for any other URL.
    static QString sqliteFilePath(const QString &url, const QString &nameSpace);

    // A namespace names a file or a schema, so it is kept to letters, digits,
    // '_' and '-' (at most 63, the first a letter or digit).
    static bool isValidNamespace(const QString &nameSpace);
};

} // namespace server
