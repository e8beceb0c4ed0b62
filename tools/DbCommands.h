#pragma once

#include <exchange/Export.h>
#include <storage/ServerSettings.h>

#include <QStringList>

namespace tools {

// The commands of platizhka-db. Each returns the process's exit status (0
// done, 1 failed, 2 wrong use) and writes UTF-8: results on standard output,
// errors on standard error.
class DbCommands {
public:
    explicit DbCommands(storage::ServerSettings settings);

    int init();
    // Runs one line through the control, as the client does.
    int exec(const QString &line, const QStringList &parameters, bool printP0);
    // Walks a list through KeyWalk variant a, b, c or d, as the client does.
    int walk(QChar variant, const QString &line, const QString &start);
    int dump(const QString &fileName);
    int load(const QString &fileName, bool replace);
    int demo();
    // Replaces the bank directory with the banks of the NBU's list in the file.
    int importBanks(const QString &fileName);
    // Replaces the year's budget accounts with the accounts of the table in the file.
    int importBudgetAccounts(const QString &year, const QString &fileName);
    // Prints one line per field that fails its check, tab-separated:
    // record, key, field, value, "verdict: reason", each with its control
    // characters escaped (see admin::escapedHiddenCharacters). 1 when any is
    // invalid, 0 otherwise (warnings alone included).
    int check(const QString &year);
    // The stored orders of a year (or the one numbered), one a page in number
    // order, as a PDF file; two copies a page when asked.
    // Every order a bank would refuse is named on standard error; strict:
    // then nothing is written and the result is 1.
    int pdf(const QString &year, const QString &number, const QString &fileName, bool twoCopies, bool strict);
    // The year's orders (or those numbered, in that order) as a bank exchange
    // file or a CSV table, into the file or onto standard output; nothing
    // written, the refused orders listed on standard error and 1 returned when
    // a bank would refuse any of them. Orders exported before are refused too
    // (named, with when and where they went), unless `again`. Once the file
    // is in place (or standard output flushed), every order is recorded as exported.
    int exportOrders(exchange::Format format, const QString &year, const QStringList &numbers, const QString &fileName,
                     bool again = false);

    // What happened to the year's orders (or the one numbered), one event a
    // line in the order recorded: "<year>:<number>\t<time>\t<user>\t<event>\t<details>",
    // control characters escaped. 1 for an order (or a year) never stored.
    int history(const QString &year, const QString &number);

    // The payment QR codes in a picture or PDF file (or in the text when the
    // file is empty): their fields as "field<TAB>value" lines, a code after
    // an empty line, the bank's name from the directory. 0 when every code
    // found is a valid payment code; 1 when none is found or one is not (the
    // reasons on standard error).
    int qr(const QString &fileName, const QString &text);

private:
    storage::ServerSettings m_settings;
};

} // namespace tools
