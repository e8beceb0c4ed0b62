#pragma once

#include <storage/Storage.h>

#include <QString>

// Importing the reference lists from files, as platizhka-db's commands and the
// reference-lists window both do: the same parsing and checks (BankDirectory,
// BudgetAccounts), the import marked with the local time.
namespace admin {

// "dd.MM.yyyy HH:mm", now: the time an import is marked with.
QString importTimeNow();

// Each reads the file whole and replaces the list in one transaction, or
// changes nothing and throws std::runtime_error (UTF-8) with the reason: the
// file cannot be opened ("Не вдалося відкрити «…»: …"), or what the list's
// parse() finds. Returns the number of entries.
int importBankFile(storage::Storage &storage, const QString &fileName);
int importBudgetFile(storage::Storage &storage, const QString &year, const QString &fileName);

} // namespace admin
