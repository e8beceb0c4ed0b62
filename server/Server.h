#pragma once

#include "Registers.h"
#include <storage/ServerSettings.h>

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace storage {
class Storage;
}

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

    // Today's date for DR and DDMR: the system's local date unless a clock is
    // set (tests set one).
    using Clock = std::function<QDate()>;
    void setClock(Clock clock);
    QDate today() const;

private:
    std::unique_ptr<storage::Storage> m_storage;
    Clock m_clock;
    QString m_lastLine;
    QString (*m_lastRoutine)(Server &, Registers &) = nullptr;
};

} // namespace server
