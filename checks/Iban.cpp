#include "Checks.h"
#include "Helpers.h"

#include <algorithm>

namespace checks {

using namespace detail;

namespace {

constexpr int IbanLength = 29;
constexpr int BankCodeFrom = 4; // index of character 5
constexpr int BankCodeLength = 6;
constexpr int AccountLength = 19;

Verdict invalid(const QString &why) { return {Kind::Invalid, tr("IBAN: %1").arg(why)}; }

// The remainder by 97 of the number the IBAN stands for once its first four
// characters are moved to the end and every letter is written as 10..35.
// Expects digits and upper-case Latin letters only.
int mod97(const QString &iban)
{
    const QString moved = iban.mid(4) + iban.left(4);
    int remainder = 0;
    for (const QChar c : moved) {
        const int value = isDigit(c) ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        remainder = (value < 10 ? remainder * 10 + value : remainder * 100 + value) % 97;
    }
    return remainder;
}

// Whether the text starts as "UA" does, letter for letter, with a Cyrillic
// "У" or "А" somewhere: typed on a Ukrainian keyboard it looks exactly right.
bool looksLikeUaInCyrillic(const QString &iban)
{
    const QString latin = QStringLiteral("UA");
    const QString cyrillic = QStringLiteral("УА");
    bool cyrillicSeen = false;
    for (int i = 0; i < 2 && i < iban.size(); ++i) {
        if (iban.at(i) == cyrillic.at(i))
            cyrillicSeen = true;
        else if (iban.at(i) != latin.at(i))
            return false;
    }
    return cyrillicSeen;
}

} // namespace

QString compactIban(const QString &text) { return withoutBlanks(text).toUpper(); }

Verdict checkIban(const QString &text)
{
    const QString iban = compactIban(text);
    if (!iban.startsWith(QStringLiteral("UA").left(std::min(2, int(iban.size()))))) {
        return invalid(looksLikeUaInCyrillic(iban) ? tr("має починатися з UA латинськими літерами")
                                                   : tr("має починатися з UA"));
    }
    const int notDigit = firstNonDigit(iban, 2);
    if (notDigit >= 0)
        return invalid(tr("символ %1 — не цифра").arg(notDigit + 1));
    if (iban.size() != IbanLength)
        return invalid(tr("має бути 29 символів, зараз %1").arg(iban.size()));
    const QString checkDigits = iban.mid(2, 2);
    if (checkDigits == QStringLiteral("00") || checkDigits == QStringLiteral("01"))
        return invalid(tr("контрольні цифри %1 не видаються").arg(checkDigits));
    if (mod97(iban) != 1)
        return invalid(tr("контрольна сума не збігається"));
    return {Kind::Valid, tr("IBAN, банк %1").arg(iban.mid(BankCodeFrom, BankCodeLength))};
}

QString ibanBankCode(const QString &text)
{
    const QString iban = compactIban(text);
    if (iban.size() != IbanLength || !iban.startsWith(QStringLiteral("UA")) || firstNonDigit(iban, 2) >= 0)
        return QStringLiteral("");
    return iban.mid(BankCodeFrom, BankCodeLength);
}

QString ibanDisplay(const QString &text)
{
    const QString iban = compactIban(text);
    QString result;
    result.reserve(iban.size() + iban.size() / 4);
    for (int i = 0; i < iban.size(); i += 4) {
        if (i > 0)
            result += u' ';
        result += iban.mid(i, 4);
    }
    return result;
}

QString makeIban(const QString &bankCode, const QString &account)
{
    if (bankCode.size() != BankCodeLength || !allDigits(bankCode) || account.size() > AccountLength
        || !allDigits(account))
        return QStringLiteral("");
    const QString bban = bankCode + QString(AccountLength - account.size(), u'0') + account;
    const int check = 98 - mod97(QStringLiteral("UA00") + bban);
    return QStringLiteral("UA%1%2").arg(check, 2, 10, QLatin1Char('0')).arg(bban);
}

} // namespace checks
