#pragma once

#include "Order.h"

#include <QString>
#include <QStringView>

// The records of the directories as their lines carry them. Reading one puts
// field n into its place, empty fields kept; a field the text does not reach
// is empty.
namespace record {

// A counterparty, payer or payee: what PLWSP/ODWSP give and PLR/ODR store,
//     code:name:bank:bankCode:account
// the account being the one stored with the record last.
namespace counterparty {
enum Field : int { Code = 1, Name, Bank, BankCode, Account };
inline constexpr int fieldCount = Account;
QString text(const Party &party);
Party read(QStringView record);
} // namespace counterparty

// The institution's details (USW gives them, USR stores them).
struct Institution {
    enum Field : int { Name = 1, Head, HeadCode, ChiefAccountant, ChiefAccountantCode, Account, Code };
    static constexpr int fieldCount = Code;

    QString name;
    QString head;
    QString headCode; // РНОКПП
    QString chiefAccountant;
    QString chiefAccountantCode; // РНОКПП
    QString account;
    QString code; // ЄДРПОУ

    QString text() const;
    static Institution read(QStringView record);
};

// A payer's own signers of its orders, by the payer's code, as PLWPS gives
// them and PLRPS stores them: code:head:chiefAccountant. A name left empty
// leaves that signature to the institution's (signerName()).
struct PayerSigners {
    enum Field : int { Code = 1, Head, ChiefAccountant };
    static constexpr int fieldCount = ChiefAccountant;
    // The longest name the server keeps and the payer directory's boxes take.
    static constexpr int maxNameLength = 100;

    QString code;
    QString head;
    QString chiefAccountant;

    QString text() const;
    static PayerSigners read(QStringView record);
};

// Whether a signer's box holds a name: anything but blanks.
bool holdsSignerName(const QString &name);
// The name that signs an order: the payer's own where it holds one, the
// institution's otherwise. Each signature is chosen on its own: a payer with
// only its own head signs with the institution's chief accountant.
QString signerName(const QString &own, const QString &institutions);

// A bank of the bank directory as BNK gives it: code:shortName:state.
struct BankEntry {
    QString code;      // МФО
    QString shortName; // SHORTNAME of the NBU's list
    QString state;     // N_STAN: "Нормальний", "Ліквідація", ...

    QString text() const;
    static BankEntry read(QStringView record);
};

// A revenue account of the budget accounts directory as BUDR gives it:
// account:payeeCode:payeeName:classification:classificationName.
struct BudgetAccountEntry {
    QString account;
    QString payeeCode;
    QString payeeName;
    QString classification;
    QString classificationName;

    QString text() const;
    static BudgetAccountEntry read(QStringView record);
};

// A year's budget accounts list as BUDN gives it: count:imported. The empty
// text when the year has no list. The bank directory's list as BNKL gives it
// has the same form (imported empty when not known). The time may hold ':'
// itself: it is the rest of the record after the count.
struct BudgetListEntry {
    int count = 0;
    QString imported;

    QString text() const;
    static BudgetListEntry read(QStringView record);
};

} // namespace record
