#pragma once

#include "Registers.h"
#include <storage/ServerSettings.h>

#include <QDate>
#include <QString>

#include <memory>
#include <stdexcept>

namespace storage {
class Clock;
class Storage;
} // namespace storage

namespace server {

// A line that the server does not accept. Its text names the line.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server side that a line reaches: the routines TIVAN and PRG over one
// database. Only the fixed lines of the dispatch table run; any other line is
// refused (LineError) and runs nothing. No text of a line ever reaches SQL.
class Server {
public:
    // Opens (and on first use creates) the database the settings name.
    // Throws std::runtime_error with a clear, UTF-8 message when it cannot.
    static std::unique_ptr<Server> open(const storage::ServerSettings &settings);

    explicit Server(std::unique_ptr<storage::Storage> storage);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Runs one line with its parameters passed by reference. Returns the value
    // of a function line ("$$..."); a command line ("D ...", "S ...") returns a
    // null QString. Throws std::runtime_error (UTF-8 text naming the line) when
    // the line is refused or fails.
    QString run(const QString &line, Registers &registers);

    // Whether a line is one that the server accepts.
    static bool accepts(const QString &line);

    // The name of the server connected to: the database file, or host, port and database.
    QString name() const;
    // The version text that "$ZV" gives: the storage engine and its version, and ours.
    QString version() const;

    storage::Storage &storage();

    // The clock of the server and its storage (storage/Clock.h): today's date
    // for DR and DDMR, the read-ahead's time. Tests set their own.
    storage::Clock &clock();
    QDate today() const;

private:
    std::unique_ptr<storage::Storage> m_storage;
    QString m_lastLine;
    QString (*m_lastRoutine)(Server &, Registers &) = nullptr;
};

} // namespace server
