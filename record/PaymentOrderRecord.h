#pragma once

#include "Order.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// An order as the server stores it and the save line (DOR) carries it: the key
// in P0 and three parts, each a record of its own, in P1 to P3. Reading a part
// puts field n of the stored text into field n, empty fields keeping their
// place (a part stored with an empty payer name must not shift the code into
// the name box); a field the text does not reach is empty. Writing a part
// joins its fields with ':', an empty field written as nothing between its
// separators, so a part always has all of them.
namespace record {

// The payer half of an order (PayerPart, P1), in field order.
struct PayerPart {
    // Where each field stands in the part (from 1).
    enum Field : int { Date = 1, Name, Code, Bank, BankCode, Account, Sum };
    static constexpr int fieldCount = Sum;

    QString date;     // Edit1
    QString name;     // Edit2
    QString code;     // ComboBox2
    QString bank;     // Edit3
    QString bankCode; // Edit4
    QString account;  // ComboBox3, the debit account
    QString sum;      // Edit6

    QString text() const;
    static PayerPart read(QStringView text);
    // The payer as the outside world sees it.
    Party party() const { return Party{name, code, bank, bankCode, account}; }
};

// The payee half (PayeePart, P2). Field 3 repeats the payer code (ComboBox2):
// that is the stored layout, and loading puts it back into ComboBox2.
struct PayeePart {
    enum Field : int { Name = 1, Code, PayerCode, Bank, BankCode, Account, SumInWords };
    static constexpr int fieldCount = SumInWords;

    QString name;       // Edit7
    QString code;       // ComboBox4
    QString payerCode;  // ComboBox2 once more
    QString bank;       // Edit10
    QString bankCode;   // Edit8
    QString account;    // ComboBox5, the credit account
    QString sumInWords; // Edit11

    QString text() const;
    static PayeePart read(QStringView text);
    // The payee as the outside world sees it (the payer code is the payer part's).
    Party party() const { return Party{name, code, bank, bankCode, account}; }
};

// The purpose of payment (PurposePart, P3): lines 1 to 3 of the memo as it
// shows them; a line it does not have is an empty field.
struct PurposePart {
    static constexpr int fieldCount = 3;

    QString line1;
    QString line2;
    QString line3;

    QString text() const;
    static PurposePart read(QStringView text);
    QStringList lines() const { return {line1, line2, line3}; }
};

// One order as it travels to and from the server: P0 to P3 of the save line.
struct PaymentOrderRecord {
    QString key; // OrderKey
    PayerPart payer;
    PayeePart payee;
    PurposePart purpose;

    // The order of that number as the outside world sees it: the payer's code
    // is the payer part's, the payee's the payee part's.
    Order order(const QString &number) const
    {
        return Order{number, payer.date, payer.sum, payer.party(), payee.party(), purpose.lines()};
    }
};

// The sums report's reply (PRNSUM): the year, the order's number and its payer
// part with every field in place, so the sum stands at a fixed field;
// "year:" follows the year's last order.
namespace sumsreply {
inline constexpr int numberField = 2;
inline constexpr int payerPartStart = 3;
inline constexpr int sumField = payerPartStart - 1 + PayerPart::Sum;
} // namespace sumsreply

// An entry of the purpose history as its lines (DOWSZPR, DOWEND, DOWPUP,
// DOWDOWN) give it: "year#n", where n counts the entries of the page returned
// so far, the order's number and the purpose's three lines as the list shows
// them (server/HistoryRoutines.cpp). After the last entry the number and the
// lines are empty.
namespace historyentry {
enum Field : int { Head = 1, Number, Line1, Line2, Line3 };
} // namespace historyentry

} // namespace record
