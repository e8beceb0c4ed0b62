#pragma once

#include <record/PaymentOrderRecord.h>

#include <printform/PrintedOrder.h>

#include <QString>
#include <QStringList>

// Orders as the printed form shows them, from what the server stores or from
// what the payment order window holds.
namespace orders {

// Who signs the institution's orders: fields 2 (the head) and 4 (the chief
// accountant) of the institution's details.
struct Signers {
    QString head;
    QString chiefAccountant;

    // Read through the institution's server line; empty names when nothing is stored.
    static Signers stored();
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

// The stored order, ready for the form.
printform::PrintedOrder storedPrintedOrder(const QString &year, const QString &number, const Signers &signers);

} // namespace orders
