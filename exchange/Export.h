#pragma once

#include <checks/Budget.h>
#include <record/Order.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace exchange {

enum class Format {
    // 1CClientBankExchange 1.03, the text file Ukrainian accounting programs
    // and bank client programs share: Windows-1251, CR LF.
    BankExchange,
    // The journal's columns as a table: UTF-8 (with a byte order mark, so
    // that a spreadsheet takes it as UTF-8), ';' between fields, CR LF, a
    // header row; a field holding ';', '"', CR or LF is quoted, its '"' doubled;
    // a field beginning with '=', '+', '-', '@', TAB or CR (a formula to a
    // spreadsheet) is written after an apostrophe.
    Csv,
};

// The format a command-line name ("1c", "csv") stands for.
std::optional<Format> formatNamed(const QString &name);
// And the name of a format.
QString formatName(Format format);

// Why an order cannot go to a bank: every reason found, in Ukrainian.
struct Refusal {
    QString number;
    QStringList reasons;

    // "№ 5: порожня сума; рахунок одержувача: ..." on one line.
    QString text() const;
};

// The budget accounts directory of the orders' year, as the caller reads it:
// what it says of a payee's account. Without a lookup no directory is known.
struct BudgetDirectory {
    QString year;
    std::function<checks::BudgetAccountInfo(const QString &account)> lookup;

    checks::BudgetAccountInfo of(const QString &account) const
    {
        return lookup ? lookup(account) : checks::BudgetAccountInfo{};
    }
};

// The orders that cannot go, in the order given. Refused are an empty or
// unreadable sum (the amount rules of the sum in words), an empty purpose, a
// date that is not a day in dd.mm.yyyy, an account, payer or payee code, or
// bank code the checks find invalid; and, for the bank exchange file, a text
// that Windows-1251 cannot hold or that holds a line break or another control
// character (it would break the file's lines). A payment to the budget
// (checks::checkBudgetPayment) is refused when its account belongs to another
// payee code or its purpose is not in the Treasury's form. Warnings of the
// checks (a disputed check digit, an older account) do not refuse an order.
QList<Refusal> refusals(const QList<record::Order> &orders, Format format, const BudgetDirectory &budget = {});

// A file's bytes, or the orders that keep it from being written.
struct Prepared {
    QList<Refusal> refused; // not empty: there is no file
    QByteArray bytes;
};

// Checks every order, and only when none is refused makes the file of them
// all, in the order given.
Prepared prepare(const QList<record::Order> &orders, Format format, const BudgetDirectory &budget = {});

// The file's bytes, for orders with no refusal (what a refused order would
// give is not defined).
QByteArray bankExchangeFile(const QList<record::Order> &orders);
QByteArray csvFile(const QList<record::Order> &orders);

// Writes the bytes into a temporary file beside the target and puts it in the
// target's place only when complete: a failure leaves the target as it was
// (an earlier file, or none). A target that exists and is not a regular file
// (a named pipe, a device, a folder) is refused before anything is written.
// Throws std::runtime_error naming the file and why (a full disk by its folder).
void saveFile(const QString &fileName, const QByteArray &bytes);

// The name the save dialog proposes.
QString suggestedFileName(Format format, const QString &year);

} // namespace exchange
