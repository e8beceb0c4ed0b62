/*
 * Turns a JSON list of banks into one entry per bank code and replaces the stored directory with
 * the result. import() reads the file up to a size limit, passes the bytes to parse() and hands
 * the finished list to the storage in one call. parse() throws at the first faulty record, so the
 * storage is not touched unless the whole list has passed.
 */
#include "BankDirectory.h"

#include "HiddenCharacters.h"

#include <checks/Checks.h>
#include <record/Fields.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace admin {

using storage::Bank;
using storage::Storage;

namespace {

QString tr(const char *text) { return QCoreApplication::translate("server", text); }

[[noreturn]] void fail(const QString &why) { throw std::runtime_error(why.toStdString()); }

// A member as text: a JSON text as it stands, a whole number without a
// fraction; anything else (absent, null) is the empty text.
QString textOf(const QJsonObject &record, const char *name)
{
    const QJsonValue value = record.value(QLatin1String(name));
    // Trimmed first, then each separator is replaced: " A:B " becomes "A B".
    if (value.isString())
        return value.toString().trimmed().replace(record::separator, u' ');
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow, so
        // 300001.0 becomes "300001" with neither fraction nor exponent.
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    return QStringLiteral("");
}

// Six digits and nothing else, as the bank code boxes are checked.
bool isBankCode(const QString &code)
{
    // The comparison refuses a code with blanks in it, whatever the check itself makes of them.
    return checks::withoutBlanks(code) == code && checks::checkBankCode(code, QString()).kind == checks::Kind::Valid;
}

} // namespace

std::vector<Bank> BankDirectory::parse(const QByteArray &json)
{
    QByteArray text = json;
    if (text.startsWith("\xEF\xBB\xBF")) // a byte order mark some downloads carry
        text.remove(0, 3);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        fail(tr("Файл не є JSON (байт %1): %2").arg(error.offset).arg(error.errorString()));
    if (!document.isArray())
        fail(tr("Очікується список банків НБУ у JSON: масив записів із полями MFO, SHORTNAME, N_STAN."));

    const QJsonArray records = document.array();
    // Refused because import() would otherwise replace the directory with nothing.
    if (records.isEmpty())
        fail(tr("Список банків порожній: довідник лишається як був."));
    std::vector<Bank> banks;
    // Holds positions in `banks`, not pointers, since push_back() may move the elements.
    QHash<QString, std::size_t> byCode;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Always throws, so the code after a call to it runs only for a record that passed.
        const auto where = [i](const QString &why) { fail(tr("Запис %1 списку банків: %2").arg(i + 1).arg(why)); };
        if (!records.at(i).isObject())
            where(tr("не є об'єктом JSON."));
        const QJsonObject record = records.at(i).toObject();
        const Bank bank{textOf(record, "MFO"),      textOf(record, "GLMFO"), textOf(record, "SHORTNAME"),
                        textOf(record, "FULLNAME"), textOf(record, "TYP"),   textOf(record, "N_STAN")};
        if (!isBankCode(bank.code))
            where(tr("MFO «%1» — не шість цифр коду банку.").arg(bank.code));
        if (bank.shortName.isEmpty())
            where(tr("немає назви банку (SHORTNAME)."));
        const std::pair<const char *, const QString *> names[] = {{"SHORTNAME", &bank.shortName},
                                                                  {"FULLNAME", &bank.fullName}};
        for (const auto &[field, text] : names) {
            const QString hidden = hiddenCharacterIn(*text);
            if (!hidden.isNull())
                where(tr("назва %1 містить керівний символ (%2).").arg(QLatin1String(field), hidden));
        }
        const auto known = byCode.constFind(bank.code);
        if (known == byCode.constEnd()) {
            byCode.insert(bank.code, banks.size());
            banks.push_back(bank);
        } else if (bank.type == QLatin1String("0") && banks[*known].type != QLatin1String("0")) {
            // Replaced in place, which keeps the position in `byCode` right. Of records with one
            // code and types 1, 0, 0 the second stays: a later head office does not replace an
            // earlier one.
            banks[*known] = bank;
        }
    }
    return banks;
}

int BankDirectory::import(Storage &storage, QIODevice &in, const QString &imported)
{
    // One byte over the limit is enough to tell: a file of exactly the limit passes, a longer one
    // gives limit + 1 bytes.
    const QByteArray json = in.read(maxFileBytes + 1);
    if (json.size() > maxFileBytes) {
        fail(tr("Файл більший за %1 МБ: такого списку банків програма не читає; довідник лишається як був.")
                 .arg(maxFileBytes / (qint64(1024) * 1024)));
    }
    const std::vector<Bank> banks = parse(json);
    storage.replaceBanks(banks, imported);
    return int(banks.size());
}

} // namespace admin
