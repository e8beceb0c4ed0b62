// TIVAN's order entries: DOWR, DOWN, DOWSPPL/DOWSPOD/DOWSPPR, DOR, DORK,
// PRNSUM, DOWJ, DOWSAME, and the institution's USW and USR.
#include "Routines.h"
#include "Server.h"
#include <record/Fields.h>
#include <record/JournalReply.h>
#include <record/OrderKey.h>
#include <record/PaymentOrderRecord.h>
#include <record/SameOrder.h>
#include <storage/Storage.h>

#include <QCoreApplication>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace server::routines {

using storage::PaymentOrder;

namespace {

// A step of a walk over a year's orders: P0 is "year:" or the previous reply,
// whose field 2 is the number to go on after.
struct OrderStep {
    QString year;
    std::optional<PaymentOrder> next;
};

OrderStep orderStep(Server &server, const Registers &r)
{
    // Only the first two fields count, and a journal's P0 is a whole order:
    // they are read without splitting the rest.
    record::FieldReader reader(r.P0);
    const QString year = reader.next().toString();
    return {year, server.storage().nextOrder(year, reader.next().toString())};
}

QString part(Server &server, const Registers &r, QString PaymentOrder::*which)
{
    const auto key = record::readOrderKey(r.P0);
    if (!key)
        return QStringLiteral("");
    const auto found = server.storage().order(key->year, key->number);
    return found ? (*found).*which : QStringLiteral("");
}

} // namespace

QString nextYear(Server &server, Registers &r) { return server.storage().nextYear(r.P0); }

QString nextNumber(Server &server, Registers &r)
{
    record::FieldReader reader(r.P0);
    const QString year = reader.next().toString();
    return year + record::separator + server.storage().nextNumber(year, reader.next().toString());
}

QString orderPayerPart(Server &server, Registers &r) { return part(server, r, &PaymentOrder::payerPart); }
QString orderPayeePart(Server &server, Registers &r) { return part(server, r, &PaymentOrder::payeePart); }
QString orderPurposePart(Server &server, Registers &r) { return part(server, r, &PaymentOrder::purposePart); }

QString storeOrder(Server &server, Registers &r)
{
    // An order under an empty year or number could never be listed again, and
    // a key with a further ':' would land on another order's key.
    const auto key = record::readOrderKey(r.P0);
    if (!key) {
        throw std::runtime_error(QCoreApplication::translate("server",
                                                             "Доручення не записано: ключ «%1» має бути "
                                                             "роком і номером (рік:номер), обидва не порожні.")
                                     .arg(r.P0)
                                     .toStdString());
    }
    server.storage().storeOrder(PaymentOrder{key->year, key->number, r.P1, r.P2, r.P3});
    return QString();
}

QString removeOrder(Server &server, Registers &r)
{
    const auto key = record::readOrderKey(r.P0);
    if (!key)
        return QCoreApplication::translate("server", "Доручення «%1» не знайдено.").arg(r.P0);
    if (server.storage().removeOrder(key->year, key->number))
        return QCoreApplication::translate("server", "Доручення № %1 за %2 рік знищено.").arg(key->number, key->year);
    return QCoreApplication::translate("server", "Доручення № %1 за %2 рік не знайдено.").arg(key->number, key->year);
}

// P0 is "year:" or the previous reply; a reply is laid out as
// record::sumsreply says: "year:number:" and the order's PayerPart with
// exactly its seven fields, empty ones kept in place. The report makes one
// call per order: P0 is read in place, and a PayerPart that has its seven
// fields already is copied whole.
QString sumsReport(Server &server, Registers &r)
{
    record::FieldReader reader(r.P0);
    const QStringView year = reader.next();
    const QStringView after = reader.next();
    const auto next = server.storage().nextOrderPayer(year, after);
    if (!next)
        return year.toString() + record::separator;
    const QString &payer = next->payerPart;
    if (record::fieldCount(payer) == record::PayerPart::fieldCount) {
        QString reply(year.size() + next->number.size() + payer.size() + 2, Qt::Uninitialized);
        QChar *out = std::copy(year.begin(), year.end(), reply.data());
        *out++ = record::separator;
        out = std::copy(next->number.begin(), next->number.end(), out);
        *out++ = record::separator;
        std::copy(payer.begin(), payer.end(), out);
        return reply;
    }
    return year.toString() + record::separator + next->number + record::separator
           + record::PayerPart::read(payer).text();
}

// P0 is "year:" or the previous reply; a reply is the year's next order with
// its three parts as record/JournalReply.h lays it out, "year:" after the last. The
// storage reads the orders ahead in batches, so a walk over a year costs a
// few queries, not one an order.
QString orderJournal(Server &server, Registers &r)
{
    const auto [year, next] = orderStep(server, r);
    if (!next)
        return year + record::separator;
    return record::journalReply({year, next->number, next->payerPart, next->payeePart, next->purposePart});
}

// P0 is a record::sameorder::Question; the reply names the first other order
// of its year that is the same payment, or is empty.
QString sameOrder(Server &server, Registers &r)
{
    const auto q = record::sameorder::Question::read(r.P0);
    const auto found = server.storage().sameOrder(
        q.year, record::sameorder::key(q.payeeCode, q.payeeAccount, q.sum, q.purpose), q.number);
    if (!found)
        return QStringLiteral("");
    return record::sameorder::Answer{found->number, record::PayerPart::read(found->payerPart).date}.text();
}

QString institution(Server &server, Registers &) { return server.storage().institution(); }

QString storeInstitution(Server &server, Registers &r)
{
    server.storage().storeInstitution(r.P0);
    return QString();
}

} // namespace server::routines
