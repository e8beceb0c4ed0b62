#include "PaymentOrderRecord.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace record {

namespace {

QString join(const QStringList &fields) { return fields.join(QChar(u':')); }

// The first N fields of the text in one pass, as RecordField() gives each:
// empty fields stay in their place (a part stored with an empty payer name
// must not shift the code into the name box), and a field the text does not
// reach is null.
template<std::size_t N>
std::array<QString, N> fields(QStringView text)
{
    std::array<QString, N> result;
    const QChar *start = text.begin();
    const QChar *const end = text.end();
    for (QString &field : result) {
        const QChar *const stop = std::find(start, end, QChar(u':'));
        field = QStringView(start, stop).toString();
        if (stop == end)
            break;
        start = stop + 1;
    }
    return result;
}

} // namespace

QString PayerPart::text() const { return join({date, name, code, bank, bankCode, account, sum}); }

PayerPart PayerPart::read(QStringView text)
{
    auto [date, name, code, bank, bankCode, account, sum] = fields<7>(text);
    return PayerPart{std::move(date),     std::move(name),    std::move(code), std::move(bank),
                     std::move(bankCode), std::move(account), std::move(sum)};
}

QString PayeePart::text() const { return join({name, code, payerCode, bank, bankCode, account, sumInWords}); }

PayeePart PayeePart::read(QStringView text)
{
    auto [name, code, payerCode, bank, bankCode, account, sumInWords] = fields<7>(text);
    return PayeePart{std::move(name),     std::move(code),    std::move(payerCode), std::move(bank),
                     std::move(bankCode), std::move(account), std::move(sumInWords)};
}

QString PurposePart::text() const { return join({line1, line2, line3}); }

PurposePart PurposePart::read(QStringView text)
{
    auto [line1, line2, line3] = fields<3>(text);
    return PurposePart{std::move(line1), std::move(line2), std::move(line3)};
}

} // namespace record
