// TIVAN's lines about what happened to each order: DOPRN and DOEXP record a
// print and an export, DOWJS walks a year's orders' states, DOHIST gives an
// order's history (record/OrderEvents.h). Saves and removals are recorded by
// the storage inside DOR and DORK themselves.
#include "Routines.h"
#include "Server.h"
#include <record/Fields.h>
#include <record/OrderEvents.h>
#include <record/OrderKey.h>
#include <storage/Storage.h>

#include <QCoreApplication>

#include <stdexcept>

namespace server::routines {

namespace history = record::history;

namespace {

// P0 the year, P1 the numbers joined by ':', P2 how, P3 the file.
QString recordEvent(Server &server, Registers &r, const QString &event, const QStringList &ways)
{
    if (!ways.contains(r.P2)) {
        throw std::runtime_error(QCoreApplication::translate("server", "Невідомий спосіб «%1»: очікується %2.")
                                     .arg(r.P2, ways.join(QStringLiteral(", ")))
                                     .toStdString());
    }
    if (r.P0.isEmpty() || r.P1.isEmpty())
        return QString();
    server.storage().recordOrderEvents(r.P0, r.P1.split(record::separator), event, r.P2, r.P3);
    return QString();
}

} // namespace

QString recordPrinted(Server &server, Registers &r)
{
    return recordEvent(server, r, history::printed, {history::onPaper, history::intoPdf, history::inSpreadsheet});
}

QString recordExported(Server &server, Registers &r)
{
    return recordEvent(server, r, history::exported, {QStringLiteral("1c"), QStringLiteral("csv")});
}

QString orderStates(Server &server, Registers &r)
{
    record::FieldReader reader(r.P0);
    const QString year = reader.next().toString();
    const auto next = server.storage().nextOrderState(year, reader.next().toString());
    if (!next)
        return year + record::separator;
    const auto state = history::stateNamed(next->state);
    return history::stateReply(year, {next->number, state ? *state : history::State::New, next->exportedAt.left(10)});
}

QString orderHistory(Server &server, Registers &r)
{
    const auto key = record::readOrderKey(r.P0);
    if (!key)
        return history::historyReply({});
    history::History result;
    result.stored = server.storage().order(key->year, key->number).has_value();
    for (const storage::OrderEvent &e : server.storage().orderEvents(key->year, key->number))
        result.events << history::Event{e.at, e.user, e.role, e.event, e.how, e.file};
    return history::historyReply(result);
}

} // namespace server::routines
