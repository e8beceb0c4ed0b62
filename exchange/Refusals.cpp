// What keeps an order out of the files: the reasons a bank would refuse it.
#include "Export.h"
#include "OrderTexts.h"

#include <checks/Checks.h>
#include <record/Amount.h>
#include <record/Windows1251.h>

#include <QCoreApplication>
#include <QHash>

#include <utility>

namespace exchange {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("exchange", text); }

// "U+2713": a character that may not show, named so that it can be found.
QString codePoint(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// The first character of the text that would break the bank exchange file: a
// line break or another control character (it would cut a "Key=Value" line),
// or one Windows-1251 does not have. Empty when there is none.
QString unwritable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if ((c >= 0x20 && c < 0x7F) || (c >= 0x0410 && c <= 0x044F)) // what nearly every text is made of
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        if (c < 0x20 || c == 0x7F)
            return tr("керівний символ %1").arg(codePoint(c));
        if (!record::isInWindows1251(c))
            return tr("символ «%1» (%2), якого немає в кодуванні Windows-1251")
                .arg(QString::fromUcs4(&c, 1), codePoint(c));
    }
    return QString();
}

// The checks' verdicts, each text checked once: a journal names the same few
// accounts and codes over and over.
class Checked {
public:
    checks::Verdict account(const QString &text)
    {
        return once(m_accounts, text, [&] { return checks::checkAccount(text); });
    }
    checks::Verdict payerCode(const QString &text)
    {
        return once(m_codes, text, [&] { return checks::checkPayerCode(text); });
    }
    checks::Verdict bankCode(const QString &code, const QString &account)
    {
        return once(m_bankCodes[code], account, [&] { return checks::checkBankCode(code, account); });
    }

private:
    template<typename Check>
    static checks::Verdict once(QHash<QString, checks::Verdict> &known, const QString &key, Check &&check)
    {
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return *found;
        return *known.insert(key, check());
    }

    QHash<QString, checks::Verdict> m_accounts;
    QHash<QString, checks::Verdict> m_codes;
    QHash<QString, QHash<QString, checks::Verdict>> m_bankCodes; // by the code, then the account
};

void checkParty(QStringList &reasons, Checked &checked, const record::Party &party, const char *account,
                const char *code, const char *bankCode)
{
    const checks::Verdict accountVerdict = checked.account(party.account);
    if (accountVerdict.kind == checks::Kind::Invalid)
        reasons << tr(account) + QStringLiteral(" — ") + accountVerdict.reason;
    const checks::Verdict codeVerdict = checked.payerCode(party.code);
    if (codeVerdict.kind == checks::Kind::Invalid)
        reasons << tr(code) + QStringLiteral(" — ") + codeVerdict.reason;
    const checks::Verdict bankVerdict = checked.bankCode(party.bankCode, party.account);
    if (bankVerdict.kind == checks::Kind::Invalid)
        reasons << tr(bankCode) + QStringLiteral(" — ") + bankVerdict.reason;
}

bool holdsText(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!QStringView(line).trimmed().isEmpty())
            return true;
    }
    return false;
}

// A payment to the budget that the Treasury would return.
void checkBudget(QStringList &reasons, const record::Order &order, const BudgetDirectory &budget)
{
    const QString year = budget.year.isEmpty() ? order.date.right(4) : budget.year;
    const checks::BudgetCheck check =
        checks::checkBudgetPayment(order.payee.bankCode, order.payee.account, order.payee.code, order.purpose, year,
                                   budget.of(order.payee.account));
    if (!check.isBudget)
        return;
    if (check.account.kind == checks::Kind::Invalid)
        reasons << tr("рахунок одержувача") + QStringLiteral(" — ") + check.account.reason;
    if (check.purpose.kind == checks::Kind::Invalid)
        reasons << tr("призначення платежу") + QStringLiteral(" — ") + check.purpose.reason;
}

QStringList reasonsFor(const record::Order &order, Format format, Checked &checked, const BudgetDirectory &budget)
{
    QStringList reasons;
    if (order.date.trimmed().isEmpty())
        reasons << tr("порожня дата");
    else if (!orderDate(order.date))
        reasons << tr("дата «%1» — не день у вигляді дд.мм.рррр").arg(order.date);
    if (order.sum.trimmed().isEmpty())
        reasons << tr("порожня сума");
    else if (!record::Amount::parse(order.sum))
        reasons << tr("сума «%1» — не число").arg(order.sum);
    if (!holdsText(order.purpose))
        reasons << tr("порожнє призначення платежу");
    checkParty(reasons, checked, order.payer, "рахунок платника", "код платника", "код банку платника");
    checkParty(reasons, checked, order.payee, "рахунок одержувача", "код одержувача", "код банку одержувача");
    checkBudget(reasons, order, budget);

    if (format == Format::BankExchange) {
        // Every text the file holds as it stands (the date and the sum are
        // written anew, from their values).
        const std::pair<const char *, const QString &> texts[] = {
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
        };
        for (const auto &[name, text] : texts) {
            const QString found = unwritable(text);
            if (!found.isEmpty())
                reasons << tr(name) + QStringLiteral(": ") + found;
        }
        for (const QString &line : order.purpose) {
            const QString found = unwritable(line);
            if (!found.isEmpty()) {
                reasons << tr("призначення платежу") + QStringLiteral(": ") + found;
                break;
            }
        }
    }
    return reasons;
}

} // namespace

QString Refusal::text() const { return tr("№ %1: %2").arg(number, reasons.join(QStringLiteral("; "))); }

QList<Refusal> refusals(const QList<record::Order> &orders, Format format, const BudgetDirectory &budget)
{
    QList<Refusal> refused;
    Checked checked;
    for (const record::Order &order : orders) {
        const QStringList reasons = reasonsFor(order, format, checked, budget);
        if (!reasons.isEmpty())
            refused.append(Refusal{order.number, reasons});
    }
    return refused;
}

} // namespace exchange
