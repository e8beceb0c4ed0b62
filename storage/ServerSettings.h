#pragma once

#include <QString>

namespace storage {

// Where the server side keeps its data. Read from the one settings file
// (INI, in the user's config folder); nothing else is read.
//
//   [server]
//   url=sqlite:                       embedded default: <data folder>/<namespace>.sqlite
//   url=sqlite:/some/folder           <folder>/<namespace>.sqlite
//   url=sqlite:/some/file.sqlite      that file
//   url=postgresql://user@host:port/database   (the namespace names a schema)
//   namespace=VUZ
//   timeout=10                        seconds
struct ServerSettings {
    QString url = QStringLiteral("sqlite:");
    QString nameSpace = QStringLiteral("VUZ");
    int timeoutSeconds = 10;

    // The settings file's values, with the defaults above for what it lacks.
    static ServerSettings load();
    // Writes these values into the settings file.
    void save() const;
    // The settings file's path (for messages and the README).
    static QString filePath();
};

} // namespace storage
