/*
 * Loads the bank directory, or one year's budget accounts, from a named file: the file is opened
 * here, then handed with the current time to the list's own import, whose result is returned.
 */
#include "ReferenceImport.h"

#include "BankDirectory.h"
#include "BudgetAccounts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <stdexcept>

namespace admin {

namespace {

void open(QFile &file)
{
    // Throwing here keeps the import from being reached, so an unopened file changes nothing in
    // storage.
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QCoreApplication::translate("tools", "Не вдалося відкрити «%1»: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
}

} // namespace

QString importTimeNow() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

int importBankFile(storage::Storage &storage, const QString &fileName)
{
    QFile in(fileName);
    open(in);
    return BankDirectory::import(storage, in, importTimeNow());
}

int importBudgetFile(storage::Storage &storage, const QString &year, const QString &fileName)
{
    QFile in(fileName);
    open(in);
    return BudgetAccounts::import(storage, year, in, importTimeNow());
}

} // namespace admin
