#pragma once

#include <QString>
#include <QStringView>

namespace record {

// The payer half of an order (PayerPart, P1 of the save line), in field order.
struct PayerPart {
    QString date;     // Edit1
    QString name;     // Edit2
    QString code;     // ComboBox2
    QString bank;     // Edit3
    QString bankCode; // Edit4
    QString account;  // ComboBox3, the debit account
    QString sum;      // Edit6

    // Seven fields joined by ':', an empty field written as nothing between
    // its separators, so the text always has six of them.
    QString text() const;
    // Field n of the stored text goes back into field n, empty fields keeping
    // their place.
    static PayerPart read(QStringView text);
};

// The payee half (PayeePart, P2). Field 3 repeats the payer code (ComboBox2):
// that is the stored layout, and loading puts it back into ComboBox2.
struct PayeePart {
    QString name;       // Edit7
    QString code;       // ComboBox4
    QString payerCode;  // ComboBox2 once more
    QString bank;       // Edit10
    QString bankCode;   // Edit8
    QString account;    // ComboBox5, the credit account
    QString sumInWords; // Edit11

    QString text() const;
    static PayeePart read(QStringView text);
};

// The purpose of payment (PurposePart, P3): lines 1 to 3 of the memo as it
// shows them; a line it does not have is an empty field.
struct PurposePart {
    QString line1;
    QString line2;
    QString line3;

    QString text() const;
    static PurposePart read(QStringView text);
};

// One order as it travels to and from the server: P0 to P3 of the save line.
struct PaymentOrderRecord {
    QString key; // OrderKey
    PayerPart payer;
    PayeePart payee;
    PurposePart purpose;
};

} // namespace record
