/*
 * Converts directory structures to ':'-joined records and back. Each text() lists its fields in
 * the order the matching read() unpacks them, so the two must change together. Nothing is escaped:
 * a ':' inside any field but the last would shift the fields after it. Missing fields come out
 * empty and surplus ones are ignored, except in a budget list entry, whose last field takes the
 * whole rest.
 */
#include "DirectoryRecords.h"

#include "Fields.h"

#include <QStringList>

#include <utility>

namespace record {

QString counterparty::text(const Party &party)
{
    return join({party.code, party.name, party.bank, party.bankCode, party.account});
}

Party counterparty::read(QStringView record)
{
    // The record begins with the code but Party with the name, so the first two change places
    // below.
    auto [code, name, bank, bankCode, account] = firstFields<fieldCount>(record);
    return Party{std::move(name), std::move(code), std::move(bank), std::move(bankCode), std::move(account)};
}

QString Institution::text() const
{
    return join({name, head, headCode, chiefAccountant, chiefAccountantCode, account, code});
}

Institution Institution::read(QStringView record)
{
    auto [name, head, headCode, chiefAccountant, chiefAccountantCode, account, code] = firstFields<fieldCount>(record);
    return Institution{std::move(name),
                       std::move(head),
                       std::move(headCode),
                       std::move(chiefAccountant),
                       std::move(chiefAccountantCode),
                       std::move(account),
                       std::move(code)};
}

QString PayerSigners::text() const { return join({code, head, chiefAccountant}); }

PayerSigners PayerSigners::read(QStringView record)
{
    auto [code, head, chiefAccountant] = firstFields<fieldCount>(record);
    return PayerSigners{std::move(code), std::move(head), std::move(chiefAccountant)};
}

bool holdsSignerName(const QString &name) { return !name.trimmed().isEmpty(); }

// The chosen name is returned as it stands, outer blanks included; an own name of blanks alone
// yields the institution's.
QString signerName(const QString &own, const QString &institutions)
{
    return holdsSignerName(own) ? own : institutions;
}

QString BankEntry::text() const { return join({code, shortName, state}); }

BankEntry BankEntry::read(QStringView record)
{
    // The number of fields asked for must equal the number of names bound, or this does not
    // compile.
    auto [code, shortName, state] = firstFields<3>(record);
    return BankEntry{std::move(code), std::move(shortName), std::move(state)};
}

QString BudgetAccountEntry::text() const
{
    return join({account, payeeCode, payeeName, classification, classificationName});
}

BudgetAccountEntry BudgetAccountEntry::read(QStringView record)
{
    auto [account, payeeCode, payeeName, classification, classificationName] = firstFields<5>(record);
    return BudgetAccountEntry{std::move(account), std::move(payeeCode), std::move(payeeName), std::move(classification),
                              std::move(classificationName)};
}

QString BudgetListEntry::text() const { return join({QString::number(count), imported}); }

BudgetListEntry BudgetListEntry::read(QStringView record)
{
    // The time is the last field and keeps its own ':' ("18.12.2026 10:00").
    const qsizetype separator = record.indexOf(record::separator);
    // A record without a separator is a count alone: "12" gives 12 and no time, the empty text
    // gives 0.
    if (separator < 0)
        return BudgetListEntry{record.toInt(), QString()};
    // Cut at the first ':' only: "3:18.12.2026 10:00" gives 3 and "18.12.2026 10:00", where
    // splitting into fields would lose the minutes.
    return BudgetListEntry{record.left(separator).toInt(), record.mid(separator + 1).toString()};
}

} // namespace record
