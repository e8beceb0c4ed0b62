/*
 * Decides whether an order is a payment to the budget and, if so, judges its account and its
 * purpose separately. The purpose lines are first joined into one text, which both the decision
 * and the purpose verdict use. Directory data comes in from the caller; the only state held here
 * is the payment type list, parsed once from embedded text. Converting an old-style purpose is a
 * separate call: the check refuses that form and does not rewrite it.
 */
#include "Budget.h"
#include "Helpers.h"

#include <QStringView>

namespace checks {

namespace detail {
extern const char paymentTypesData[];
}

namespace {

using detail::isDigit;
using detail::tr;

// Each entry is a code, a tab and a meaning on one line. Blank lines, lines starting with # and
// lines without a tab are skipped silently.
QList<PaymentType> readPaymentTypes()
{
    QList<PaymentType> types;
    const QString data = QString::fromUtf8(detail::paymentTypesData);
    for (const QStringView line : QStringView(data).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Only the first tab separates, so a later one would stay inside the meaning.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        types.append(PaymentType{line.left(tab).trimmed().toString(), line.mid(tab + 1).trimmed().toString()});
    }
    return types;
}

// Looks at the first three characters only, so "1010" passes too; callers check what follows the
// code.
bool startsWithCode(QStringView text)
{
    return text.size() >= 3 && isDigit(text.at(0)) && isDigit(text.at(1)) && isDigit(text.at(2));
}

// How a budget payment's purpose is written now, for the reasons that refuse another form.
QString howToWrite()
{
    return tr("пишіть код виду сплати, пробіл і додаткову інформацію, напр. «101 ЄСВ за жовтень 2023 р.»");
}

Verdict accountVerdict(const QString &payeeCode, const QString &year, const BudgetAccountInfo &directory)
{
    switch (directory.status) {
    case BudgetAccountInfo::Status::NoDirectory:
        return {Kind::NotChecked, tr("немає бюджетних рахунків за %1 рік").arg(year)};
    case BudgetAccountInfo::Status::Unknown:
        return {Kind::Warning, tr("рахунку немає в довіднику бюджетних рахунків за %1 рік").arg(year)};
    case BudgetAccountInfo::Status::Known: break;
    }
    // Blanks are removed on both sides, so a code typed with spaces still matches the directory.
    if (withoutBlanks(payeeCode) != withoutBlanks(directory.payeeCode)) {
        return {Kind::Invalid,
                tr("рахунок належить отримувачу з кодом %1; Казначейство поверне платіж").arg(directory.payeeCode)};
    }
    QString reason = tr("бюджетний рахунок отримувача з кодом %1").arg(directory.payeeCode);
    // The trim drops the blank left at the end when the classification has a code but no name.
    if (!directory.classification.isEmpty())
        reason += QStringLiteral(", ") + (directory.classification + u' ' + directory.classificationName).trimmed();
    return {Kind::Valid, reason};
}

// Fills parts as soon as the purpose splits, before the later tests, so the caller gets them even
// when the information is missing or the code is not on the list.
Verdict purposeVerdict(const QString &purpose, BudgetPurpose &parts)
{
    // Tested before the split, which would also refuse this text but with the less helpful reason
    // that the code is missing.
    if (purpose.startsWith(QStringLiteral("*;")))
        return {Kind::Invalid, tr("старий вигляд «*;…» Казначейство не приймає: ") + howToWrite()};
    const auto split = splitBudgetPurpose(purpose);
    if (!split)
        return {Kind::Invalid, tr("немає коду виду сплати: ") + howToWrite()};
    parts = *split;
    if (split->information.isEmpty())
        return {Kind::Invalid, tr("після коду виду сплати %1 немає додаткової інформації запису").arg(split->typeCode)};
    const QString meaning = paymentTypeMeaning(split->typeCode);
    if (meaning.isEmpty())
        return {Kind::Warning, tr("коду виду сплати %1 немає в переліку програми").arg(split->typeCode)};
    return {Kind::Valid, tr("код виду сплати %1: %2").arg(split->typeCode, meaning)};
}

} // namespace

const QList<PaymentType> &paymentTypes()
{
    // Parsed on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<PaymentType> types = readPaymentTypes();
    return types;
}

QString paymentTypeMeaning(const QString &code)
{
    for (const PaymentType &type : paymentTypes()) {
        if (type.code == code)
            return type.meaning;
    }
    return QString();
}

QString purposeText(const QStringList &lines)
{
    QStringList held;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            held << trimmed;
    }
    return held.join(u' ');
}

QString BudgetPurpose::text() const { return typeCode + u' ' + information; }

std::optional<BudgetPurpose> splitBudgetPurpose(const QString &purpose)
{
    const QStringView text = QStringView(purpose).trimmed();
    // The code ends at a blank or with the text: "1010 ..." and "101;..." name no code.
    if (!startsWithCode(text) || (text.size() > 3 && !text.at(3).isSpace()))
        return std::nullopt;
    // Index 3 holds the blank, so the information starts at 4: "101 ЄСВ" gives "101" and "ЄСВ".
    // For a bare "101" that start lies past the end and the information comes out empty.
    return BudgetPurpose{text.left(3).toString(), text.mid(4).trimmed().toString()};
}

std::optional<BudgetPurpose> convertOldPurpose(const QString &purpose)
{
    const QString text = purpose.trimmed();
    if (!text.startsWith(QStringLiteral("*;")))
        return std::nullopt;
    const QStringList fields = text.split(u';');
    // The length test together with startsWithCode means exactly three digits; the count of fields
    // comes first because at(1) needs a second one.
    if (fields.size() < 2 || fields.at(1).trimmed().size() != 3 || !startsWithCode(fields.at(1).trimmed()))
        return std::nullopt;
    // "*;101;32855961;ЄСВ за жовтень" splits into fields 0 to 3, and the last becomes the
    // information. With fewer fields the code is still returned, with empty information.
    const QString information = fields.size() > 3 ? fields.at(3).trimmed() : QString();
    return BudgetPurpose{fields.at(1).trimmed(), information};
}

BudgetCheck checkBudgetPayment(const QString &payeeBankCode, const QString &payeeAccount, const QString &payeeCode,
                               const QStringList &purposeLines, const QString &year, const BudgetAccountInfo &directory)
{
    BudgetCheck result;
    const QString purpose = purposeText(purposeLines);
    QString bank = ibanBankCode(payeeAccount);
    // The bank code box counts only when the account yields no bank code; otherwise the IBAN
    // decides, even if the box differs.
    if (bank.isEmpty())
        bank = withoutBlanks(payeeBankCode);
    const bool inDirectory = directory.status == BudgetAccountInfo::Status::Known;
    const bool treasuryForm = bank == QStringView(treasuryBankCode)
                              && (purpose.startsWith(QStringLiteral("*;")) || splitBudgetPurpose(purpose).has_value());
    // A directory entry is enough whatever the bank or purpose. Without one, both the Treasury's
    // bank code and a recognised purpose form are needed, so "101 ..." sent to another bank is
    // left alone.
    if (!inDirectory && !treasuryForm) {
        result.account = {Kind::NotChecked, tr("не платіж до бюджету")};
        result.purpose = result.account;
        return result;
    }
    result.isBudget = true;
    result.account = accountVerdict(payeeCode, year, directory);
    result.purpose = purposeVerdict(purpose, result.parts);
    return result;
}

} // namespace checks
