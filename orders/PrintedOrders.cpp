/*
 * Gathers what the printed form shows: an order's three stored parts, its purpose as paragraphs
 * and the names of its signers. storedPrintedOrder() runs the whole path for one order, and the
 * smaller functions also serve callers that already hold a record. Pass one SignerBook through a
 * batch, since it carries the names already read from order to order.
 */
#include "PrintedOrders.h"

#include <record/OrderKey.h>

#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/ServerLines.h>

namespace orders {

namespace lines = record::lines;

Signers Signers::stored()
{
    const record::Institution institution =
        record::Institution::read(dblink::ServerCall(lines::USW, QStringLiteral("")));
    return Signers{institution.head, institution.chiefAccountant};
}

Signers Signers::ofPayer(const QString &payerCode)
{
    const record::PayerSigners own = record::PayerSigners::read(dblink::ServerCall(lines::PLWPS, payerCode));
    return Signers{own.head, own.chiefAccountant};
}

Signers SignerBook::forPayer(const QString &payerCode)
{
    Signers own;
    // An order without a payer code asks nothing of the payer directory: both names stay empty and
    // the institution's are used.
    if (!payerCode.isEmpty()) {
        auto known = m_own.constFind(payerCode);
        // A payer without signers is remembered too, as empty names, so it is not asked for again.
        if (known == m_own.constEnd())
            known = m_own.insert(payerCode, Signers::ofPayer(payerCode));
        own = *known;
    }
    if (record::holdsSignerName(own.head) && record::holdsSignerName(own.chiefAccountant))
        return own;
    // Reached only when the payer lacks at least one name. A payer with a head but no chief
    // accountant keeps its head and gets the institution's accountant.
    if (!m_institution)
        m_institution = Signers::stored();
    return Signers{record::signerName(own.head, m_institution->head),
                   record::signerName(own.chiefAccountant, m_institution->chiefAccountant)};
}

// The purpose is a separate argument, and record.purpose is not looked at, so the caller decides
// how its lines are joined.
printform::PrintedOrder printedOrderOf(const QString &number, const record::PaymentOrderRecord &record,
                                       const QString &purpose, const Signers &signers)
{
    printform::PrintedOrder order;
    order.number = number;
    order.date = record.payer.date;
    order.payer = record.payer.party();
    order.payee = record.payee.party();
    order.sum = record.payer.sum;
    order.sumInWords = record.payee.sumInWords;
    order.purpose = purpose;
    order.head = signers.head;
    order.chiefAccountant = signers.chiefAccountant;
    return order;
}

QString purposeParagraphs(const record::PurposePart &purpose)
{
    QStringList paragraphs;
    for (const QString &line : purpose.lines()) {
        // Lines "a", "" and "b" give two paragraphs, with no gap between them.
        if (!line.isEmpty())
            paragraphs << line;
    }
    return paragraphs.join(u'\n');
}

QStringList storedNumbers(const QString &year)
{
    QStringList numbers;
    // The key is the year and the number joined by the separator; field 2 is the number.
    dblink::KeyWalkB(lines::DOWN, record::yearPrefix(year), [&numbers](const QString &key) {
        numbers << dblink::TakeField(2, key, QString(record::separator));
    });
    return numbers;
}

record::PaymentOrderRecord storedRecord(const QString &year, const QString &number)
{
    const QString key = record::OrderKey(year, number);
    record::PaymentOrderRecord record;
    record.key = key;
    record.payer = record::PayerPart::read(dblink::ServerCall(lines::DOWSPPL, key));
    record.payee = record::PayeePart::read(dblink::ServerCall(lines::DOWSPOD, key));
    record.purpose = record::PurposePart::read(dblink::ServerCall(lines::DOWSPPR, key));
    return record;
}

printform::PrintedOrder storedPrintedOrder(const QString &year, const QString &number, SignerBook &signers)
{
    const record::PaymentOrderRecord record = storedRecord(year, number);
    return printedOrderOf(number, record, purposeParagraphs(record.purpose), signers.forPayer(record.payer.code));
}

} // namespace orders
