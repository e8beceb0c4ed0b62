#pragma once

#include <record/Order.h>
#include <record/PaymentOrderRecord.h>

#include <QList>
#include <QString>
#include <QStringList>

// A year's orders as the journal reads them, for the window and for
// platizhka-db alike: nothing of a window here.
namespace orders {

// One stored order: its year and number, and its record as stored (the key
// and the three parts, every field in its place).
struct JournalOrder {
    QString year;
    QString number;
    record::PaymentOrderRecord record;
};

// The year's stored orders in number order (the server's key order), each
// with its three parts, read through the journal line as KeyWalk (b): one
// call an order, served by the server from batches read ahead. Throws
// std::runtime_error naming the order when a reply is damaged, and whatever
// the walk throws (a failed call, a list that does not go on).
QList<JournalOrder> readJournal(const QString &year);

// The orders of the given numbers, in the order given, each once. Throws
// std::runtime_error naming the first number the year's journal does not hold.
QList<JournalOrder> ordersNumbered(const QList<JournalOrder> &journal, const QString &year, const QStringList &numbers);

// The order as the exchange files see it: the payer's code is the payer
// part's, the payee's the payee part's.
record::Order orderOf(const JournalOrder &order);
QList<record::Order> ordersOf(const QList<JournalOrder> &orders);

} // namespace orders
