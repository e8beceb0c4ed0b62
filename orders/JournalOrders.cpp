/*
 * Turns the server's journal replies into orders and picks or converts them for other code.
 * readJournal() walks one year and splits each reply into a key and three parts; ordersNumbered()
 * selects from that list in memory, and ordersOf() gives the selection the shape the exchange
 * files take. Nothing is kept between calls.
 */
#include "JournalOrders.h"

#include <dblink/ServerCall.h>
#include <record/JournalReply.h>
#include <record/OrderKey.h>
#include <record/ServerLines.h>

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace orders {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("journal", text); }

} // namespace

QList<JournalOrder> readJournal(const QString &year)
{
    QList<JournalOrder> orders;
    dblink::KeyWalkB(record::lines::DOWJ, record::yearPrefix(year), [&](const QString &reply) {
        // A reply that cannot be split stops the whole walk: the exception discards the orders
        // gathered so far, so a caller never takes a partial journal for a full one.
        const auto entry = record::readJournalReplyView(reply);
        if (!entry) {
            throw std::runtime_error(tr("Журнал доручень за %1 рік не прочитано: сервер відповів «%2», а це не "
                                        "доручення з трьома частинами. Читання зупинено.")
                                         .arg(year, dblink::quotedReply(reply))
                                         .toStdString());
        }
        JournalOrder order{entry->year.toString(), entry->number.toString(), {}};
        // The key is rebuilt from the year and number in the reply, not from the year asked for.
        order.record.key = record::OrderKey(order.year, order.number);
        order.record.payer = record::PayerPart::read(entry->payerPart);
        order.record.payee = record::PayeePart::read(entry->payeePart);
        order.record.purpose = record::PurposePart::read(entry->purposePart);
        orders.append(std::move(order));
    });
    return orders;
}

QList<JournalOrder> ordersNumbered(const QList<JournalOrder> &journal, const QString &year, const QStringList &numbers)
{
    QList<JournalOrder> chosen;
    // Asking for 5, 7, 5 gives 5, 7: a repeat is skipped at its second place.
    QSet<QString> taken;
    for (const QString &number : numbers) {
        if (taken.contains(number))
            continue;
        // Numbers are compared as text, so "05" does not find order "5".
        const auto found = std::find_if(journal.begin(), journal.end(),
                                        [&number](const JournalOrder &order) { return order.number == number; });
        if (found == journal.end())
            throw std::runtime_error(tr("Доручення № %1 за %2 рік немає.").arg(number, year).toStdString());
        taken.insert(number);
        chosen.append(*found);
    }
    return chosen;
}

record::Order orderOf(const JournalOrder &order) { return order.record.order(order.number); }

QList<record::Order> ordersOf(const QList<JournalOrder> &orders)
{
    QList<record::Order> result;
    result.reserve(orders.size());
    for (const JournalOrder &order : orders)
        result.append(orderOf(order));
    return result;
}

} // namespace orders
