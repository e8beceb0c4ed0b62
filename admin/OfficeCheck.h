#pragma once

#include <checks/Checks.h>

#include <QString>

#include <vector>

namespace storage {
class Storage;
}

namespace admin {

// One field that does not pass its check.
struct Finding {
    QString record; // "платник", "одержувач", "установа", "доручення"
    QString key;    // the code, "-" for the institution, "year:number" for an order
    QString field; // which field: "код", "код банку", "рахунок", "керівник", "код платника", ...
    QString value; // the field as stored
    checks::Verdict verdict;
};

// The bank details an office keeps, checked as the windows' marks check them:
// every counterparty's code, bank code and accounts, the institution's codes
// and account, and with a year every order of that year (the payer's and the
// payee's code, bank code and account). Bank codes and IBANs are also looked
// up in the bank directory when one has been imported. A payer whose printed
// orders would carry no head's or chief accountant's name (neither its own
// nor the institution's) is warned of.
class OfficeCheck {
public:
    // Every warning and every invalid field, counterparties first (payers,
    // payees, each in code order), then the institution, then the orders in
    // number order. Read in one snapshot. An empty year checks no orders.
    static std::vector<Finding> run(storage::Storage &storage, const QString &year = QString());
};

} // namespace admin
