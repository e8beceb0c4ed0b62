#pragma once

#include "PaymentOrderRecord.h"

#include <QString>
#include <QStringView>

// What makes two orders of a year the same payment: the payee's code and
// account, the sum and the purpose. The server keeps a key of these beside
// each order, so that "is this payment stored already?" is answered from an
// index; the question line (lines::DOWSAME) carries them in P0 and the reply
// names the first such order.
namespace record::sameorder {

// P0 of the question: the order's key and what is compared, ':'-joined in
// field order.
struct Question {
    enum Field : int { Year = 1, Number, PayeeCode, PayeeAccount, Sum, Purpose1, Purpose2, Purpose3 };
    static constexpr int fieldCount = Purpose3;

    QString year;
    QString number; // the order's own number, never an answer
    QString payeeCode;
    QString payeeAccount;
    QString sum;
    PurposePart purpose;

    QString text() const;
    static Question read(QStringView text);
    static Question of(const PaymentOrderRecord &order);
};

// The reply: the number and date of the first other order of the year that is
// the same payment; the empty text when there is none.
struct Answer {
    enum Field : int { Number = 1, Date };
    QString number;
    QString date;

    bool found() const { return !number.isEmpty(); }
    QString text() const;
    static Answer read(QStringView text);
};

// The key stored with an order: a digest of its payee code, payee account,
// sum and purpose, read as a person would (blanks around a field and the
// purpose's empty lines ignored, the account's letters in capitals, the sum as
// an amount, so that "2000" and "2 000,00" are the same). Empty when the order
// has no payee code or no sum: such an order is no payment yet.
QString key(QStringView payeeCode, QStringView payeeAccount, QStringView sum, const PurposePart &purpose);

} // namespace record::sameorder
