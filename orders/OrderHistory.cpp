/*
 * Reads and records what happened to stored orders, and finds the ones that already went to the
 * bank. States come for a whole year in one walk, while a history is read for a single order.
 * exportedBefore() joins the two: the states narrow the orders down, the histories give the
 * details, and describe() puts each result into words.
 */
#include "OrderHistory.h"

#include <dblink/ServerCall.h>
#include <record/Fields.h>
#include <record/OrderKey.h>
#include <record/ServerLines.h>

#include <QCoreApplication>
#include <QDateTime>

#include <stdexcept>

namespace orders {

namespace history = record::history;

namespace {

QString tr(const char *text) { return QCoreApplication::translate("journal", text); }

} // namespace

QHash<QString, history::OrderState> readStates(const QString &year)
{
    QHash<QString, history::OrderState> states;
    dblink::KeyWalkB(record::lines::DOWJS, record::yearPrefix(year), [&](const QString &reply) {
        const auto state = history::readStateReply(reply);
        if (!state) {
            throw std::runtime_error(tr("Стан доручень за %1 рік не прочитано: сервер відповів «%2». Читання "
                                        "зупинено.")
                                         .arg(year, dblink::quotedReply(reply))
                                         .toStdString());
        }
        // A reply without a number has nothing to be filed under, so it is passed over and the
        // walk goes on.
        if (!state->number.isEmpty())
            states.insert(state->number, *state);
    });
    return states;
}

history::History readHistory(const QString &year, const QString &number)
{
    const QString reply = dblink::ServerCall(record::lines::DOHIST, year + record::separator + number);
    const auto read = history::readHistoryReply(reply);
    if (!read) {
        throw std::runtime_error(tr("Історію доручення № %1 за %2 рік не прочитано: сервер відповів «%3».")
                                     .arg(number, year, dblink::quotedReply(reply))
                                     .toStdString());
    }
    return *read;
}

void recordPrinted(const QString &year, const QStringList &numbers, const QString &how, const QString &file)
{
    // The numbers travel joined in one argument, so a batch is recorded with a single call.
    dblink::ServerCall(record::lines::DOPRN, year, numbers.join(record::separator), how, file);
}

void recordExported(const QString &year, const QStringList &numbers, const QString &format, const QString &file)
{
    dblink::ServerCall(record::lines::DOEXP, year, numbers.join(record::separator), format, file);
}

QList<EarlierExport> exportedBefore(const QString &year, const QList<JournalOrder> &orders)
{
    const QHash<QString, history::OrderState> states = readStates(year);
    QList<EarlierExport> earlier;
    for (const JournalOrder &order : orders) {
        const auto state = states.constFind(order.number);
        // Only orders whose state holds an export date go on to the history call below, which
        // keeps the check cheap for a long list.
        if (state == states.constEnd() || state->exportedOn.isEmpty())
            continue;
        const history::History h = readHistory(year, order.number);
        // Walked from the end, so the first match is the latest export to the bank; an order whose
        // history has no such event is left out.
        for (auto e = h.events.crbegin(); e != h.events.crend(); ++e) {
            if (e->event == history::exported && e->how == history::toBank) {
                earlier << EarlierExport{order.number, *e};
                break;
            }
        }
    }
    return earlier;
}

QString describe(const EarlierExport &earlier)
{
    const QDateTime at = QDateTime::fromString(earlier.last.at, Qt::ISODate);
    // A time that does not parse as ISO is shown as it was stored.
    const QString when = at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : earlier.last.at;
    const QString where = earlier.last.file.isEmpty() ? tr("стандартний вивід") : earlier.last.file;
    // The four texts are filled in one pass, so a "%1" inside a file name stays as it is.
    return tr("№ %1 — %2, %3, %4").arg(earlier.number, when, earlier.last.how, where);
}

} // namespace orders
