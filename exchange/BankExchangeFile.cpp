// 1CClientBankExchange, version 1.03: "Key=Value" lines in Windows-1251 with
// CR LF, a header, one section per payment order, and the end mark.
#include "Export.h"
#include "OrderTexts.h"

#include <checks/Checks.h>
#include <reports/Windows1251.h>

#include <algorithm>

namespace exchange {

namespace {

class Lines {
public:
    void add(const QString &line) { m_bytes += reports::toWindows1251(line) + "\r\n"; }
    void add(const char *key, const QString &value) { add(QString::fromUtf8(key) + u'=' + value); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

void addParty(Lines &lines, const Party &party, const char *account, const char *name, const char *code,
              const char *bankCode, const char *bank)
{
    // Accounts and codes without the blanks a person groups them with: the
    // bank's program reads them as one number.
    lines.add(account, checks::compactIban(party.account));
    lines.add(name, party.name);
    lines.add(code, checks::withoutBlanks(party.code));
    lines.add(bankCode, checks::withoutBlanks(party.bankCode));
    lines.add(bank, party.bank);
}

} // namespace

QByteArray bankExchangeFile(const QList<ExchangeOrder> &orders)
{
    std::optional<QDate> first;
    std::optional<QDate> last;
    QStringList accounts; // the payer accounts the orders draw on, each once
    for (const ExchangeOrder &order : orders) {
        if (const auto day = orderDate(order.date)) {
            first = first ? std::min(*first, *day) : *day;
            last = last ? std::max(*last, *day) : *day;
        }
        const QString account = checks::compactIban(order.payer.account);
        if (!accounts.contains(account))
            accounts << account;
    }

    Lines lines;
    lines.add(QStringLiteral("1CClientBankExchange"));
    lines.add("ВерсияФормата", QStringLiteral("1.03"));
    lines.add("Кодировка", QStringLiteral("Windows"));
    lines.add("Отправитель", QStringLiteral("Platizhka"));
    lines.add("ДатаНачала", first ? dateText(*first) : QString());
    lines.add("ДатаКонца", last ? dateText(*last) : QString());
    for (const QString &account : accounts)
        lines.add("РасчСчет", account);

    for (const ExchangeOrder &order : orders) {
        lines.add("СекцияДокумент", QStringLiteral("Платежное поручение"));
        lines.add("Номер", order.number);
        const auto day = orderDate(order.date);
        lines.add("Дата", day ? dateText(*day) : order.date);
        const auto kopecks = amountKopecks(order.sum);
        lines.add("Сумма", kopecks ? amountText(*kopecks) : order.sum);
        addParty(lines, order.payer, "ПлательщикСчет", "Плательщик", "ПлательщикОКПО", "ПлательщикМФО",
                 "ПлательщикБанк");
        addParty(lines, order.payee, "ПолучательСчет", "Получатель", "ПолучательОКПО", "ПолучательМФО",
                 "ПолучательБанк");
        lines.add("НазначениеПлатежа", purposeOnOneLine(order.purpose));
        lines.add(QStringLiteral("КонецДокумента"));
    }
    lines.add(QStringLiteral("КонецФайла"));
    return lines.bytes();
}

} // namespace exchange
