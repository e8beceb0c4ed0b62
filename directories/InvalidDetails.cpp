/*
 * Runs the three checks on a record's bank details, gathers the failed ones as lines in the order
 * code, bank code, account, and puts those lines to the user as one question.
 */
#include "InvalidDetails.h"

#include <checks/Checks.h>
#include <toolkit/MessageBoxes.h>

namespace directories {

QStringList invalidDetails(const DetailBox &code, const DetailBox &bankCode, const DetailBox &account)
{
    QStringList lines;
    const auto add = [&lines](const QString &caption, const checks::Verdict &verdict) {
        if (verdict.kind == checks::Kind::Invalid)
            lines << caption + QStringLiteral(": ") + verdict.reason;
    };
    add(code.caption, checks::checkPayerCode(code.text));
    // This check takes the account as well, so both texts must come from the same record.
    add(bankCode.caption, checks::checkBankCode(bankCode.text, account.text));
    add(account.caption, checks::checkAccount(account.text));
    return lines;
}

bool confirmInvalidDetails(QWidget *parent, const QStringList &invalid)
{
    if (invalid.isEmpty())
        return true;
    return toolkit::MessageBoxes::current().question(
        parent, invalid.join(u'\n') + QStringLiteral("\n\nБанк не прийме такого доручення. Записати все одно?"));
}

} // namespace directories
