#pragma once

#include "Checks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Payments to the budget: what makes a payment one, and the checks the State
// Treasury applies to it. The purpose of such a payment is structured: a
// three-digit payment-type code ("код виду сплати"), one blank and the
// additional information ("додаткова інформація запису": what is paid, for
// which period), e.g. "101 ЄСВ за жовтень 2023 р.". Its revenue account must
// belong to the payee's code as the year's budget accounts directory says.
//
// Plain functions on texts: the caller looks the payee's account up in the
// directory (on the server) and passes what it found.
namespace checks {

// The bank code of the State Treasury.
inline constexpr char16_t treasuryBankCode[] = u"899998";

// One payment-type code of the program's list and what it is paid for.
struct PaymentType {
    QString code;    // three digits
    QString meaning; // Ukrainian, one line
};

// The program's list, in the order it is offered (101 first).
const QList<PaymentType> &paymentTypes();
// The meaning of a code of the list; the empty text for any other code.
QString paymentTypeMeaning(const QString &code);

// What the budget accounts directory of a year says of one account.
struct BudgetAccountInfo {
    enum class Status {
        NoDirectory, // no budget accounts have been imported for the year
        Unknown,     // the year's list does not hold the account
        Known,
    };
    Status status = Status::NoDirectory;
    QString payeeCode; // ЄДРПОУ of the revenue account's holder
    QString payeeName;
    QString classification; // budget classification code of the revenue
    QString classificationName;
};

// The purpose as one text: its lines that hold text, trimmed, joined by one
// blank (as a bank takes it).
QString purposeText(const QStringList &lines);

// A purpose in the structured form: the code and the additional information.
struct BudgetPurpose {
    QString typeCode;
    QString information;

    // "<code> <information>": the form the purpose box keeps.
    QString text() const;
};

// The code and the information of a purpose text that starts with three
// digits and a blank, or is three digits (the information trimmed, maybe
// empty); nothing otherwise.
std::optional<BudgetPurpose> splitBudgetPurpose(const QString &purpose);
// The new form of a purpose written the old way, "*;101;<code>;<information>;…":
// "101 <information>". Nothing when the text is not in the old form or names
// no three-digit code.
std::optional<BudgetPurpose> convertOldPurpose(const QString &purpose);

// The verdicts on one order as a payment to the budget.
struct BudgetCheck {
    bool isBudget = false; // false: nothing below applies, the order is left as it is
    Verdict account;       // the payee's account against the directory
    Verdict purpose;       // the purpose's form
    // The parts of a purpose in the new form (with a code not on the list
    // too); empty otherwise.
    BudgetPurpose parts;
};

// A payment is to the budget when the payee's account is in the year's
// directory, or the payee's bank (the IBAN's bank code, else the bank code
// box) is the Treasury and the purpose starts with three digits and a blank
// or with "*;". For such a payment:
//  - account: valid when the directory gives the payee's code; invalid when it
//    gives another; a warning when a loaded directory does not hold it; not
//    checked without a directory for the year;
//  - purpose: invalid in the old "*;" form, without a code, or with a code and
//    no information; a warning for a code not on the list; valid otherwise.
// Any other payment comes back with isBudget false and both verdicts not checked.
BudgetCheck checkBudgetPayment(const QString &payeeBankCode, const QString &payeeAccount, const QString &payeeCode,
                               const QStringList &purposeLines, const QString &year,
                               const BudgetAccountInfo &directory);

} // namespace checks
