/*
 * Writes each part of an order as its fields joined in stored order, and reads them back by
 * position. Nothing in the text names a field, so a part's text() and read() must list them in the
 * same order.
 */
#include "PaymentOrderRecord.h"

#include "Fields.h"

#include <QStringList>

#include <utility>

namespace record {

QString PayerPart::text() const { return join({date, name, code, bank, bankCode, account, sum}); }

PayerPart PayerPart::read(QStringView text)
{
    auto [date, name, code, bank, bankCode, account, sum] = firstFields<fieldCount>(text);
    // The struct is filled in the order its members are declared. They are all strings, so
    // swapping two declarations would still compile but exchange their values.
    return PayerPart{std::move(date),     std::move(name),    std::move(code), std::move(bank),
                     std::move(bankCode), std::move(account), std::move(sum)};
}

QString PayeePart::text() const { return join({name, code, payerCode, bank, bankCode, account, sumInWords}); }

PayeePart PayeePart::read(QStringView text)
{
    auto [name, code, payerCode, bank, bankCode, account, sumInWords] = firstFields<fieldCount>(text);
    return PayeePart{std::move(name),     std::move(code),    std::move(payerCode), std::move(bank),
                     std::move(bankCode), std::move(account), std::move(sumInWords)};
}

QString PurposePart::text() const { return join({line1, line2, line3}); }

PurposePart PurposePart::read(QStringView text)
{
    auto [line1, line2, line3] = firstFields<fieldCount>(text);
    return PurposePart{std::move(line1), std::move(line2), std::move(line3)};
}

} // namespace record
