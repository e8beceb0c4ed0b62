/*
 * Turns the records of a storage into lines of JSON and back. Dumping writes a heading, then the
 * institution, counterparties, accounts and orders, all inside one read transaction. Loading runs
 * in two passes: every line is parsed and checked into a list in memory, and only then does a
 * write transaction open and hand the list to the storage. A bad line throws during the first
 * pass, before the storage is touched. Both directions spell the member names out separately, so a
 * name changed in one must be changed in the other.
 */
#include "Backup.h"

#include "Storage.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>
#include <variant>
#include <vector>

namespace server {

namespace {

// Loading compares both values for equality, so raising the version makes it refuse earlier dumps
// until it is taught to accept them.
const QString formatName = QStringLiteral("platizhka-dump");
constexpr int formatVersion = 1;

// The inverse of kindMember(). Every kind other than Payer is written as OD, so a new kind needs
// its own code in both functions.
QString kindText(CounterpartyKind kind)
{
    return kind == CounterpartyKind::Payer ? QStringLiteral("PL") : QStringLiteral("OD");
}

void writeLine(QIODevice &out, const QJsonObject &object)
{
    // The compact form has no line breaks of its own and escapes those inside texts, so an object
    // is exactly one line, which load() relies on when it reads line by line.
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line += '\n';
    // A failed write returns -1 and a partial one a smaller count; both differ from the line's
    // size.
    if (out.write(line) != line.size())
        throw std::runtime_error(QCoreApplication::translate("server", "Не вдалося записати копію: %1")
                                     .arg(out.errorString())
                                     .toStdString());
}

// Being noreturn lets kindMember() end on this call without returning a value.
[[noreturn]] void badLine(int lineNumber, const QString &why)
{
    throw std::runtime_error(
        QCoreApplication::translate("server", "Рядок %1 копії: %2").arg(lineNumber).arg(why).toStdString());
}

// A text member that must be present.
QString member(const QJsonObject &object, const char *name, int lineNumber)
{
    // A missing name gives an undefined value, so it is refused just as a null or a number is:
    // "year":2000 fails, "year":"2000" passes. An empty text passes too; callers that need more
    // check it themselves.
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isString())
        badLine(lineNumber, QCoreApplication::translate("server", "немає текстового поля «%1».").arg(QLatin1String(name)));
    return value.toString();
}

CounterpartyKind kindMember(const QJsonObject &object, int lineNumber)
{
    const QString kind = member(object, "kind", lineNumber);
    if (kind == QLatin1String("PL"))
        return CounterpartyKind::Payer;
    if (kind == QLatin1String("OD"))
        return CounterpartyKind::Payee;
    badLine(lineNumber, QCoreApplication::translate("server", "невідомий вид «%1» (очікується PL або OD).").arg(kind));
}

// Gives the bare text a type of its own, so the variant's alternatives can be told apart by type.
struct Institution {
    QString text;
};
using Item = std::variant<Institution, Counterparty, CounterpartyAccount, PaymentOrder>;

} // namespace

int Backup::dump(Storage &storage, QIODevice &out)
{
    int count = 0;
    storage.readTransaction([&] {
        // The heading is not counted: a storage without records gives one line and the result 0.
        writeLine(out, QJsonObject{{QStringLiteral("format"), formatName}, {QStringLiteral("version"), formatVersion}});
        const QString institution = storage.institution();
        // An unset institution gets no line, so loading such a dump makes no call to store one.
        if (!institution.isEmpty()) {
            writeLine(out, QJsonObject{{QStringLiteral("record"), QStringLiteral("institution")},
                                       {QStringLiteral("text"), institution}});
            ++count;
        }
        for (const Counterparty &c : storage.allCounterparties()) {
            writeLine(out, QJsonObject{{QStringLiteral("record"), QStringLiteral("counterparty")},
                                       {QStringLiteral("kind"), kindText(c.kind)},
                                       {QStringLiteral("code"), c.code},
                                       {QStringLiteral("name"), c.name},
                                       {QStringLiteral("bank"), c.bank},
                                       {QStringLiteral("bankCode"), c.bankCode},
                                       {QStringLiteral("account"), c.account}});
            ++count;
        }
        for (const CounterpartyAccount &a : storage.allAccounts()) {
            writeLine(out, QJsonObject{{QStringLiteral("record"), QStringLiteral("account")},
                                       {QStringLiteral("kind"), kindText(a.kind)},
                                       {QStringLiteral("code"), a.code},
                                       {QStringLiteral("account"), a.account}});
            ++count;
        }
        for (const PaymentOrder &o : storage.allOrders()) {
            writeLine(out, QJsonObject{{QStringLiteral("record"), QStringLiteral("order")},
                                       {QStringLiteral("year"), o.year},
                                       {QStringLiteral("number"), o.number},
                                       {QStringLiteral("payerPart"), o.payerPart},
                                       {QStringLiteral("payeePart"), o.payeePart},
                                       {QStringLiteral("purposePart"), o.purposePart}});
            ++count;
        }
    });
    return count;
}

int Backup::load(Storage &storage, QIODevice &in, bool replace)
{
    std::vector<Item> items;
    int lineNumber = 0;
    bool headingSeen = false;
    while (!in.atEnd()) {
        // Trimming removes the line end, CR LF included; blanks inside JSON texts are kept by
        // their quotes. Empty lines are skipped but still counted, so the number in an error
        // matches the line in a text editor.
        const QByteArray line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            badLine(lineNumber, QCoreApplication::translate("server", "це не об'єкт JSON (%1).").arg(error.errorString()));
        const QJsonObject object = document.object();
        // The first line that is not empty must be the heading. A second heading further down is
        // read as a record and refused for lack of "record", so two dumps joined together do not
        // load.
        if (!headingSeen) {
            if (object.value(QStringLiteral("format")).toString() != formatName)
                badLine(lineNumber, QCoreApplication::translate("server", "немає заголовка копії Platizhka."));
            // toInt() gives 0 for a missing or non-numeric value, so a version written as the text
            // "1" is refused as well.
            if (object.value(QStringLiteral("version")).toInt() != formatVersion)
                badLine(lineNumber, QCoreApplication::translate("server", "невідома версія копії."));
            headingSeen = true;
            continue;
        }
        const QString kind = member(object, "record", lineNumber);
        if (kind == QLatin1String("institution")) {
            items.emplace_back(Institution{member(object, "text", lineNumber)});
        } else if (kind == QLatin1String("counterparty")) {
            // Braces evaluate their members from left to right, so with several members missing
            // the error names the first in this order.
            Counterparty c{kindMember(object, lineNumber), member(object, "code", lineNumber),
                           member(object, "name", lineNumber), member(object, "bank", lineNumber),
                           member(object, "bankCode", lineNumber), member(object, "account", lineNumber)};
            // ':' separates the fields of the server's records, so a code such as "12:3" would
            // read as two fields.
            if (c.code.isEmpty() || c.code.contains(u':'))
                badLine(lineNumber, QCoreApplication::translate("server", "код порожній або містить «:»."));
            items.emplace_back(c);
        } else if (kind == QLatin1String("account")) {
            items.emplace_back(CounterpartyAccount{kindMember(object, lineNumber), member(object, "code", lineNumber),
                                                   member(object, "account", lineNumber)});
        } else if (kind == QLatin1String("order")) {
            PaymentOrder o{member(object, "year", lineNumber), member(object, "number", lineNumber),
                           member(object, "payerPart", lineNumber), member(object, "payeePart", lineNumber),
                           member(object, "purposePart", lineNumber)};
            if (o.year.isEmpty() || o.number.isEmpty() || o.year.contains(u':') || o.number.contains(u':'))
                badLine(lineNumber, QCoreApplication::translate("server", "рік або номер порожній чи містить «:»."));
            items.emplace_back(o);
        } else {
            badLine(lineNumber, QCoreApplication::translate("server", "невідомий запис «%1».").arg(kind));
        }
    }
    // Input with no lines, or only empty ones, never reaches the heading check above. Without this
    // test, loading it with replace would empty the storage. A heading alone is accepted and does
    // exactly that.
    if (!headingSeen)
        throw std::runtime_error(QCoreApplication::translate("server", "Копія порожня: немає заголовка.").toStdString());

    // The emptiness check runs inside the transaction, together with the removal and the storing
    // that depend on its answer.
    storage.transaction([&] {
        if (!storage.isEmpty()) {
            if (!replace) {
                throw std::runtime_error(QCoreApplication::translate("server",
                                                                     "База даних «%1» уже містить записи; "
                                                                     "щоб замінити їх, завантажте з --replace.")
                                             .arg(storage.databaseName())
                                             .toStdString());
            }
            storage.removeEverything();
        }
        // Records go in by their order in the input; a repeated one is handed to the storage again
        // and counted again.
        for (const Item &item : items) {
            // get_if gives null for any other alternative. The last branch takes what remains to
            // be an order, so a type added to Item needs its own branch, or std::get throws.
            if (const auto *i = std::get_if<Institution>(&item))
                storage.storeInstitution(i->text);
            else if (const auto *c = std::get_if<Counterparty>(&item))
                storage.storeCounterparty(*c);
            else if (const auto *a = std::get_if<CounterpartyAccount>(&item))
                storage.insertAccount(*a);
            else
                storage.storeOrder(std::get<PaymentOrder>(item));
        }
    });
    return int(items.size());
}

} // namespace server
