/*
 * Carries the question and the answer about an equal order as joined fields, and computes the
 * digest that decides whether two orders are equal. The question takes its values from an order as
 * they stand; the tidying happens in key, so differently typed texts can still give one digest.
 */
#include "SameOrder.h"

#include "Amount.h"
#include "Fields.h"
#include "OrderKey.h"

#include <QCryptographicHash>
#include <QStringList>

namespace record::sameorder {

QString Question::text() const
{
    return QStringList{year, number, payeeCode, payeeAccount, sum, purpose.line1, purpose.line2, purpose.line3}.join(
        separator);
}

Question Question::read(QStringView text)
{
    FieldReader reader(text);
    Question q;
    q.year = reader.next().toString();
    q.number = reader.next().toString();
    q.payeeCode = reader.next().toString();
    q.payeeAccount = reader.next().toString();
    q.sum = reader.next().toString();
    q.purpose.line1 = reader.next().toString();
    q.purpose.line2 = reader.next().toString();
    q.purpose.line3 = reader.next().toString();
    return q;
}

Question Question::of(const PaymentOrderRecord &order)
{
    // A key that does not read as year and number leaves both empty, while the compared fields are
    // still filled in.
    const auto orderKey = readOrderKey(order.key);
    return Question{orderKey ? orderKey->year : QString(),
                    orderKey ? orderKey->number : QString(),
                    order.payee.code,
                    order.payee.account,
                    order.payer.sum,
                    order.purpose};
}

// The number alone decides: without one the date is dropped too, and the text is empty.
QString Answer::text() const { return found() ? number + separator + date : QString(); }

Answer Answer::read(QStringView text)
{
    FieldReader reader(text);
    Answer a;
    a.number = reader.next().toString();
    a.date = reader.next().toString();
    return a;
}

QString key(QStringView payeeCode, QStringView payeeAccount, QStringView sum, const PurposePart &purpose)
{
    const QString code = payeeCode.trimmed().toString();
    const auto amount = Amount::parse(sum);
    // A sum that does not parse as an amount is compared by its trimmed text, so two such orders
    // match only when they are typed alike.
    const QString sumText = amount ? amount->text() : sum.trimmed().toString();
    // Only the code and the sum are required; an empty account or purpose still gives a digest.
    if (code.isEmpty() || sumText.isEmpty())
        return QString();
    QString account = payeeAccount.toString().toUpper();
    // Spaces go from inside the account too: "ua12 34" becomes "UA1234".
    account.remove(u' ');
    QStringList purposeLines;
    for (const QString &line : purpose.lines()) {
        const QString trimmed = line.simplified();
        if (!trimmed.isEmpty())
            purposeLines << trimmed;
    }
    // A unit separator between the fields: no field holds one.
    const QString whole = QStringList{code, account, sumText, purposeLines.join(u'\n')}.join(QChar(0x1f));
    // Digests are compared with ones stored earlier, so a change to any step above would stop
    // equal orders from matching.
    return QString::fromLatin1(QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace record::sameorder
