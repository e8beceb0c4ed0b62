#include "PaymentOrderRecord.h"

#include <dblink/Fields.h>

#include <QStringList>

namespace payorder {

namespace {

QString join(const QStringList &fields) { return fields.join(dblink::FieldSeparator); }

// Empty fields stay in their place: a part stored with an empty payer name
// must not shift the code into the name box.
QString field(int n, const QString &text) { return dblink::RecordField(n, text); }

} // namespace

QString PayerPart::text() const { return join({date, name, code, bank, bankCode, account, sum}); }

PayerPart PayerPart::read(const QString &text)
{
    return PayerPart{field(1, text), field(2, text), field(3, text), field(4, text),
                     field(5, text), field(6, text), field(7, text)};
}

QString PayeePart::text() const { return join({name, code, payerCode, bank, bankCode, account, sumInWords}); }

PayeePart PayeePart::read(const QString &text)
{
    return PayeePart{field(1, text), field(2, text), field(3, text), field(4, text),
                     field(5, text), field(6, text), field(7, text)};
}

QString PurposePart::text() const { return join({line1, line2, line3}); }

PurposePart PurposePart::read(const QString &text)
{
    return PurposePart{field(1, text), field(2, text), field(3, text)};
}

} // namespace payorder
