#include "PrintedOrders.h"

#include <record/OrderKey.h>

#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <dblink/ServerLines.h>

namespace payorder {

namespace lines = dblink::lines;

Signers Signers::stored()
{
    const QString record = dblink::ServerCall(lines::USW, QStringLiteral(""));
    return Signers{dblink::RecordField(2, record), dblink::RecordField(4, record)};
}

printform::PrintedOrder PrintedOrderOf(const QString &number, const PaymentOrderRecord &record, const QString &purpose,
                                       const Signers &signers)
{
    printform::PrintedOrder order;
    order.number = number;
    order.date = record.payer.date;
    order.payer = printform::PrintedParty{record.payer.name, record.payer.code, record.payer.account, record.payer.bank,
                                          record.payer.bankCode};
    order.payee = printform::PrintedParty{record.payee.name, record.payee.code, record.payee.account, record.payee.bank,
                                          record.payee.bankCode};
    order.sum = record.payer.sum;
    order.sumInWords = record.payee.sumInWords;
    order.purpose = purpose;
    order.head = signers.head;
    order.chiefAccountant = signers.chiefAccountant;
    return order;
}

QString PurposeParagraphs(const PurposePart &purpose)
{
    QStringList paragraphs;
    for (const QString &line : {purpose.line1, purpose.line2, purpose.line3}) {
        if (!line.isEmpty())
            paragraphs << line;
    }
    return paragraphs.join(u'\n');
}

QStringList StoredNumbers(const QString &year)
{
    QStringList numbers;
    dblink::KeyWalkB(lines::DOWN, YearPrefix(year), [&numbers](const QString &key) {
        numbers << dblink::TakeField(2, key, QString(dblink::FieldSeparator));
    });
    return numbers;
}

PaymentOrderRecord StoredRecord(const QString &year, const QString &number)
{
    const QString key = OrderKey(year, number);
    PaymentOrderRecord record;
    record.key = key;
    record.payer = PayerPart::read(dblink::ServerCall(lines::DOWSPPL, key));
    record.payee = PayeePart::read(dblink::ServerCall(lines::DOWSPOD, key));
    record.purpose = PurposePart::read(dblink::ServerCall(lines::DOWSPPR, key));
    return record;
}

printform::PrintedOrder StoredPrintedOrder(const QString &year, const QString &number, const Signers &signers)
{
    const PaymentOrderRecord record = StoredRecord(year, number);
    return PrintedOrderOf(number, record, PurposeParagraphs(record.purpose), signers);
}

} // namespace payorder
