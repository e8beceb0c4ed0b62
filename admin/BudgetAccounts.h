#pragma once

#include <storage/Storage.h>

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace admin {

// A year's budget accounts directory from a table the tax service publishes
// (the payee's name and code, the IBAN, the budget classification code and
// its name, ...), saved as CSV from the spreadsheet it comes in.
class BudgetAccounts {
public:
    // The accounts of the table. The text is UTF-8 (with or without a byte
    // order mark) or, when it is not valid UTF-8, Windows-1251. The header
    // row is the first row that, split at ';', ',' or TAB, has a column whose
    // title names the IBAN ("IBAN", "рахунок") and one that names the payee's
    // code ("ЄДРПОУ", "код отримувача"); the payee's name ("отримувач") and the
    // classification's code and name ("класифікац…") are taken when present.
    // Rows above the header are skipped, so are rows below it with neither an
    // account nor a code (a section's title). A ':' in a text becomes a blank.
    // Throws std::runtime_error (UTF-8) naming the line (counted from 1) and
    // the reason: no such header, an account that is not a valid IBAN, a
    // missing code or one its check finds invalid, an account given twice, a
    // name holding a control character or a bidirectional override.
    static std::vector<storage::BudgetAccount> parse(const QByteArray &bytes);

    // The largest file import() reads.
    static constexpr qint64 maxFileBytes = qint64(16) * 1024 * 1024;

    // Replaces the year's list with the file's accounts in one transaction,
    // marked as imported at `imported`; nothing is written unless every row is
    // sound. Throws as parse() does, and for a year that is not four digits or
    // a file over maxFileBytes. Returns the number of accounts.
    static int import(storage::Storage &storage, const QString &year, QIODevice &in, const QString &imported);
};

} // namespace admin
