/*
 * Carries out the commands against the server the settings name: results go to standard output,
 * complaints to standard error, and the returned number is the exit status, while exceptions from
 * the libraries pass through to the caller. Data is reached in two ways. exec, walk, pdf and
 * exportOrders first install a control on the channel, because the calls they make take no server
 * argument; the other commands open a server and work on its storage, qr only when it needs a
 * bank's name. pdf and exportOrders check the orders before writing and enter them in the history
 * only after the output is written.
 */
#include "DbCommands.h"

#include <admin/Backup.h>
#include <admin/BankDirectory.h>
#include <admin/BudgetAccounts.h>
#include <admin/DemoOffice.h>
#include <admin/HiddenCharacters.h>
#include <admin/OfficeCheck.h>
#include <admin/ReferenceImport.h>
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <nbuqr/Payment.h>
#include <orders/BudgetLookup.h>
#include <orders/JournalOrders.h>
#include <orders/OrderHistory.h>
#include <orders/PrintedOrders.h>
#include <outputfile/OutputFile.h>
#include <printform/OrderDocument.h>
#include <qrscan/Scanner.h>
#include <record/Fields.h>
#include <record/OrderEvents.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <storage/StorageFactory.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace tools {

namespace {

// Writes UTF-8 whatever the locale is, and by length, so that a '%' or a zero character in the
// text is plain data.
void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// For results only. Complaints use printLine with stderr, so that redirected output holds nothing
// but data.
void print(const QString &text) { printLine(stdout, text); }

// The control, installed as the channel's control for as long as it lives, so
// that ServerCall and KeyWalk reach it exactly as they reach the client's.
class InstalledControl {
public:
    // The control is a member and so is fully built before the body hands its address to the
    // channel.
    explicit InstalledControl(const storage::ServerSettings &settings)
        : control(settings)
    {
        dblink::Channel::setOverride(&control);
    }
    // Runs before the member is destroyed, so the channel is not left pointing at a dead control.
    // It clears the override and does not bring back an earlier one: two of these must not be
    // nested, or the end of the inner one would take the outer one's control away.
    ~InstalledControl() { dblink::Channel::setOverride(nullptr); }
    // A copy would clear the channel's override on its own destruction while the original was
    // still in use.
    InstalledControl(const InstalledControl &) = delete;
    InstalledControl &operator=(const InstalledControl &) = delete;

    dblink::TVisM control;
};

} // namespace

// Connects to nothing; each command opens what it needs from the stored settings when it runs.
DbCommands::DbCommands(storage::ServerSettings settings)
    : m_settings(std::move(settings))
{}

int DbCommands::init()
{
    // There is no separate schema step in this method: it opens the server and then reads the
    // version back, so the report shows the state after opening.
    const auto server = server::Server::open(m_settings);
    QString where = server->name();
    if (storage::StorageFactory::isPostgresUrl(m_settings.url))
        where += QCoreApplication::translate("tools", ", схема «%1»").arg(m_settings.nameSpace);
    // The number is put in first and the name last, since a chained arg also replaces place
    // markers in text inserted before it; a "%2" inside the name is thus left alone.
    print(QCoreApplication::translate("tools", "Схема бази даних версії %1: %2")
              .arg(server->storage().schemaVersion())
              .arg(where));
    return 0;
}

int DbCommands::exec(const QString &line, const QStringList &parameters, bool printP0)
{
    // Has to live to the end of the method: the return value and P0 are read from this control
    // after the call.
    InstalledControl installed(m_settings);
    // A parameter that was not given is sent as an empty, non-null string.
    const auto parameter = [&](int n) { return n < parameters.size() ? parameters.at(n) : QStringLiteral(""); };
    const bool functionLine = record::lines::isFunctionLine(line);
    // Two forms of the call. The long one sends P0 to P3 and leaves its result in the control's
    // ReturnValue; the short one sends P0 and returns the result itself. "exec LINE a" takes the
    // short form, "exec LINE a b" the long one with P2 and P3 empty. The DOR line takes the long
    // form however few parameters there are.
    if (line == record::lines::DOR || parameters.size() > 1) {
        dblink::ServerCall(line, parameter(0), parameter(1), parameter(2), parameter(3));
        if (functionLine)
            print(installed.control.ReturnValue().toString());
    } else {
        const QString result = dblink::ServerCall(line, parameter(0));
        if (functionLine)
            print(result);
    }
    // Read only after the call, so it shows what the line left in P0. For a function line it
    // follows the value as a second line of output.
    if (printP0)
        print(installed.control.P0().toString());
    return 0;
}

int DbCommands::walk(QChar variant, const QString &line, const QString &start)
{
    InstalledControl installed(m_settings);
    const dblink::WalkAction use = [](const QString &result) { print(result); };
    // Only b and c have a starting point; for a and d the start is not used.
    switch (variant.unicode()) {
    case u'a': dblink::KeyWalkA(line, use); break;
    case u'b': dblink::KeyWalkB(line, start, use); break;
    case u'c': dblink::KeyWalkC(line, start, use); break;
    case u'd': dblink::KeyWalkD(line, use); break;
    // Not reached from the command line, where the variant is checked beforehand; it serves other
    // callers and returns 2, the status of a wrong use.
    default:
        printLine(stderr,
                  QCoreApplication::translate("tools", "Невідомий варіант обходу «%1»: a, b, c або d.").arg(variant));
        return 2;
    }
    return 0;
}

int DbCommands::dump(const QString &fileName)
{
    // Opened before any output is touched, so a server that cannot be reached leaves the target
    // file as it was.
    const auto server = server::Server::open(m_settings);
    // On standard output the copy is the whole output: the count printed for a file would end up
    // among the records here.
    if (fileName.isEmpty()) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)) {
            printLine(stderr,
                      QCoreApplication::translate("tools", "Не вдалося записати копію: %1").arg(out.errorString()));
            return 1;
        }
        admin::Backup::dump(server->storage(), out);
        // The last lines are still in the buffer: a full disk shows only here.
        if (!out.flush()) {
            printLine(stderr,
                      QCoreApplication::translate("tools", "Не вдалося записати копію: %1").arg(out.errorString()));
            return 1;
        }
        return 0;
    }
    outputfile::OutputFile out(fileName, QCoreApplication::translate("tools", "Не вдалося записати копію «%1»: %2"));
    int count = 0;
    try {
        count = admin::Backup::dump(server->storage(), out.device());
    } catch (const std::runtime_error &) {
        // When the dump fails because the device did, this throws the write error, with the file's
        // name in the message template, in place of the dump's own exception. If writing was not
        // the cause it returns, and the original exception goes on.
        out.throwIfWriteFailed();
        throw;
    }
    // Reached only when the whole dump succeeded; an exception above leaves without committing.
    out.commit();
    print(QCoreApplication::translate("tools", "Записів у копії: %1 (%2).").arg(count).arg(fileName));
    return 0;
}

int DbCommands::load(const QString &fileName, bool replace)
{
    QFile in;
    // The comma expression sets the name and then yields the result of open. The input is opened
    // before the server, so a wrong file name is reported without connecting to the database.
    const bool opened = fileName.isEmpty() ? in.open(stdin, QIODevice::ReadOnly)
                                           : (in.setFileName(fileName), in.open(QIODevice::ReadOnly));
    if (!opened) {
        printLine(stderr,
                  QCoreApplication::translate("tools", "Не вдалося відкрити «%1»: %2").arg(fileName, in.errorString()));
        return 1;
    }
    const auto server = server::Server::open(m_settings);
    // Warnings reach standard error through the callback while the load goes on; they do not
    // change the exit status.
    const int count =
        admin::Backup::load(server->storage(), in, replace, [](const QString &warning) { printLine(stderr, warning); });
    print(QCoreApplication::translate("tools", "Завантажено записів: %1 (%2).").arg(count).arg(server->name()));
    return 0;
}

int DbCommands::demo()
{
    const auto server = server::Server::open(m_settings);
    // If this throws, the confirmation below is not printed and the exception decides the exit
    // status.
    admin::DemoOffice::fill(server->storage());
    print(QCoreApplication::translate("tools", "Демонстраційну установу записано: %1").arg(server->name()));
    return 0;
}

int DbCommands::importBanks(const QString &fileName)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        printLine(stderr,
                  QCoreApplication::translate("tools", "Не вдалося відкрити «%1»: %2").arg(fileName, in.errorString()));
        return 1;
    }
    const auto server = server::Server::open(m_settings);
    // The time of the import is taken here and passed in as an argument; the list itself is read
    // from the open file.
    const int count = admin::BankDirectory::import(server->storage(), in, admin::importTimeNow());
    print(QCoreApplication::translate("tools", "Банків у довіднику: %1 (%2).").arg(count).arg(server->name()));
    return 0;
}

// The year is used as given. Its form, four digits, is checked by the command's function in
// Commands.cpp, so another caller has to check it too.
int DbCommands::importBudgetAccounts(const QString &year, const QString &fileName)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        printLine(stderr,
                  QCoreApplication::translate("tools", "Не вдалося відкрити «%1»: %2").arg(fileName, in.errorString()));
        return 1;
    }
    const auto server = server::Server::open(m_settings);
    const int count = admin::BudgetAccounts::import(server->storage(), year, in, admin::importTimeNow());
    print(QCoreApplication::translate("tools", "Бюджетних рахунків за %1 рік: %2 (%3).")
              .arg(year)
              .arg(count)
              .arg(server->name()));
    return 0;
}

int DbCommands::check(const QString &year)
{
    const auto server = server::Server::open(m_settings);
    bool invalid = false;
    for (const admin::Finding &f : admin::OfficeCheck::run(server->storage(), year)) {
        // Each column is escaped before the join: a tab or line break inside a stored value would
        // otherwise look like a new column or a new finding. One finding is thus one line of five
        // columns.
        QStringList columns{f.record, f.key, f.field, f.value, checks::describe(f.verdict)};
        for (QString &column : columns)
            column = admin::escapedHiddenCharacters(column);
        print(columns.join(u'\t'));
        // Only Invalid makes the status 1; a warning is printed and leaves it 0. The loop does not
        // stop at the first error, so the whole list is shown.
        invalid = invalid || f.verdict.kind == checks::Kind::Invalid;
    }
    return invalid ? 1 : 0;
}

int DbCommands::pdf(const QString &year, const QString &number, const QString &fileName, bool twoCopies, bool strict)
{
    InstalledControl installed(m_settings);
    const QStringList stored = orders::storedNumbers(year);
    QStringList numbers;
    if (number.isEmpty()) {
        numbers = stored;
        if (numbers.isEmpty()) {
            printLine(
                stderr,
                QCoreApplication::translate("tools", "За %1 рік не записано жодної платіжної інструкції.").arg(year));
            return 1;
        }
    } else {
        // Numbers are compared as text, so "07" does not find order "7".
        if (!stored.contains(number)) {
            printLine(
                stderr,
                QCoreApplication::translate("tools", "Платіжної інструкції № %1 за %2 рік немає.").arg(number, year));
            return 1;
        }
        numbers << number;
    }
    // A payment instruction goes to the bank on paper: what the bank would
    // refuse is named before anything is written.
    const QList<orders::JournalOrder> journal = orders::readJournal(year);
    // The lambda below holds this by reference, so it has to be declared before the call and
    // outlive it.
    orders::BudgetLookup budget(year);
    const QList<exchange::Refusal> refused = exchange::refusals(
        orders::ordersOf(number.isEmpty() ? journal : orders::ordersNumbered(journal, year, numbers)),
        exchange::Format::Csv,
        exchange::BudgetDirectory{year, [&budget](const QString &account) { return budget.of(account); }});
    // Printed with or without --strict; the flag only decides whether the work stops afterwards.
    for (const exchange::Refusal &r : refused) {
        printLine(stderr,
                  QCoreApplication::translate("tools", "Банк не прийме платіжної інструкції № %1 за %2 рік: %3.")
                      .arg(r.number, year, r.reasons.join(QStringLiteral("; "))));
    }
    // Stands before writePdf, so with --strict a file already there under that name is not
    // touched.
    if (strict && !refused.isEmpty()) {
        printLine(stderr, QCoreApplication::translate("tools", "PDF не записано (--strict): банк не прийме доручень "
                                                               "(%1).")
                              .arg(refused.size()));
        return 1;
    }
    orders::SignerBook signers;
    // This variable has the same name as the namespace orders. The calls in the loop still
    // compile, because a name before "::" is looked up among namespaces and types only. The list
    // is filled in the order of numbers, which the report on cut fields below relies on.
    QList<printform::PrintedOrder> orders;
    for (const QString &n : numbers)
        orders << orders::storedPrintedOrder(year, n, signers);
    const QString title =
        number.isEmpty() ? QCoreApplication::translate("tools", "Платіжні інструкції за %1 рік").arg(year)
                         : QCoreApplication::translate("tools", "Платіжна інструкція № %1 за %2 рік").arg(number, year);
    const printform::CutFields cut =
        printform::writePdf(fileName, orders, twoCopies ? printform::Copies::Two : printform::Copies::One, title);
    // Comes after writePdf, so an exception there leaves no record of printing. The path is made
    // absolute because a relative one would mean nothing once the working directory is another.
    orders::recordPrinted(year, numbers, record::history::intoPdf, QFileInfo(fileName).absoluteFilePath());
    // The file is written all the same; the administrator learns which orders to shorten.
    for (qsizetype i = 0; i < cut.size(); ++i) {
        // One entry per order, at the same index as in numbers; an empty entry means that
        // everything fitted.
        if (cut.at(i).isEmpty())
            continue;
        QStringList fields;
        for (const printform::Field field : cut.at(i))
            fields << printform::fieldName(field);
        printLine(stderr, QCoreApplication::translate("tools", "Платіжна інструкція № %1 за %2 рік: не вмістилося на "
                                                               "бланку й обрізано («…»): %3.")
                              .arg(numbers.at(i), year, fields.join(QStringLiteral(", "))));
    }
    // Orders are counted, not copies: two copies share a page, so three orders make three pages
    // either way.
    print(QCoreApplication::translate("tools", "Сторінок у PDF: %1 (%2).").arg(orders.size()).arg(fileName));
    return 0;
}

int DbCommands::exportOrders(exchange::Format format, const QString &year, const QStringList &numbers,
                             const QString &fileName, bool again)
{
    InstalledControl installed(m_settings);
    const QList<orders::JournalOrder> stored = orders::readJournal(year);
    if (stored.isEmpty()) {
        printLine(stderr, QCoreApplication::translate("tools", "За %1 рік не записано жодного доручення.").arg(year));
        return 1;
    }
    // An empty list of numbers means the whole year. As in pdf, the variable shares its name with
    // the namespace.
    const QList<orders::JournalOrder> orders =
        numbers.isEmpty() ? stored : orders::ordersNumbered(stored, year, numbers);
    orders::BudgetLookup budget(year);
    // Builds the file's bytes in memory together with the refusals, so nothing has been written
    // yet when the checks below decide.
    const exchange::Prepared prepared = exchange::prepare(
        orders::ordersOf(orders), format,
        exchange::BudgetDirectory{year, [&budget](const QString &account) { return budget.of(account); }});
    // One refused order holds back the whole file: with ten orders and one refusal none is
    // exported, and the closing hint tells how to name the rest.
    if (!prepared.refused.isEmpty()) {
        printLine(stderr, QCoreApplication::translate("tools", "Файл не записано: банк не прийме доручень (%1):")
                              .arg(prepared.refused.size()));
        for (const exchange::Refusal &refusal : prepared.refused)
            printLine(stderr, refusal.text());
        printLine(stderr, QCoreApplication::translate("tools", "Щоб записати решту, назвіть потрібні доручення: "
                                                               "--numbers 1,3,..."));
        return 1;
    }
    // Applies to the bank's file only; a csv table may be written again without --again.
    if (!again && format == exchange::Format::BankExchange) {
        const QList<orders::EarlierExport> earlier = orders::exportedBefore(year, orders);
        if (!earlier.isEmpty()) {
            printLine(stderr, QCoreApplication::translate("tools", "Файл не записано: ці доручення вже вивантажено "
                                                                   "(%1); щоб вивантажити ще раз, додайте --again:")
                                  .arg(earlier.size()));
            for (const orders::EarlierExport &e : earlier)
                printLine(stderr, admin::escapedHiddenCharacters(orders::describe(e)));
            return 1;
        }
    }
    // Taken from the orders really exported, since the numbers argument is empty when the whole
    // year goes out.
    QStringList exportedNumbers;
    for (const orders::JournalOrder &order : orders)
        exportedNumbers << order.number;
    if (fileName.isEmpty()) {
        const std::size_t size = std::size_t(prepared.bytes.size());
        // The bytes are already encoded for the chosen format and go out unchanged; print would
        // encode them as UTF-8 and add a newline.
        const bool written = std::fwrite(prepared.bytes.constData(), 1, size, stdout) == size;
        // A write may seem to succeed while the data is still buffered, so the flush is tested
        // too. It stands first in the condition and therefore runs even after a short write.
        if (std::fflush(stdout) != 0 || !written) {
            printLine(stderr, QCoreApplication::translate("tools", "Не вдалося записати файл на стандартний вивід: %1")
                                  .arg(qt_error_string(errno)));
            return 1;
        }
        // Recorded with an empty file name, and no count is printed, since it would become part of
        // the exported data.
        orders::recordExported(year, exportedNumbers, exchange::formatName(format), QString());
        return 0;
    }
    exchange::saveFile(fileName, prepared.bytes);
    // Follows the save, so an exception from saveFile leaves the orders unrecorded, and a later
    // run does not take them for exported.
    orders::recordExported(year, exportedNumbers, exchange::formatName(format), QFileInfo(fileName).absoluteFilePath());
    print(QCoreApplication::translate("tools", "Доручень у файлі: %1 (%2).").arg(orders.size()).arg(fileName));
    return 0;
}

int DbCommands::history(const QString &year, const QString &number)
{
    const auto server = server::Server::open(m_settings);
    storage::Storage &storage = server->storage();
    std::vector<storage::OrderEvent> events;
    bool stored = false;
    // Both reads share one transaction, so the events and the answer to whether the order exists
    // describe the same state of the database.
    storage.readTransaction([&] {
        if (number.isEmpty()) {
            events = storage.yearEvents(year);
            // Asks for the first number after the empty one; getting one back means that the year
            // has at least one order.
            stored = !storage.nextNumber(year, QString()).isEmpty();
        } else {
            events = storage.orderEvents(year, number);
            stored = storage.order(year, number).has_value();
        }
    });
    // Both must be missing. A deleted order still has its events and is listed; an order stored
    // without events prints nothing and ends with 0.
    if (events.empty() && !stored) {
        printLine(stderr,
                  number.isEmpty()
                      ? QCoreApplication::translate("tools", "За %1 рік не записано жодного доручення.").arg(year)
                      : QCoreApplication::translate("tools", "Доручення № %1 за %2 рік ніколи не записувалося.")
                            .arg(number, year));
        return 1;
    }
    for (const storage::OrderEvent &e : events) {
        const record::history::Event event{e.at, e.user, e.role, e.event, e.how, e.file};
        QStringList columns{e.year + record::separator + e.number, e.at, record::history::who(event), e.event,
                            record::history::details(event)};
        // Escaped one by one before the join, as in check, so that a tab in a user or file name
        // does not shift the columns.
        for (QString &column : columns)
            column = admin::escapedHiddenCharacters(column);
        print(columns.join(u'\t'));
    }
    return 0;
}

int DbCommands::qr(const QString &fileName, const QString &text)
{
    QList<nbuqr::Reading> readings;
    // The empty file name is the signal for --text; the text then gives exactly one reading.
    if (fileName.isEmpty()) {
        readings << nbuqr::read(text);
    } else {
        const qrscan::Scan scan = qrscan::scanFile(fileName);
        if (!scan.error.isEmpty()) {
            printLine(stderr, QCoreApplication::translate("tools", "Не вдалося прочитати %1.").arg(scan.error));
            return 1;
        }
        // Returning here also means the readings are never empty below, so the final 0 cannot come
        // from having found nothing.
        if (scan.codes.isEmpty()) {
            printLine(stderr,
                      QCoreApplication::translate("tools", "У файлі «%1» не знайдено жодного QR-коду.").arg(fileName));
            return 1;
        }
        for (const QByteArray &code : scan.codes)
            readings << nbuqr::read(code);
    }

    // Opened at the first payment that carries a bank code and kept for the next ones. Codes that
    // are not payments can be reported without a database.
    std::unique_ptr<server::Server> server;
    bool allValid = true;
    bool first = true;
    for (int i = 0; i < readings.size(); ++i) {
        // The number is the position among the codes found, refused ones included, and is shown
        // only when there are several.
        const QString which =
            readings.size() > 1 ? QCoreApplication::translate("tools", "Код %1: ").arg(i + 1) : QString();
        if (!readings.at(i).isPayment()) {
            printLine(stderr, which + readings.at(i).refusal);
            allValid = false;
            continue;
        }
        // A copy, because addBank changes it.
        nbuqr::Payment payment = readings.at(i).payment;
        if (!payment.bankCode.isEmpty()) {
            if (!server)
                server = server::Server::open(m_settings);
            // A bank the directory does not know leaves the payment as it was read. The lookup has
            // to come before the fields, the problems and the validity are taken from the payment.
            if (const std::optional<storage::Bank> bank = server->storage().bank(payment.bankCode))
                nbuqr::addBank(payment, {checks::BankInfo::Status::Known, bank->shortName, bank->state});
        }
        // The blank line goes before every payment but the first, so none trails at the end. If
        // code 1 is refused and 2 and 3 are payments, there is one blank line, between 2 and 3.
        if (!first)
            print(QString());
        first = false;
        for (const nbuqr::Field field : nbuqr::allFields()) {
            // These three fields are left out of the output; their values are not printed even
            // when the code has them.
            if (field == nbuqr::Field::Lock || field == nbuqr::Field::ValidUntil || field == nbuqr::Field::Created)
                continue;
            print(nbuqr::fieldKey(field) + u'\t' + admin::escapedHiddenCharacters(payment.value(field)));
        }
        if (!payment.bankName.isEmpty())
            print(QStringLiteral("bank\t") + admin::escapedHiddenCharacters(payment.bankName));
        // Problems go to standard error after the fields, so a payment that fails its checks is
        // still printed in full.
        for (const QString &problem : payment.problems())
            printLine(stderr, which + admin::escapedHiddenCharacters(problem));
        allValid = allValid && payment.isValid();
    }
    return allValid ? 0 : 1;
}

} // namespace tools
