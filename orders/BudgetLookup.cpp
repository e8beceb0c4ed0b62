/*
 * Answers whether an account is in one year's budget directory and whose it is. The first question
 * settles whether the year has a list at all; after that an account is compacted and looked up in
 * memory before the server is asked.
 */
#include "BudgetLookup.h"

#include <dblink/ServerCall.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/ServerLines.h>

namespace orders {

checks::BudgetAccountInfo BudgetLookup::of(const QString &account)
{
    // An exception leaves this unset, so the next call asks again; a "no" is kept as firmly as a
    // "yes".
    if (!m_hasList)
        m_hasList = !dblink::ServerCall(record::lines::BUDN, m_year).isEmpty();
    if (!*m_hasList)
        return {};
    const QString key = checks::compactIban(account);
    const auto known = m_answers.constFind(key);
    if (known != m_answers.constEnd())
        return *known;
    checks::BudgetAccountInfo info;
    info.status = checks::BudgetAccountInfo::Status::Unknown;
    // An account holds no ':' that could reach the record: only a compact IBAN is asked for.
    if (!key.isEmpty() && !key.contains(record::separator)) {
        const QString reply = dblink::ServerCall(record::lines::BUDR, m_year + record::separator + key);
        if (!reply.isEmpty()) {
            const record::BudgetAccountEntry entry = record::BudgetAccountEntry::read(reply);
            info = {checks::BudgetAccountInfo::Status::Known, entry.payeeCode, entry.payeeName, entry.classification,
                    entry.classificationName};
        }
    }
    // Unknown accounts are remembered too, so repeating one costs no second call.
    m_answers.insert(key, info);
    return info;
}

} // namespace orders
