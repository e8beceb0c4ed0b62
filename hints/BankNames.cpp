/*
 * Gathers bank codes, asks the server for them in one batch after a pause and keeps the answers.
 * request() notes a code and restarts the timer, whose timeout runs askNow(); that fills the cache
 * answer() reads, and answered() tells listeners to read it again.
 */
#include "BankNames.h"

#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <record/DirectoryRecords.h>
#include <record/ServerLines.h>

#include <QApplication>
#include <QWidget>

#include <exception>
#include <utility>

namespace hints {

AskingMoment askingMoment(const QWidget *window)
{
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window->window())
        return AskingMoment::Later;
    return dblink::Channel::isOpen() ? AskingMoment::Now : AskingMoment::Not;
}

BankNames::BankNames(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &BankNames::askNow);
}

std::optional<checks::BankInfo> BankNames::answer(const QString &code) const
{
    // An empty optional does not equal false, so this holds only once the server has reported an
    // empty directory; request() then asks nothing more.
    if (m_directoryLoaded == false)
        return checks::BankInfo{};
    const auto known = m_answers.constFind(code);
    if (known == m_answers.constEnd())
        return std::nullopt;
    return *known;
}

void BankNames::request(const QString &code)
{
    if (answer(code))
        return;
    m_pending.insert(code);
    m_timer.start();
}

void BankNames::askNow()
{
    if (m_pending.isEmpty())
        return;
    switch (askingMoment(m_window)) {
    case AskingMoment::Later: m_timer.start(); return; // a handler's question or error box is up
    // The codes stay in m_pending with the timer stopped, and go out with the next request that
    // starts it.
    case AskingMoment::Not: return;
    case AskingMoment::Now: break;
    }
    const QSet<QString> codes = std::exchange(m_pending, {});
    try {
        if (!m_directoryLoaded)
            m_directoryLoaded = dblink::ServerCall(record::lines::BNKN, QStringLiteral("")).toInt() > 0;
        if (*m_directoryLoaded) {
            for (const QString &code : codes) {
                // "code:short name:state", or the empty text for a code the directory lacks.
                const QString record = dblink::ServerCall(record::lines::BNK, code);
                // Stored even when the reply is empty, so a code the directory lacks is asked only
                // once.
                checks::BankInfo info{checks::BankInfo::Status::Unknown, {}, {}};
                if (!record.isEmpty()) {
                    const record::BankEntry bank = record::BankEntry::read(record);
                    info = {checks::BankInfo::Status::Known, bank.shortName, bank.state};
                }
                m_answers.insert(code, info);
            }
        }
    } catch (const std::exception &) {
        // The marks keep what they show; the next request asks again.
        return;
    }
    // Not reached after a failure: BoxHints refreshes its marks on this signal and would request
    // the missing codes again, repeating a failing call every DelayMs.
    emit answered();
}

} // namespace hints
