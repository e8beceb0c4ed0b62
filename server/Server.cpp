/*
 * Runs server lines over one owned storage: run finds the line's routine, calls it with the
 * caller's registers and shapes the result by the kind of line. The last line and its routine are
 * remembered between calls, and the small accessors lead to the storage and its clock.
 */
#include "Server.h"

#include "Routines.h"
#include <record/ServerLines.h>
#include <storage/Storage.h>
#include <storage/StorageFactory.h>

#include <QCoreApplication>

#include <stdexcept>

namespace server {

using storage::Storage;

std::unique_ptr<Server> Server::open(const storage::ServerSettings &settings)
{
    return std::make_unique<Server>(storage::StorageFactory::open(settings));
}

Server::Server(std::unique_ptr<storage::Storage> storage)
    : m_storage(std::move(storage))
{
    // Tests the member, since the move has already emptied the parameter.
    if (!m_storage)
        throw std::logic_error("Server needs a storage");
}

Server::~Server() = default;

QString Server::run(const QString &line, Registers &registers)
{
    // A walk runs one line again and again: comparing it with the line looked
    // up last costs less than a look-up, and most often that is the very text.
    const bool lastLine = !m_lastLine.isNull() && line.size() == m_lastLine.size()
                          && (line.constData() == m_lastLine.constData() || line == m_lastLine);
    if (!lastLine) {
        m_lastRoutine = routines::find(line);
        // The kept copy also keeps the text's buffer alive, so an equal pointer above cannot
        // belong to other text.
        m_lastLine = line;
    }
    const routines::Routine routine = m_lastRoutine;
    if (!routine) {
        throw LineError(
            QCoreApplication::translate("server", "Сервер не приймає рядок «%1»: його немає серед дозволених.")
                .arg(line)
                .toStdString());
    }
    QString result = routine(*this, registers);
    // A command line gives null whatever its routine returned; a function line turns null into an
    // empty text, so callers can tell the two apart.
    if (!record::lines::isFunctionLine(line))
        return QString();
    if (result.isNull())
        return QStringLiteral("");
    return result;
}

bool Server::accepts(const QString &line) { return routines::find(line) != nullptr; }

QString Server::name() const { return m_storage->databaseName(); }

QString Server::version() const
{
    return m_storage->engineVersion() + QStringLiteral(", Platizhka ") + QStringLiteral(PLATIZHKA_VERSION);
}

Storage &Server::storage() { return *m_storage; }

storage::Clock &Server::clock() { return m_storage->clock(); }

QDate Server::today() const { return m_storage->clock().today(); }

} // namespace server
