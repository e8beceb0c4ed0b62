/*
 * Judges a payment's account number and bank code as typed, and gives each a verdict with a reason
 * to show. The account check sets aside empty and old-style numbers before the IBAN check, and the
 * bank code check compares its code with the one inside a valid IBAN. A verdict that came out
 * valid can then be passed on with what is known of the bank, which adds the bank's name or lowers
 * it to a warning. Nothing is kept between calls.
 */
#include "Checks.h"
#include "Helpers.h"

namespace checks {

using namespace detail;

namespace {

constexpr int BankCodeLength = 6;
constexpr int OldAccountLength = 14;

} // namespace

Verdict checkAccount(const QString &text)
{
    const QString account = withoutBlanks(text);
    if (account.isEmpty())
        return {Kind::NotChecked, tr("рахунок не заповнено")};
    // Fourteen digits stop here; fifteen digits, or any letter, go on to the IBAN check.
    if (allDigits(account) && account.size() <= OldAccountLength)
        return {Kind::NotChecked, tr("старий номер рахунку (до IBAN): не перевіряється, банк прийме лише IBAN")};
    return checkIban(account);
}

Verdict checkBankCode(const QString &text, const QString &account)
{
    const QString code = withoutBlanks(text);
    if (code.isEmpty())
        return {Kind::NotChecked, tr("код банку не заповнено")};
    // Runs before the length test, so "30O46" is reported for its letter, not its length. The
    // index counts from 0 with blanks removed, hence the + 1: the letter O is named as symbol 3.
    const int notDigit = firstNonDigit(code);
    if (notDigit >= 0)
        return {Kind::Invalid, tr("код банку: символ %1 — не цифра").arg(notDigit + 1)};
    if (code.size() != BankCodeLength)
        return {Kind::Invalid, tr("код банку: має бути 6 цифр, зараз %1").arg(code.size())};
    // An account that is empty or not a valid IBAN is no evidence against the code, which is then
    // judged on its form alone.
    if (checkIban(account).kind == Kind::Valid) {
        const QString fromIban = ibanBankCode(account);
        if (fromIban != code)
            return {Kind::Invalid, tr("не збігається з IBAN: %1").arg(fromIban)};
    }
    return {Kind::Valid, tr("код банку %1").arg(code)};
}

bool BankInfo::isClosed() const { return state.trimmed().startsWith(QStringLiteral("Ліквідац"), Qt::CaseInsensitive); }

Verdict withBank(const Verdict &verdict, const BankInfo &bank)
{
    // Bank details only refine a valid verdict; any other kind keeps its own reason.
    if (verdict.kind != Kind::Valid)
        return verdict;
    switch (bank.status) {
    case BankInfo::Status::NoDirectory: return verdict;
    case BankInfo::Status::Unknown:
        return {Kind::Warning, tr("%1: такого банку немає в довіднику банків НБУ").arg(verdict.reason)};
    case BankInfo::Status::Known: break;
    }
    const QString named = tr("%1 — %2").arg(verdict.reason, bank.name);
    if (bank.isClosed())
        return {Kind::Warning, tr("%1: банк у стані «%2», платежів не приймає").arg(named, bank.state.trimmed())};
    return {Kind::Valid, named};
}

} // namespace checks
