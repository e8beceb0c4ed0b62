// 1CClientBankExchange, version 1.03: "Key=Value" lines in Windows-1251 with
// CR LF, a header, one section per payment order, and the end mark.
#include "Export.h"
#include "OrderTexts.h"

#include <checks/Checks.h>
#include <reports/Windows1251.h>

#include <QSet>

#include <algorithm>
#include <cstdint>

namespace exchange {

namespace {

// The file's bytes, line by line, written in place: a year's file is tens of
// thousands of lines, and none of them needs a text of its own on the way.
class Lines {
public:
    explicit Lines(qsizetype expectedSize) { m_bytes.resize(expectedSize); }

    void add(QStringView line)
    {
        char *at = room(line.size() + 2);
        at = reports::writeWindows1251(at, line);
        endLine(at);
    }
    void add(const QByteArray &key, QStringView value)
    {
        char *at = writeKey(key, value.size() + 2);
        at = reports::writeWindows1251(at, value);
        endLine(at);
    }
    // An account or a code as one number: without the blanks a person groups
    // it with, and for an account in capitals (checks::compactIban).
    void addCompact(const QByteArray &key, const QString &value, bool capitals)
    {
        if (!isAscii(value)) {
            add(key, capitals ? checks::compactIban(value) : checks::withoutBlanks(value));
            return;
        }
        char *at = writeKey(key, value.size() + 2);
        for (const QChar c : value) {
            if (c.isSpace())
                continue;
            const char byte = char(c.unicode());
            *at++ = capitals && byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte;
        }
        endLine(at);
    }
    // dd.mm.yyyy
    void addDate(const QByteArray &key, const QDate &day)
    {
        char *at = writeKey(key, 40);
        at = writeNumber(at, std::uint64_t(day.day()), 2);
        *at++ = '.';
        at = writeNumber(at, std::uint64_t(day.month()), 2);
        *at++ = '.';
        at = writeNumber(at, std::uint64_t(day.year()), 4);
        endLine(at);
    }
    // A point and two decimals, as amountText() writes it.
    void addAmount(const QByteArray &key, std::int64_t kopecks)
    {
        char *at = writeKey(key, 40);
        if (kopecks < 0)
            *at++ = '-';
        const std::uint64_t magnitude = kopecks < 0 ? 0 - std::uint64_t(kopecks) : std::uint64_t(kopecks);
        at = writeNumber(at, magnitude / 100, 1);
        *at++ = '.';
        at = writeNumber(at, magnitude % 100, 2);
        endLine(at);
    }
    // The purpose's lines that hold text, trimmed, joined by one blank (purposeOnOneLine()).
    void addJoined(const QByteArray &key, const QStringList &lines)
    {
        qsizetype size = 2;
        for (const QString &line : lines)
            size += line.size() + 1;
        char *at = writeKey(key, size);
        bool first = true;
        for (const QString &line : lines) {
            const QStringView trimmed = QStringView(line).trimmed();
            if (trimmed.isEmpty())
                continue;
            if (!first)
                *at++ = ' ';
            first = false;
            at = reports::writeWindows1251(at, trimmed);
        }
        endLine(at);
    }

    QByteArray bytes()
    {
        m_bytes.resize(m_size);
        return m_bytes;
    }

private:
    // Where the next `size` bytes go: the array grows (doubling) when they would not fit.
    char *room(qsizetype size)
    {
        if (m_bytes.size() - m_size < size)
            m_bytes.resize(std::max(m_bytes.size() * 2, m_size + size));
        return m_bytes.data() + m_size;
    }
    char *writeKey(const QByteArray &key, qsizetype valueSize)
    {
        char *at = room(key.size() + valueSize);
        return std::copy(key.cbegin(), key.cend(), at);
    }
    void endLine(char *at)
    {
        *at++ = '\r';
        *at++ = '\n';
        m_size = at - m_bytes.constData();
    }

    static char *writeNumber(char *at, std::uint64_t value, int width)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (; count < width; ++count)
            digits[count] = '0';
        while (count > 0)
            *at++ = digits[--count];
        return at;
    }

    static bool isAscii(const QString &value)
    {
        return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; });
    }

    QByteArray m_bytes; // written up to m_size; the rest is room
    qsizetype m_size = 0;
};

// "Key=" in the file's code page.
QByteArray key(const char *utf8) { return reports::toWindows1251(QString::fromUtf8(utf8) + u'='); }

struct PartyKeys {
    QByteArray account, name, code, bankCode, bank;
};

void addParty(Lines &lines, const Party &party, const PartyKeys &keys)
{
    // Accounts and codes without the blanks a person groups them with: the
    // bank's program reads them as one number.
    lines.addCompact(keys.account, party.account, true);
    lines.add(keys.name, party.name);
    lines.addCompact(keys.code, party.code, false);
    lines.addCompact(keys.bankCode, party.bankCode, false);
    lines.add(keys.bank, party.bank);
}

} // namespace

QByteArray bankExchangeFile(const QList<ExchangeOrder> &orders)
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
    QSet<QString> seen;   // the same, as typed: most orders repeat one of a few
    std::vector<std::optional<QDate>> days;
    days.reserve(std::size_t(orders.size()));
    for (const ExchangeOrder &order : orders) {
        const auto day = orderDate(order.date);
        days.push_back(day);
        if (day) {
            first = first ? std::min(*first, *day) : *day;
            last = last ? std::max(*last, *day) : *day;
        }
        if (seen.contains(order.payer.account))
            continue;
        seen.insert(order.payer.account);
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
        const ExchangeOrder &order = orders.at(i);
        const std::optional<QDate> &day = days.at(std::size_t(i));
        lines.add(section, u"Платежное поручение");
        lines.add(number, order.number);
        if (day)
            lines.addDate(date, *day);
        else
            lines.add(date, order.date);
        if (const auto kopecks = amountKopecks(order.sum))
            lines.addAmount(sum, *kopecks);
        else
            lines.add(sum, order.sum);
        addParty(lines, order.payer, payer);
        addParty(lines, order.payee, payee);
        lines.addJoined(purpose, order.purpose);
        lines.add(u"КонецДокумента");
    }
    lines.add(u"КонецФайла");
    return lines.bytes();
}

} // namespace exchange
