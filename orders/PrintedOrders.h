#pragma once

#include <record/PaymentOrderRecord.h>

#include <printform/PrintedOrder.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Orders as the printed form shows them, from what the server stores or from
// what the payment order window holds.
namespace orders {

// Who signs an order: a head and a chief accountant.
struct Signers {
    QString head;
    QString chiefAccountant;

    // The institution's: fields 2 and 4 of its details, read through its
    // server line; empty names when nothing is stored.
    static Signers stored();
    // A payer's own, read through its server line (PLWPS); empty names where
    // it has none.
    static Signers ofPayer(const QString &payerCode);
};

// Who signs each payer's orders: for each signature, the payer's own name
// where the payer directory holds one, the institution's otherwise
// (record::signerName). Each payer is read once, and the institution at most
// once, however many orders are printed.
class SignerBook {
public:
    Signers forPayer(const QString &payerCode);

private:
    std::optional<Signers> m_institution;
    QHash<QString, Signers> m_own;
};

// The form's texts of an order: its number, the record's fields as they
// stand, `purpose` (paragraphs separated by '\n') and the signers. The payer
// code is the payer part's.
printform::PrintedOrder printedOrderOf(const QString &number, const record::PaymentOrderRecord &record,
                                       const QString &purpose, const Signers &signers);

// The stored purpose as paragraphs: its lines that are not empty, in order.
QString purposeParagraphs(const record::PurposePart &purpose);

// The numbers of a year's stored orders, in the server's order of keys (whole
// numbers first, in numeric order).
QStringList storedNumbers(const QString &year);

// The order stored under the year and number, read through the three load
// lines; a number with nothing stored gives a record of empty fields.
record::PaymentOrderRecord storedRecord(const QString &year, const QString &number);

// The stored order, ready for the form, signed as its payer signs.
printform::PrintedOrder storedPrintedOrder(const QString &year, const QString &number, SignerBook &signers);

} // namespace orders
