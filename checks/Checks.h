#pragma once

#include <QString>

// Checks of today's Ukrainian bank details, each giving a verdict with a short
// Ukrainian reason that names the rule and, where it applies, the position.
// Plain functions on texts: no widgets, no server, no state.
//
//   checks::checkIban(u"UA21 3223 1300 0002 6007 2335 66001")  -> valid
//   checks::checkPayerCode(u"32855961")                        -> ЄДРПОУ, valid
//   checks::checkBankCode(u"300465", iban)                     -> invalid when the IBAN holds another code
//
// Every check ignores blanks (any white space) in the text. Positions in a
// reason count the characters without the blanks, from 1, as the number is
// written on paper without its grouping.
namespace checks {

enum class Kind {
    Valid,
    Warning,    // may be right, a person should look (a closed bank, a disputed check digit)
    Invalid,    // a bank would refuse it
    NotChecked, // nothing to check (empty, an old account, a passport number)
};

struct Verdict {
    Kind kind = Kind::NotChecked;
    // What was checked and what was found, e.g. "IBAN: контрольна сума не
    // збігається"; never empty.
    QString reason;

    bool isProblem() const { return kind == Kind::Warning || kind == Kind::Invalid; }
    bool operator==(const Verdict &other) const { return kind == other.kind && reason == other.reason; }
    bool operator!=(const Verdict &other) const { return !(*this == other); }
};

// The text without blanks (any white space): the form in which a code is checked.
QString withoutBlanks(const QString &text);

// The verdict in one word: "правильно", "попередження", "помилка", "не перевірено".
QString kindName(Kind kind);
// "<kind>: <reason>", one line, as the administrator's command prints it.
QString describe(const Verdict &verdict);

// ---- IBAN (Ukrainian) ----
//
// 29 characters: "UA", two check digits, the bank code (6 digits, characters
// 5-10) and the account (19 digits); letter case is ignored. The check digits
// follow ISO 7064 MOD 97-10 (the first four characters moved to the end,
// letters turned into numbers A=10 ... Z=35, the remainder by 97 must be 1);
// 00 and 01 are never issued. Checked in this order, the first fault found
// is the reason: the prefix, a character that is not a digit, the length, the
// check digits 00/01, the checksum.

// The text without blanks, upper case: the form in which an IBAN is checked and stored.
QString compactIban(const QString &text);
Verdict checkIban(const QString &text);
// Characters 5-10 of the compact text when it has the shape of a Ukrainian
// IBAN (29 characters, "UA", digits); the empty text otherwise. The checksum
// is not required: a mistyped account still names its bank.
QString ibanBankCode(const QString &text);
// The compact text in groups of four, single blanks between them
// ("UA21 3223 1300 0002 6007 2335 6600 1"), whatever its verdict; the empty
// text stays empty.
QString ibanDisplay(const QString &text);
// The Ukrainian IBAN of an account at a bank: "UA", the computed check digits,
// the bank code and the account padded with zeros to 19 digits. The empty text
// unless the bank code is 6 digits and the account 1 to 19 digits.
QString makeIban(const QString &bankCode, const QString &account);

// ---- Payer codes ----
//
// ЄДРПОУ, 8 digits: weights 1..7 on the first seven digits (7,1,2,3,4,5,6 for
// codes from 30000000 to 60000000), the sum modulo 11 is the check digit; when
// it is 10, the sum is taken again with every weight 2 higher. When that is 10
// too, published checks disagree (one refuses every such code, another takes
// check digit 0): a code ending in 0 is a warning, any other digit invalid.
Verdict checkEdrpou(const QString &text);
// РНОКПП, 10 digits: weights -1,5,7,9,4,6,10,5,7 on the first nine; the check
// digit is (the sum modulo 11, taken from 0 to 10) modulo 10.
Verdict checkRnokpp(const QString &text);
// A code box: 8 digits are an ЄДРПОУ, 10 digits an РНОКПП; anything else (a
// passport's series and number, a 9-digit ID card number) and the empty text
// are not checked.
Verdict checkPayerCode(const QString &text);

// ---- The account and bank code boxes ----

// An account box: the empty text and an old account (up to 14 digits, from
// before IBAN) are not checked; everything else is checked as an IBAN.
Verdict checkAccount(const QString &text);
// A bank code box (МФО, 6 digits). When the account beside it is a valid IBAN
// that holds another bank code, the verdict says so: invalid, "не збігається
// з IBAN: 899998". The empty text is not checked.
Verdict checkBankCode(const QString &code, const QString &account);

// What the bank directory (the NBU's list, imported on the server) says of one bank code.
struct BankInfo {
    enum class Status {
        NoDirectory, // no list has been imported: nothing to say
        Unknown,     // the list holds no bank under the code
        Known,
    };
    Status status = Status::NoDirectory;
    QString name;  // the bank's short name, when known
    QString state; // the NBU's state text ("Нормальний", "Ліквідація", ...), when known

    // A bank in liquidation takes no payments.
    bool isClosed() const;
};

// Adds the directory's word to a valid verdict on an IBAN or a bank code: the
// bank's name; a warning for a closed bank or for a code the directory does not
// hold. Any other verdict, and any verdict without a directory, comes back as it is.
Verdict withBank(const Verdict &verdict, const BankInfo &bank);

} // namespace checks
