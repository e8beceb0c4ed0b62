// 1CClientBankExchange, version 1.03: "Key=Value" lines in Windows-1251 with
// CR LF, a header, one section per payment order, and the end mark.
#include "Export.h"
#include "OrderTexts.h"

#include <checks/Checks.h>
#include <record/Amount.h>
#include <record/Windows1251.h>

#include <algorithm>

namespace exchange {

namespace {

// The file's bytes, line by line. A key is encoded once, when first met.
class Lines {
public:
    explicit Lines(qsizetype expectedSize) { m_bytes.reserve(expectedSize); }

    void add(QStringView line)
    {
        record::appendWindows1251(m_bytes, line);
        m_bytes += "\r\n";
    }
    void add(const QByteArray &key, QStringView value)
    {
        m_bytes += key;
        record::appendWindows1251(m_bytes, value);
        m_bytes += "\r\n";
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// "Key=" in the file's code page.
QByteArray key(const char *utf8) { return record::toWindows1251(QString::fromUtf8(utf8) + u'='); }

struct PartyKeys {
    QByteArray account, name, code, bankCode, bank;
};

void addParty(Lines &lines, const record::Party &party, const PartyKeys &keys)
{
    // Accounts and codes without the blanks a person groups them with: the
    // bank's program reads them as one number.
    lines.add(keys.account, checks::compactIban(party.account));
    lines.add(keys.name, party.name);
    lines.add(keys.code, checks::withoutBlanks(party.code));
    lines.add(keys.bankCode, checks::withoutBlanks(party.bankCode));
    lines.add(keys.bank, party.bank);
}

} // namespace

QByteArray bankExchangeFile(const QList<record::Order> &orders)
{
    static const QByteArray section = key("СекцияДокумент");
    static const QByteArray number = key("Номер");
    static const QByteArray date = key("Дата");
    static const QByteArray sum = key("Сумма");
    static const QByteArray purpose = key("НазначениеПлатежа");
    static const PartyKeys payer{key("ПлательщикСчет"), key("Плательщик"), key("ПлательщикОКПО"), key("ПлательщикМФО"),
                                 key("ПлательщикБанк")};
    static const PartyKeys payee{key("ПолучательСчет"), key("Получатель"), key("ПолучательОКПО"), key("ПолучательМФО"),
                                 key("ПолучательБанк")};

    std::optional<QDate> first;
    std::optional<QDate> last;
    QStringList accounts; // the payer accounts the orders draw on, each once
    std::vector<std::optional<QDate>> days;
    days.reserve(std::size_t(orders.size()));
    for (const record::Order &order : orders) {
        const auto day = orderDate(order.date);
        days.push_back(day);
        if (day) {
            first = first ? std::min(*first, *day) : *day;
            last = last ? std::max(*last, *day) : *day;
        }
        const QString account = checks::compactIban(order.payer.account);
        if (!accounts.contains(account))
            accounts << account;
    }

    // About what an order of the demonstration office takes.
    Lines lines(400 + orders.size() * 800);
    lines.add(u"1CClientBankExchange");
    lines.add(key("ВерсияФормата"), u"1.03");
    lines.add(key("Кодировка"), u"Windows");
    lines.add(key("Отправитель"), u"Platizhka");
    lines.add(key("ДатаНачала"), first ? dateText(*first) : QString());
    lines.add(key("ДатаКонца"), last ? dateText(*last) : QString());
    for (const QString &account : accounts)
        lines.add(key("РасчСчет"), account);

    for (qsizetype i = 0; i < orders.size(); ++i) {
        const record::Order &order = orders.at(i);
        const std::optional<QDate> &day = days.at(std::size_t(i));
        lines.add(section, u"Платежное поручение");
        lines.add(number, order.number);
        lines.add(date, day ? dateText(*day) : order.date);
        const auto amount = record::Amount::parse(order.sum);
        lines.add(sum, amount ? amount->text() : order.sum);
        addParty(lines, order.payer, payer);
        addParty(lines, order.payee, payee);
        lines.add(purpose, purposeOnOneLine(order.purpose));
        lines.add(u"КонецДокумента");
    }
    lines.add(u"КонецФайла");
    return lines.bytes();
}

} // namespace exchange
