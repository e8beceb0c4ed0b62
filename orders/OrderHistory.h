#pragma once

#include "JournalOrders.h"

#include <record/OrderEvents.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What happened to stored orders, read and recorded through the server lines
// (record/OrderEvents.h), for the windows and platizhka-db alike.
namespace orders {

// The year's orders' states, by number, read as KeyWalk (b): one call an
// order, served from batches read ahead. Throws std::runtime_error on a damaged reply.
QHash<QString, record::history::OrderState> readStates(const QString &year);

// An order's history. Throws std::runtime_error on a damaged reply.
record::history::History readHistory(const QString &year, const QString &number);

// Records the orders as printed (how: record::history::onPaper, intoPdf,
// inSpreadsheet) or exported (the format's name), with the file written.
void recordPrinted(const QString &year, const QStringList &numbers, const QString &how, const QString &file);
void recordExported(const QString &year, const QStringList &numbers, const QString &format, const QString &file);

// An order among those about to be exported that was exported before: when
// and where it went last.
struct EarlierExport {
    QString number;
    record::history::Event last;
};

// Of the orders (all of one year), those exported to the bank before (into
// the exchange file; a CSV table does not count), in the order given.
QList<EarlierExport> exportedBefore(const QString &year, const QList<JournalOrder> &orders);

// "№ 5 — 17.12.2026 10:15, 1c, /home/office/1c_to_kl.txt"
QString describe(const EarlierExport &earlier);

} // namespace orders
