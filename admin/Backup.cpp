/*
 * Writes a namespace as lines of JSON and reads such lines back. Dumping walks the storage's lists
 * inside one read transaction and counts the records it writes, so that the closing line can state
 * their number. Loading has two phases: the first turns each line into a typed item and checks it
 * without touching the storage, the second stores the items in one transaction under a lock. The
 * small readers of members throw with the line number, so a faulty copy ends the load before the
 * second phase begins. Both directions share the format name, the versions and the two-letter
 * kinds.
 */
#include "Backup.h"

#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/OrderEvents.h>
#include <storage/Storage.h>
#include <storage/StoredText.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace admin {

using storage::Counterparty;
using storage::CounterpartyAccount;
using storage::CounterpartyKind;
using storage::OrderEvent;
using storage::PayerSigners;
using storage::PaymentOrder;
using storage::Storage;

namespace {

// Stands in the heading's "format" and in the closing line's "end", and load() compares both with
// it: another text here would make every copy written so far unreadable.
const QString formatName = QStringLiteral("platizhka-dump");
// The version dump() writes. load() takes this one and the two below and refuses the rest.
constexpr int formatVersion = 3;
// The versions earlier programs wrote: 2 without the payers' own signers, 1
// without the closing line either.
constexpr int unsignedVersion = 2;
// The one version that may lack the closing line; load() then warns instead of refusing.
constexpr int unclosedVersion = 1;

// Part of the file format, read back by kindMember(), and also part of the keys identity() builds,
// so both places change together with it.
QString kindText(CounterpartyKind kind)
{
    return kind == CounterpartyKind::Payer ? QStringLiteral("PL") : QStringLiteral("OD");
}

void writeLine(QIODevice &out, const QJsonObject &object)
{
    // A line break inside a text is escaped by the JSON writer, so the '\n' added below is the
    // only raw one and load() can read an object with one readLine().
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line += '\n';
    // write() may take fewer bytes than given, so a partial write counts as a failure just as -1
    // does. The exception ends the dump before its closing line is out.
    if (out.write(line) != line.size())
        throw std::runtime_error(QCoreApplication::translate("server", "Не вдалося записати копію: %1")
                                     .arg(out.errorString())
                                     .toStdString());
}

// Never returns, which lets callers such as kindMember() end with it and go without a return
// value.
[[noreturn]] void badLine(int lineNumber, const QString &why)
{
    // The line number goes in first and `why` last: `why` may quote text from the copy, and a "%1"
    // in that text must not be taken for a place to fill.
    throw std::runtime_error(
        QCoreApplication::translate("server", "Рядок %1 копії: %2").arg(lineNumber).arg(why).toStdString());
}

[[noreturn]] void badField(int lineNumber, const char *name, const QString &why)
{
    badLine(lineNumber, QCoreApplication::translate("server", "поле «%1» %2.").arg(QLatin1String(name), why));
}

// A text member that must be present, and that the storage keeps as it is.
QString member(const QJsonObject &object, const char *name, int lineNumber)
{
    // An absent member comes back as an undefined value, so the one test refuses absent, null and
    // numeric members alike. An empty text passes; callers that need content test for it
    // themselves.
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isString())
        badLine(lineNumber,
                QCoreApplication::translate("server", "немає текстового поля «%1».").arg(QLatin1String(name)));
    QString text = value.toString();
    // An empty `why` means the text can be stored; otherwise it is the reason, worded to follow
    // the field's name.
    if (const QString why = storage::storedtext::unstorable(text); !why.isEmpty())
        badField(lineNumber, name, why);
    return text;
}

// A member that is a key, or becomes one: one line, of a key's length at most.
QString keyMember(const QJsonObject &object, const char *name, int lineNumber)
{
    // member() has already refused a missing or unstorable text, so badKey() looks only at the
    // rules a key adds.
    QString key = member(object, name, lineNumber);
    if (const QString why = storage::storedtext::badKey(key); !why.isEmpty())
        badField(lineNumber, name, why);
    return key;
}

// A line of the copy as JSON. A JSON reader drops a U+FEFF that begins a
// string, which is a character of a stored text here; the mark's escape is
// the same text and is kept. Right after a '"' the mark begins a string, or
// follows an escaped '"' (where the escape is the same text too), or stands
// outside any string, where JSON has no place for it either way.
QJsonDocument parsedLine(QByteArray line, QJsonParseError *error)
{
    // The mark's three bytes after a quote become the six characters of its escape: a text of
    // U+FEFF and "AB" is read back with three characters, where the reader would otherwise give
    // two. The line is a copy, so the caller's bytes stay as they were.
    line.replace("\"\xEF\xBB\xBF", "\"\\ufeff");
    return QJsonDocument::fromJson(line, error);
}

// A text member that becomes a field of a ':'-joined record or reply: a ':'
// inside it would shift every later field, and in a key it would make a walk
// come back to the same reply for ever.
QString joinedMember(const QJsonObject &object, const char *name, int lineNumber, bool key = false)
{
    // `key` adds the rules of a key to those of a joined field, as accounts need: they are both.
    const QString value = key ? keyMember(object, name, lineNumber) : member(object, name, lineNumber);
    // Refused rather than replaced by a blank: a load keeps a text exactly or fails, so a name
    // "A:B" never comes back as "A B".
    if (value.contains(record::separator))
        badField(lineNumber, name, QCoreApplication::translate("server", "містить «:», що розділяє поля запису"));
    return value;
}

// A signer's name: printed on one line of the form, at most as long as the
// payer directory's boxes take.
QString nameMember(const QJsonObject &object, const char *name, int lineNumber)
{
    QString value = joinedMember(object, name, lineNumber);
    if (const QString why = storage::storedtext::badName(value, record::PayerSigners::maxNameLength); !why.isEmpty())
        badField(lineNumber, name, why);
    return value;
}

// The reverse of kindText(). The comparison is exact, so "pl" is refused.
CounterpartyKind kindMember(const QJsonObject &object, int lineNumber)
{
    const QString kind = member(object, "kind", lineNumber);
    if (kind == QLatin1String("PL"))
        return CounterpartyKind::Payer;
    if (kind == QLatin1String("OD"))
        return CounterpartyKind::Payee;
    badLine(lineNumber, QCoreApplication::translate("server", "невідомий вид «%1» (очікується PL або OD).").arg(kind));
}

// Gives the institution's text a type of its own, because identity() and the storing loop in
// load() choose what to do by the type an Item holds.
struct Institution {
    QString text;
};
using Item = std::variant<Institution, Counterparty, CounterpartyAccount, PayerSigners, PaymentOrder, OrderEvent>;

// What identifies a record in the namespace (the primary key it is stored
// under), and how a message names it.
std::pair<QString, QString> identity(const Item &item)
{
    // Keeps the parts of a key apart: code "12" with account "3" and code "1" with account "23"
    // would both read "123" without it. The word in front does the same between types, so a payer
    // and its signers may share a code.
    const QChar gap = u'\x1f';
    // This key has no variable part, so a second institution line in a copy counts as a duplicate.
    if (std::holds_alternative<Institution>(item))
        return {QStringLiteral("institution"), QCoreApplication::translate("server", "Запис установи")};
    if (const auto *c = std::get_if<Counterparty>(&item)) {
        // The kind is in the key, so one code may stand in a copy once as a payer and once as a
        // payee.
        return {QStringLiteral("counterparty") + gap + kindText(c->kind) + gap + c->code,
                QCoreApplication::translate("server", "Запис %1 з кодом «%2»")
                    .arg(c->kind == CounterpartyKind::Payer ? QCoreApplication::translate("server", "платника")
                                                            : QCoreApplication::translate("server", "одержувача"),
                         c->code)};
    }
    if (const auto *a = std::get_if<CounterpartyAccount>(&item)) {
        // Kind, code and account must all agree to make a duplicate, so a code may have many
        // accounts. The account inside a counterparty record has no part in this.
        return {QStringLiteral("account") + gap + kindText(a->kind) + gap + a->code + gap + a->account,
                QCoreApplication::translate("server", "Рахунок «%1» коду «%2» (%3)")
                    .arg(a->account, a->code, kindText(a->kind))};
    }
    if (const auto *s = std::get_if<PayerSigners>(&item)) {
        return {QStringLiteral("signers") + gap + s->code,
                QCoreApplication::translate("server", "Підписанти платника з кодом «%1»").arg(s->code)};
    }
    // The case left over must be an order: for an OrderEvent, which has no key, std::get would
    // throw. load() therefore goes on to the next line before calling identity() for an event.
    const auto &o = std::get<PaymentOrder>(item);
    return {QStringLiteral("order") + gap + o.year + gap + o.number,
            QCoreApplication::translate("server", "Доручення № %1 за %2 рік").arg(o.number, o.year)};
}

// The orders' history, in the order it was recorded, which a load keeps.
int dumpEvents(Storage &storage, QIODevice &out)
{
    int count = 0;
    for (const OrderEvent &e : storage.allOrderEvents()) {
        writeLine(out, QJsonObject{{QStringLiteral("record"), QStringLiteral("event")},
                                   {QStringLiteral("year"), e.year},
                                   {QStringLiteral("number"), e.number},
                                   {QStringLiteral("at"), e.at},
                                   {QStringLiteral("user"), e.user},
                                   {QStringLiteral("role"), e.role},
                                   {QStringLiteral("event"), e.event},
                                   {QStringLiteral("how"), e.how},
                                   {QStringLiteral("file"), e.file}});
        ++count;
    }
    // dump() adds this to its own count, because load() keeps events among its items and compares
    // the closing line with all of them.
    return count;
}

// Filled by position, so the members must be read in the order of OrderEvent's fields. Braces
// evaluate from left to right, so with several faulty fields the first in this order is reported.
OrderEvent eventMember(const QJsonObject &object, int lineNumber)
{
    OrderEvent e{keyMember(object, "year", lineNumber), keyMember(object, "number", lineNumber),
                 member(object, "at", lineNumber),      member(object, "user", lineNumber),
                 member(object, "role", lineNumber),    member(object, "event", lineNumber),
                 member(object, "how", lineNumber),     member(object, "file", lineNumber)};
    if (!record::history::isEvent(e.event))
        badField(lineNumber, "event", QCoreApplication::translate("server", "не saved, deleted, printed чи exported"));
    // The year and number tell which order the event belongs to. Neither this method nor load()
    // looks for that order in the copy, so events of a deleted order are taken too.
    if (e.year.isEmpty() || e.number.isEmpty())
        badLine(lineNumber, QCoreApplication::translate("server", "рік або номер порожній."));
    return e;
}

} // namespace

// The lists are read in one transaction so that they agree with each other and with the count. An
// exception from writeLine() leaves the output without a closing line, by which load() later tells
// that the copy is incomplete.
int Backup::dump(Storage &storage, QIODevice &out)
{
    int count = 0;
    storage.readTransaction([&] {
        // Not counted: the number in the closing line covers records only.
        writeLine(out, QJsonObject{{QStringLiteral("format"), formatName}, {QStringLiteral("version"), formatVersion}});
        const QString institution = storage.institution();
        // An empty text is not written as a record. A namespace with nothing in it thus gives two
        // lines, the heading and a closing line with 0 records.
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
        for (const PayerSigners &s : storage.allPayerSigners()) {
            writeLine(out, QJsonObject{{QStringLiteral("record"), QStringLiteral("signers")},
                                       {QStringLiteral("code"), s.code},
                                       {QStringLiteral("head"), s.head},
                                       {QStringLiteral("chiefAccountant"), s.chiefAccountant}});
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
        count += dumpEvents(storage, out);
        // Must come after everything else, when the count is final: one institution, two
        // counterparties, one order and three events give 7.
        writeLine(out, QJsonObject{{QStringLiteral("end"), formatName}, {QStringLiteral("records"), count}});
    });
    return count;
}

// Reads `in` to its end and keeps the whole copy in memory, which is what allows it to store
// nothing until the last line has been checked.
int Backup::load(Storage &storage, QIODevice &in, bool replace, const std::function<void(const QString &)> &warn)
{
    // In the order of the lines, events included. Its size is compared with the closing line's
    // number and is also the result.
    std::vector<Item> items;
    // Each record's key, with the line that held it: a key given twice would
    // silently keep one of the two records.
    QHash<QString, int> keyLines;
    // The lines of the payers' own signers, in order: each payer must be in the copy too.
    std::vector<std::pair<int, QString>> signersLines;
    // Blank lines are counted too, so that the numbers in messages match those a text editor
    // shows.
    int lineNumber = 0;
    bool headingSeen = false;
    int version = 0;
    // 0 means not seen yet, which cannot be mistaken for a line, as lines count from 1.
    int closingLine = 0;
    for (;;) {
        // readLine() waits for a line on a pipe, where atEnd() is true until
        // data comes; only the empty result means the end.
        QByteArray line = in.readLine();
        // A blank line in the middle still holds its '\n' here, so it does not end the loop.
        if (line.isEmpty())
            break;
        // Takes off the line's end, "\r\n" as well as '\n'. Blanks inside the texts stay, since
        // those stand between quotes.
        line = line.trimmed();
        ++lineNumber;
        // Comes before the test for the closing line, so blank lines are allowed even after it.
        if (line.isEmpty())
            continue;
        // Catches a second copy appended to the first, or a repeated closing line, whose records
        // would otherwise be mixed in or ignored.
        if (closingLine > 0) {
            badLine(lineNumber, QCoreApplication::translate("server", "після завершального рядка (рядок %1) копія "
                                                                      "має закінчуватися.")
                                    .arg(closingLine));
        }
        QJsonParseError error;
        const QJsonDocument document = parsedLine(line, &error);
        // Valid JSON is not enough: an array such as [1] parses without error but has no members
        // to read.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            badLine(lineNumber,
                    QCoreApplication::translate("server", "це не об'єкт JSON (%1).").arg(error.errorString()));
        const QJsonObject object = document.object();
        if (!headingSeen) {
            if (object.value(QStringLiteral("format")).toString() != formatName)
                badLine(lineNumber, QCoreApplication::translate("server", "немає заголовка копії Platizhka."));
            // toInt() gives 0 for a version that is missing, a text or a fraction such as 2.5, and
            // 0 is none of the known versions.
            version = object.value(QStringLiteral("version")).toInt();
            if (version != formatVersion && version != unsignedVersion && version != unclosedVersion)
                badLine(lineNumber, QCoreApplication::translate("server", "невідома версія копії."));
            headingSeen = true;
            continue;
        }
        // A closing line is checked whenever there is one, so in a copy of version 1 too.
        if (object.contains(QStringLiteral("end"))) {
            const QJsonValue records = object.value(QStringLiteral("records"));
            if (object.value(QStringLiteral("end")).toString() != formatName || !records.isDouble())
                badLine(lineNumber, QCoreApplication::translate("server", "завершальний рядок без числа записів."));
            // Compared as doubles, so that 2.5 or a number too large for an int simply does not
            // match instead of being cut down to one that might.
            if (records.toDouble() != double(items.size())) {
                badLine(lineNumber, QCoreApplication::translate("server", "завершальний рядок називає записів: %1, "
                                                                          "а в копії їх %2; копія неповна.")
                                        .arg(records.toDouble())
                                        .arg(items.size()));
            }
            // The loop goes on instead of stopping, so that anything left after the closing line
            // is found and refused.
            closingLine = lineNumber;
            continue;
        }
        const QString kind = member(object, "record", lineNumber);
        if (kind == QLatin1String("institution")) {
            items.emplace_back(Institution{member(object, "text", lineNumber)});
        } else if (kind == QLatin1String("counterparty")) {
            const CounterpartyKind counterpartyKind = kindMember(object, lineNumber);
            const QString code = keyMember(object, "code", lineNumber);
            // The code is part of the key, so beyond the rules of keyMember() it must not be empty
            // or hold the separator.
            if (code.isEmpty() || code.contains(record::separator))
                badLine(lineNumber, QCoreApplication::translate("server", "код порожній або містить «:»."));
            // These four must be present but may be empty. The account is also checked as a key.
            items.emplace_back(Counterparty{counterpartyKind, code, joinedMember(object, "name", lineNumber),
                                            joinedMember(object, "bank", lineNumber),
                                            joinedMember(object, "bankCode", lineNumber),
                                            joinedMember(object, "account", lineNumber, true)});
        } else if (kind == QLatin1String("account")) {
            items.emplace_back(CounterpartyAccount{kindMember(object, lineNumber),
                                                   joinedMember(object, "code", lineNumber),
                                                   joinedMember(object, "account", lineNumber, true)});
        } else if (kind == QLatin1String("signers")) {
            // Read by the same rules as a counterparty's code, because it must match a payer's
            // code exactly.
            const QString code = keyMember(object, "code", lineNumber);
            if (code.isEmpty() || code.contains(record::separator))
                badLine(lineNumber, QCoreApplication::translate("server", "код порожній або містить «:»."));
            items.emplace_back(PayerSigners{code, nameMember(object, "head", lineNumber),
                                            nameMember(object, "chiefAccountant", lineNumber)});
            // Checked only after the loop, since the payer may stand on a later line than its
            // signers.
            signersLines.emplace_back(lineNumber, code);
        } else if (kind == QLatin1String("order")) {
            // The three parts go through member() alone, so a ':' inside them is kept; only the
            // year and number, which form the key, must be free of it.
            PaymentOrder o{keyMember(object, "year", lineNumber), keyMember(object, "number", lineNumber),
                           member(object, "payerPart", lineNumber), member(object, "payeePart", lineNumber),
                           member(object, "purposePart", lineNumber)};
            if (o.year.isEmpty() || o.number.isEmpty() || o.year.contains(record::separator)
                || o.number.contains(record::separator))
                badLine(lineNumber, QCoreApplication::translate("server", "рік або номер порожній чи містить «:»."));
            items.emplace_back(o);
        } else if (kind == QLatin1String("event")) {
            // Events are not records under a key: the same event may well
            // happen twice.
            items.emplace_back(eventMember(object, lineNumber));
            // Skips the search for duplicates, but the event is already in `items` and so counts
            // as a record.
            continue;
        } else {
            badLine(lineNumber, QCoreApplication::translate("server", "невідомий запис «%1».").arg(kind));
        }
        // The item is already in the vector when its key is tested; a duplicate does not need
        // taking out, since the exception drops the whole vector.
        const auto [key, description] = identity(items.back());
        const auto earlier = keyLines.constFind(key);
        if (earlier != keyLines.constEnd()) {
            badLine(lineNumber, QCoreApplication::translate("server", "%1 уже є в рядку %2; запис двічі не береться.")
                                    .arg(description)
                                    .arg(*earlier));
        }
        keyLines.insert(key, lineNumber);
    }
    // Reached by input that is empty or has blank lines only, so there is no line to name.
    if (!headingSeen)
        throw std::runtime_error(
            QCoreApplication::translate("server", "Копія порожня: немає заголовка.").toStdString());
    if (closingLine == 0 && version != unclosedVersion) {
        throw std::runtime_error(QCoreApplication::translate("server",
                                                             "Копія неповна: немає завершального рядка з числом "
                                                             "записів (після рядка %1 її обірвано); нічого не "
                                                             "завантажено.")
                                     .arg(lineNumber)
                                     .toStdString());
    }
    // Signers of a payer the copy does not hold would have no one to sign for.
    for (const auto &[line, code] : signersLines) {
        // identity() takes only the kind and code of a counterparty, so the other fields can stay
        // empty. The key asks for a payer: a payee with the same code does not satisfy it.
        if (!keyLines.contains(identity(Counterparty{CounterpartyKind::Payer, code, {}, {}, {}, {}}).first)) {
            // Names the line of the signers, kept for this purpose, as the loop has long moved
            // past it.
            badLine(line,
                    QCoreApplication::translate("server", "підписанти платника з кодом «%1», якого в копії немає.")
                        .arg(code));
        }
    }
    // Only version 1 gets this far without a closing line. `warn` may be left out by the caller,
    // and calling an empty std::function would throw.
    if (closingLine == 0 && warn) {
        warn(QCoreApplication::translate("server", "Попередження: копію записала старіша версія програми, без "
                                                   "завершального рядка, тож не перевірити, чи вона повна."));
    }

    // Removing the old records and storing the new ones belong to one transaction, so that a
    // failure halfway does not leave the namespace emptied.
    storage.transaction([&] {
        // Two loads into one empty namespace at once would otherwise both see
        // it empty and merge; a workstation's save would slip past --replace.
        storage.lockAgainstWriters();
        if (!storage.isEmpty()) {
            if (!replace) {
                throw std::runtime_error(QCoreApplication::translate("server",
                                                                     "База даних «%1» уже містить записи; "
                                                                     "щоб замінити їх, завантажте з --replace.")
                                             .arg(storage.databaseName())
                                             .toStdString());
            }
            // Reached only with `replace`, as the branch above throws. From here on both ways lead
            // to the same state, an empty namespace.
            storage.removeEverything();
        }
        // The signers after every payer, whatever order the copy gives them in.
        for (const Item &item : items) {
            if (std::holds_alternative<PayerSigners>(item))
                continue;
            // A type added to Item needs a branch here and in identity(): without one it falls
            // through to the last std::get, which throws.
            if (const auto *i = std::get_if<Institution>(&item))
                storage.storeInstitution(i->text);
            else if (const auto *c = std::get_if<Counterparty>(&item))
                storage.storeCounterparty(*c);
            else if (const auto *a = std::get_if<CounterpartyAccount>(&item))
                storage.insertAccount(*a);
            else if (const auto *e = std::get_if<OrderEvent>(&item))
                storage.restoreOrderEvent(*e);
            else
                storage.restoreOrder(std::get<PaymentOrder>(item));
        }
        for (const Item &item : items) {
            // Each payer named here has been stored by the loop above, because the check before
            // the transaction found it in the copy.
            if (const auto *s = std::get_if<PayerSigners>(&item))
                storage.storePayerSigners(*s);
        }
    });
    return int(items.size());
}

} // namespace admin
