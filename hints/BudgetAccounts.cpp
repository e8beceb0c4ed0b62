/*
 * Answers what a year's budget directory says of an account, from a cache filled by the server.
 * m_hasList remembers for each year asked whether it has a list, m_found the result for each year
 * and account. request() sets the one key to ask for and starts the timer, askNow() fills both
 * caches, and answered() tells listeners to call answer() again. A blank answer means that no list
 * exists, nullopt that the server has yet to be asked.
 */
#include "BudgetAccounts.h"

#include "BankNames.h"

#include <dblink/ServerCall.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/ServerLines.h>

#include <QRegularExpression>
#include <QWidget>

#include <exception>
#include <utility>

namespace hints {

namespace {

// The same string serves as key of m_found, as entry of m_pending and as argument of BUDR;
// askNow() takes it apart again with field(1) and field(2).
QString keyOf(const QString &year, const QString &account) { return year + record::separator + account; }

} // namespace

BudgetAccounts::BudgetAccounts(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &BudgetAccounts::askNow);
}

std::optional<checks::BudgetAccountInfo> BudgetAccounts::answer(const QString &year, const QString &account) const
{
    // Lists are kept by years of four digits: no other year has one.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch())
        return checks::BudgetAccountInfo{};
    const auto list = m_hasList.constFind(year);
    if (list == m_hasList.constEnd())
        return std::nullopt;
    if (!*list)
        return checks::BudgetAccountInfo{};
    const auto found = m_found.constFind(keyOf(year, account));
    if (found == m_found.constEnd())
        return std::nullopt;
    return *found;
}

void BudgetAccounts::request(const QString &year, const QString &account)
{
    // Both go into the key of BUDR, so neither may hold the field separator.
    if (year.contains(record::separator) || account.contains(record::separator) || answer(year, account))
        return;
    // Replaces the earlier key instead of adding to it: only the account now in the box matters,
    // so those passed through while typing are dropped.
    m_pending = {keyOf(year, account)};
    m_timer.start();
}

void BudgetAccounts::askNow()
{
    if (m_pending.isEmpty())
        return;
    switch (askingMoment(m_window)) {
    case AskingMoment::Later: m_timer.start(); return;
    case AskingMoment::Not: return;
    case AskingMoment::Now: break;
    }
    const QSet<QString> keys = std::exchange(m_pending, {});
    try {
        for (const QString &key : keys) {
            const QString year = record::field(1, key);
            // Asked once per year, whatever the reply: an empty one is stored as false, and from
            // then on answer() settles that year without the server.
            if (!m_hasList.contains(year))
                m_hasList.insert(year, !dblink::ServerCall(record::lines::BUDN, year).isEmpty());
            // Nothing needs storing in m_found here, as answer() looks at m_hasList first.
            if (!m_hasList.value(year))
                continue;
            checks::BudgetAccountInfo info;
            info.status = checks::BudgetAccountInfo::Status::Unknown;
            // The directory holds IBANs only: what has not their shape is not asked for.
            const QString account = record::field(2, key);
            // An account without the shape of an IBAN is still stored below, as Unknown. Without
            // that entry answer() would stay nullopt and each refresh would request it again.
            const QString reply =
                checks::ibanBankCode(account).isEmpty() ? QString() : dblink::ServerCall(record::lines::BUDR, key);
            if (!reply.isEmpty()) {
                const record::BudgetAccountEntry entry = record::BudgetAccountEntry::read(reply);
                info = {checks::BudgetAccountInfo::Status::Known, entry.payeeCode, entry.payeeName,
                        entry.classification, entry.classificationName};
            }
            m_found.insert(key, info);
        }
    } catch (const std::exception &) {
        // The marks keep what they show; the next request asks again.
        return;
    }
    // Sent also when the year has no list, since the budget check waits for that answer too.
    emit answered();
}

} // namespace hints
