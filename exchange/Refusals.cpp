// What keeps an order out of the files: the reasons a bank would refuse it.
#include "Export.h"
#include "OrderTexts.h"

#include <checks/Checks.h>
#include <reports/Windows1251.h>

#include <QCoreApplication>

namespace exchange {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("exchange", text); }

// "U+2713": a character that may not show, named so that it can be found.
QString codePoint(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// The first character of the text that would break the bank exchange file: a
// line break or another control character (it would cut a "Key=Value" line),
// or one Windows-1251 does not have. Empty when there is none.
QString unwritable(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F)
            return tr("керівний символ %1").arg(codePoint(c));
        const QString one = QString::fromUcs4(&c, 1);
        if (c != U'?' && reports::toWindows1251(one) == "?")
            return tr("символ «%1» (%2), якого немає в кодуванні Windows-1251").arg(one, codePoint(c));
    }
    return QString();
}

void checkParty(QStringList &reasons, const Party &party, const char *account, const char *code, const char *bankCode)
{
    const checks::Verdict accountVerdict = checks::checkAccount(party.account);
    if (accountVerdict.kind == checks::Kind::Invalid)
        reasons << tr(account) + QStringLiteral(" — ") + accountVerdict.reason;
    const checks::Verdict codeVerdict = checks::checkPayerCode(party.code);
    if (codeVerdict.kind == checks::Kind::Invalid)
        reasons << tr(code) + QStringLiteral(" — ") + codeVerdict.reason;
    const checks::Verdict bankVerdict = checks::checkBankCode(party.bankCode, party.account);
    if (bankVerdict.kind == checks::Kind::Invalid)
        reasons << tr(bankCode) + QStringLiteral(" — ") + bankVerdict.reason;
}

QStringList reasonsFor(const ExchangeOrder &order, Format format)
{
    QStringList reasons;
    if (order.date.trimmed().isEmpty())
        reasons << tr("порожня дата");
    else if (!orderDate(order.date))
        reasons << tr("дата «%1» — не день у вигляді дд.мм.рррр").arg(order.date);
    if (order.sum.trimmed().isEmpty())
        reasons << tr("порожня сума");
    else if (!amountKopecks(order.sum))
        reasons << tr("сума «%1» — не число").arg(order.sum);
    if (purposeOnOneLine(order.purpose).isEmpty())
        reasons << tr("порожнє призначення платежу");
    checkParty(reasons, order.payer, "рахунок платника", "код платника", "код банку платника");
    checkParty(reasons, order.payee, "рахунок одержувача", "код одержувача", "код банку одержувача");

    if (format == Format::BankExchange) {
        // Every text the file holds as it stands (the date and the sum are
        // written anew, from their values).
        const std::pair<const char *, QString> texts[] = {
            {"номер", order.number},
            {"платник", order.payer.name},
            {"код платника", order.payer.code},
            {"банк платника", order.payer.bank},
            {"код банку платника", order.payer.bankCode},
            {"рахунок платника", order.payer.account},
            {"одержувач", order.payee.name},
            {"код одержувача", order.payee.code},
            {"банк одержувача", order.payee.bank},
            {"код банку одержувача", order.payee.bankCode},
            {"рахунок одержувача", order.payee.account},
            {"призначення платежу", order.purpose.join(u' ')},
        };
        for (const auto &[name, text] : texts) {
            const QString found = unwritable(text);
            if (!found.isEmpty())
                reasons << tr(name) + QStringLiteral(": ") + found;
        }
    }
    return reasons;
}

} // namespace

QString Refusal::text() const { return tr("№ %1: %2").arg(number, reasons.join(QStringLiteral("; "))); }

QList<Refusal> refusals(const QList<ExchangeOrder> &orders, Format format)
{
    QList<Refusal> refused;
    for (const ExchangeOrder &order : orders) {
        const QStringList reasons = reasonsFor(order, format);
        if (!reasons.isEmpty())
            refused.append(Refusal{order.number, reasons});
    }
    return refused;
}

} // namespace exchange
