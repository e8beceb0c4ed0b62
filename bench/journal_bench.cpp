// bench-journal: a year of 10,000 orders in the orders journal.
//
//   listed     the journal window created on the year and shown: the year list,
//              every order read through the journal line (one call an order,
//              the server reading ahead in batches), the table model built;
//   keystroke  one character typed into (or erased from) the search box: the
//              rows filtered again and the total of the shown sums; the slowest
//              keystroke of typing a word and erasing it (processor time:
//              the rows are filtered here, whatever the backend);
//   export     what `platizhka-db export --format 1c` does: the orders read
//              through the journal line, checked, written as the bank exchange
//              file through a temporary file;
// the export against a raw export doing the same work: the same rows read
// through the database's own C API (SQLite's, libpq) in one ordered query,
// each part split at its separators, the same refusals checked, the same
// file written the same way (a temporary file, synced, renamed). The two
// files must be identical, byte for byte, in every round. Goals: listed at
// most 300 ms, a keystroke at most 30 ms, the export at most twice the raw
// export. Beside them, not a goal: the orders read through the journal line
// alone, the export's first step. A third of the orders have been printed and
// a third exported (some changed after), so that the journal's state column
// has every state to show.
//
//   save       one order saved through the storage (its own transaction), with
//              the history row a save records, against the same order stored
//              without one (as a backup's load stores it), in turn each round.
//              Goal: at most 1.2 times.
//
//   bench-journal [--server URL] [ORDERS [ROUNDS]]      defaults: 10000 orders, 9 rounds
//
// On a temporary SQLite file; with --server URL (or PLATIZHKA_TEST_PG_URL) on
// that PostgreSQL server too, in a schema of its own, dropped at the end
// (without one its goals are not measured). The files are written in /dev/shm
// where there is one, so that neither side waits for a disk. After a warm-up
// round, the export and the raw export run in turn, in an order that turns
// from round to round; each round's ratio compares them moments apart, and
// every figure is the median over the rounds. Embedded, the times are the
// processor time of the thread (all the work is in it, and a busy machine
// does not inflate it); on a server they are wall-clock, since the server's
// work is another process's. Build it optimised (Release).
#include "BenchKit.h"
#include "RawPostgres.h"
#include "RawSqlite.h"

#include <checks/Checks.h>
#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <exchange/Export.h>
#include <exchange/OrderTexts.h>
#include <journal/JournalFilter.h>
#include <journal/TFormJournal.h>
#include <orders/JournalOrders.h>
#include <record/Amount.h>
#include <record/Windows1251.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString Year = QStringLiteral("2026");

// Valid bank details, so that no order is refused and the export writes them all.
const QString Payer = QStringLiteral(":Ліцей № %1 Коростенської міської ради:32855961:ДКСУ, м. Київ:322313:"
                                     "UA213223130000026007233566001:");
const QString Payee = QStringLiteral("%1:1759013776:32855961:АТ КБ «ПриватБанк»:305299:UA973052994369564079521919193:"
                                     "Сума словами");
const char *const PayeeNames[] = {
    "ТОВ «Житомиргаз збут»", "КП «Коростеньводоканал»", "ФОП Бондар Сергій Іванович", "ТОВ «Полісся-Хліб»",
    "ПрАТ «Укртелеком»",     "Головне управління ДПС",  "ТОВ «Епіцентр К»",           "АТ «Укрпошта»"};
const char *const Purposes[] = {"Оплата за природний газ",         "Оплата за електричну енергію",   "Оплата за хліб",
                                "Єдиний соціальний внесок",        "Оплата за теплову енергію",      "Поштові послуги",
                                "Податок на доходи фізичних осіб", "Оплата за канцелярське приладдя"};

void fill(storage::Storage &storage, int orders)
{
    storage.transaction([&] {
        for (int i = 1; i <= orders; ++i) {
            const QString date = QStringLiteral("%1.%2.2026")
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'));
            storage.storeOrder(
                {Year, QString::number(i),
                 date + Payer.arg(i % 40)
                     + QStringLiteral("%1.%2").arg(100 + i * 7 % 90000).arg(i % 100, 2, 10, QLatin1Char('0')),
                 Payee.arg(QString::fromUtf8(PayeeNames[i % 8])),
                 QStringLiteral("%1 № %2:згідно з рахунком № %3:у т.ч. ПДВ")
                     .arg(QString::fromUtf8(Purposes[i % 8]))
                     .arg(i)
                     .arg(i * 3)});
        }
    });
}

const char exportQuery[] = "SELECT number, payer_part, payee_part, purpose_part FROM payment_order WHERE year = %1"
                           " ORDER BY number_key";

std::string withPlaceholder(const char *placeholder)
{
    return QString::fromLatin1(exportQuery).arg(QLatin1String(placeholder)).toStdString();
}

// A column's bytes as the database gives them (UTF-8).
struct Bytes {
    const char *data;
    std::size_t size;
};

// The fields of a part, split where its separators stand; a field the text
// does not reach is empty.
template<std::size_t N>
std::array<QString, N> split(Bytes part)
{
    std::array<QString, N> fields;
    const char *at = part.data;
    const char *const end = part.data + part.size;
    for (std::size_t i = 0; i < N && at <= end; ++i) {
        const char *fieldEnd = std::find(at, end, ':');
        fields[i] = QString::fromUtf8(at, qsizetype(fieldEnd - at));
        at = fieldEnd + 1;
    }
    return fields;
}

// Whether the bank exchange file can hold the text on a line of its own.
bool writable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if ((c >= 0x20 && c < 0x7F) || (c >= 0x0410 && c <= 0x044F))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        if (c < 0x20 || c == 0x7F || !record::isInWindows1251(c))
            return false;
    }
    return true;
}

// The bank exchange file written by hand from the rows: every order checked as
// the export checks it (a verdict of the checks kept for a text met again),
// then the header, one section an order and the end mark, in Windows-1251.
class RawExport {
public:
    void add(Bytes number, Bytes payerPart, Bytes payeePart, Bytes purposePart)
    {
        // payer: date, name, code, bank, bank code, account, sum;
        // payee: name, code, payer code, bank, bank code, account, sum in words.
        auto payer = split<7>(payerPart);
        auto payee = split<7>(payeePart);
        auto purpose = split<3>(purposePart);
        Row row{QString::fromUtf8(number.data, qsizetype(number.size)),
                exchange::orderDate(payer[0]),
                record::Amount::parse(payer[6]),
                {payer[1], payer[2], payer[3], payer[4], payer[5]},
                {payee[0], payee[1], payee[3], payee[4], payee[5]},
                QString()};
        QString &line = row.purpose;
        for (const QString &text : purpose) {
            const QStringView trimmed = QStringView(text).trimmed();
            if (!writable(text))
                refuse(row.number);
            if (trimmed.isEmpty())
                continue;
            if (!line.isEmpty())
                line += u' ';
            line += trimmed;
        }
        if (!row.day || !row.sum || line.isEmpty() || !writable(row.number))
            refuse(row.number);
        checkParty(row.number, row.payer);
        checkParty(row.number, row.payee);
        m_rows.push_back(std::move(row));
    }

    void write(const QString &fileName)
    {
        std::optional<QDate> first;
        std::optional<QDate> last;
        QStringList accounts;
        QSet<QString> seen;
        for (const Row &row : m_rows) {
            first = first ? std::min(*first, *row.day) : *row.day;
            last = last ? std::max(*last, *row.day) : *row.day;
            QString account = checks::compactIban(row.payer[Account]);
            if (!seen.contains(account)) {
                seen.insert(account);
                accounts << std::move(account);
            }
        }
        QByteArray bytes;
        bytes.reserve(400 + qsizetype(m_rows.size()) * 800);
        // The keys in the file's code page, each encoded once.
        const auto key = [](const char *utf8) { return record::toWindows1251(QString::fromUtf8(utf8)); };
        const auto line = [&bytes](const QByteArray &key, QStringView value) {
            bytes += key;
            record::appendWindows1251(bytes, value);
            bytes += "\r\n";
        };
        const QByteArray head = key("1CClientBankExchange"), version = key("ВерсияФормата="),
                         encoding = key("Кодировка="), sender = key("Отправитель="), firstDay = key("ДатаНачала="),
                         lastDay = key("ДатаКонца="), accountKey = key("РасчСчет="), section = key("СекцияДокумент="),
                         number = key("Номер="), date = key("Дата="), sum = key("Сумма="),
                         payerAccount = key("ПлательщикСчет="), payerName = key("Плательщик="),
                         payerCode = key("ПлательщикОКПО="), payerBankCode = key("ПлательщикМФО="),
                         payerBank = key("ПлательщикБанк="), payeeAccount = key("ПолучательСчет="),
                         payeeName = key("Получатель="), payeeCode = key("ПолучательОКПО="),
                         payeeBankCode = key("ПолучательМФО="), payeeBank = key("ПолучательБанк="),
                         purpose = key("НазначениеПлатежа="), sectionEnd = key("КонецДокумента"),
                         fileEnd = key("КонецФайла");
        line(head, {});
        line(version, u"1.03");
        line(encoding, u"Windows");
        line(sender, u"Platizhka");
        line(firstDay, first ? exchange::dateText(*first) : QString());
        line(lastDay, last ? exchange::dateText(*last) : QString());
        for (const QString &account : accounts)
            line(accountKey, account);
        for (const Row &row : m_rows) {
            line(section, u"Платежное поручение");
            line(number, row.number);
            line(date, exchange::dateText(*row.day));
            line(sum, row.sum->text());
            line(payerAccount, checks::compactIban(row.payer[Account]));
            line(payerName, row.payer[Name]);
            line(payerCode, checks::withoutBlanks(row.payer[Code]));
            line(payerBankCode, checks::withoutBlanks(row.payer[BankCode]));
            line(payerBank, row.payer[Bank]);
            line(payeeAccount, checks::compactIban(row.payee[Account]));
            line(payeeName, row.payee[Name]);
            line(payeeCode, checks::withoutBlanks(row.payee[Code]));
            line(payeeBankCode, checks::withoutBlanks(row.payee[BankCode]));
            line(payeeBank, row.payee[Bank]);
            line(purpose, row.purpose);
            line(sectionEnd, {});
        }
        line(fileEnd, {});

        const std::string target = fileName.toStdString();
        const std::string temporary = target + ".new";
        std::FILE *file = std::fopen(temporary.c_str(), "wb");
        if (!file || std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) != std::size_t(bytes.size())
            || std::fflush(file) != 0 || fsync(fileno(file)) != 0 || std::fclose(file) != 0
            || std::rename(temporary.c_str(), target.c_str()) != 0)
            throw std::runtime_error("the raw export could not write its file");
    }

private:
    enum PartyField { Name, Code, Bank, BankCode, Account };
    using Party = std::array<QString, 5>;
    struct Row {
        QString number;
        std::optional<QDate> day;
        std::optional<record::Amount> sum;
        Party payer;
        Party payee;
        QString purpose; // on one line
    };

    static void refuse(const QString &number)
    {
        throw std::runtime_error(qPrintable(QStringLiteral("the raw export refused order %1").arg(number)));
    }

    template<typename Check>
    static bool valid(QHash<QString, bool> &known, const QString &key, Check &&check)
    {
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return *found;
        return *known.insert(key, check().kind != checks::Kind::Invalid);
    }

    void checkParty(const QString &number, const Party &party)
    {
        const QString &account = party[Account];
        const QString &code = party[Code];
        const QString &bankCode = party[BankCode];
        if (!valid(m_accounts, account, [&] { return checks::checkAccount(account); })
            || !valid(m_codes, code, [&] { return checks::checkPayerCode(code); })
            || !valid(m_bankCodes[bankCode], account, [&] { return checks::checkBankCode(bankCode, account); }))
            refuse(number);
        for (const QString &text : party) {
            if (!writable(text))
                refuse(number);
        }
    }

    std::vector<Row> m_rows;
    QHash<QString, bool> m_accounts;
    QHash<QString, bool> m_codes;
    QHash<QString, QHash<QString, bool>> m_bankCodes;
};

class RawSqliteExport {
public:
    explicit RawSqliteExport(const QString &file)
        : m_db(file)
        , m_query(m_db.prepare(withPlaceholder("?")))
    {}

    void exportTo(const QString &fileName)
    {
        RawExport file;
        bench::RawSqlite::each(m_query, Year.toUtf8(), [&file](sqlite3_stmt *row) {
            const auto column = [row](int i) {
                const std::string_view bytes = bench::RawSqlite::column(row, i);
                return Bytes{bytes.data(), bytes.size()};
            };
            file.add(column(0), column(1), column(2), column(3));
        });
        file.write(fileName);
    }

private:
    bench::RawSqlite m_db;
    sqlite3_stmt *m_query;
};

class RawPostgresExport {
public:
    RawPostgresExport(const QString &url, const QString &schema)
        : m_db(url, schema, "payment_order")
    {
        m_db.prepare("export", withPlaceholder("$1"));
    }

    void exportTo(const QString &fileName)
    {
        RawExport file;
        const QByteArray year = Year.toUtf8();
        PGresult *result = m_db.run("export", {year.constData()});
        const auto column = [result](int row, int i) {
            return Bytes{PQgetvalue(result, row, i), std::size_t(PQgetlength(result, row, i))};
        };
        try {
            for (int row = 0; row < PQntuples(result); ++row)
                file.add(column(row, 0), column(row, 1), column(row, 2), column(row, 3));
        } catch (...) {
            PQclear(result);
            throw;
        }
        PQclear(result);
        file.write(fileName);
    }

private:
    bench::RawPostgres m_db;
};

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot read ") + fileName));
    return file.readAll();
}

// A third of the orders printed, a third exported to the bank, every tenth of
// those saved again after.
void recordSomeEvents(storage::Storage &storage, int orders)
{
    QStringList printed;
    QStringList exported;
    for (int i = 1; i <= orders; ++i) {
        if (i % 3 == 1)
            printed << QString::number(i);
        else if (i % 3 == 2)
            exported << QString::number(i);
    }
    storage.recordOrderEvents(Year, printed, QStringLiteral("printed"), QStringLiteral("paper"), QString());
    storage.recordOrderEvents(Year, exported, QStringLiteral("exported"), QStringLiteral("1c"),
                              QStringLiteral("/home/office/1c_to_kl.txt"));
    for (int k = 0; k < exported.size(); k += 10) {
        if (const auto order = storage.order(Year, exported.at(k)))
            storage.storeOrder(*order);
    }
}

// One backend's figures: each a value of every counted round.
struct Measured {
    std::vector<double> listed, keystroke, read, exported, raw, saved, stored;
    qint64 bytes = 0;
};

Measured measure(dblink::TVisM &control, const std::function<void(const QString &)> &rawExport, int orders, int rounds,
                 bool onServer, const QString &folder)
{
    dblink::Channel::setOverride(&control);
    struct Restore {
        ~Restore() { dblink::Channel::setOverride(nullptr); }
    } restore;
    const auto clock = [onServer](const bench::Timing &t) { return onServer ? t.wallMs : t.cpuMs; };
    const QString file = QDir(folder).filePath(QStringLiteral("1c_to_kl.txt"));
    const QString rawFile = QDir(folder).filePath(QStringLiteral("raw_1c_to_kl.txt"));
    const QString word = QStringLiteral("оплата за");
    Measured measured;
    storage::Storage &storage = control.server().storage();
    // Saves are timed on the wall clock everywhere: the commit's wait for the
    // disk or the server is a save's cost.
    const auto timeSaves = [&](bool withHistory) {
        constexpr int saves = 50;
        auto order = storage.order(Year, QStringLiteral("1"));
        if (!order)
            throw std::runtime_error("no order to save");
        return bench::timed([&] {
                   for (int i = 0; i < saves; ++i) {
                       order->purposePart = QStringLiteral("Оплата %1::").arg(i);
                       withHistory ? storage.storeOrder(*order) : storage.restoreOrder(*order);
                   }
               }).wallMs
               / saves;
    };
    for (int round = 0; round <= rounds; ++round) { // round 0 warms up
        std::unique_ptr<TFormJournal> form;
        const bench::Timing listed = bench::timed([&] {
            form = std::make_unique<TFormJournal>();
            form->show();
            QCoreApplication::processEvents();
        });
        if (form->shown().rowCount() != orders)
            throw std::runtime_error("the journal did not list every order");

        // Typing a word, then erasing it: the slowest keystroke, in processor
        // time on either backend (the rows are filtered here, not on the server).
        double slowest = 0;
        QString typed;
        const auto keystroke = [&](const QString &text) {
            slowest = std::max(slowest, bench::timed([&] {
                                            form->Edit1->setText(text);
                                            QCoreApplication::processEvents();
                                        }).cpuMs);
        };
        for (const QChar c : word)
            keystroke(typed += c);
        while (!typed.isEmpty()) {
            typed.chop(1);
            keystroke(typed);
        }
        if (form->shown().rowCount() != orders)
            throw std::runtime_error("erasing the search did not show every order again");
        form.reset();

        // The export's first step alone: what no export through the line can go below.
        const bench::Timing read = bench::timed([&] {
            if (orders::readJournal(Year).size() != orders)
                throw std::runtime_error("the journal line did not give every order");
        });

        bench::Timing exported;
        bench::Timing raw;
        const auto runExport = [&] {
            exported = bench::timed([&] {
                const auto prepared =
                    exchange::prepare(orders::ordersOf(orders::readJournal(Year)), exchange::Format::BankExchange);
                if (!prepared.refused.isEmpty())
                    throw std::runtime_error("an order was refused");
                exchange::saveFile(file, prepared.bytes);
            });
        };
        const auto runRaw = [&] { raw = bench::timed([&] { rawExport(rawFile); }); };
        if (round % 2) {
            runExport();
            runRaw();
        } else {
            runRaw();
            runExport();
        }
        const QByteArray written = contents(file);
        if (written != contents(rawFile))
            throw std::runtime_error("the export and the raw export differ");
        measured.bytes = written.size();

        const bool historyFirst = round % 2 == 0;
        const double firstSave = timeSaves(historyFirst);
        const double secondSave = timeSaves(!historyFirst);

        if (round == 0)
            continue;
        measured.listed.push_back(clock(listed));
        measured.keystroke.push_back(slowest);
        measured.read.push_back(clock(read));
        measured.exported.push_back(clock(exported));
        measured.raw.push_back(clock(raw));
        measured.saved.push_back(historyFirst ? firstSave : secondSave);
        measured.stored.push_back(historyFirst ? secondSave : firstSave);
    }
    return measured;
}

void print(bench::Goals &goals, const char *backend, const Measured &m, bool onServer)
{
    const char *clock = onServer ? "wall-clock" : "processor time";
    std::printf("  %s (%s): export median %.1f ms, raw export median %.1f ms (%lld bytes, identical); of the export, "
                "the orders read through the journal line (not a goal): %.1f ms\n",
                backend, clock, bench::median(m.exported), bench::median(m.raw), static_cast<long long>(m.bytes),
                bench::median(m.read));
    const auto figure = [&](const char *name) {
        return QStringLiteral("%1, %2 (%3)")
            .arg(QLatin1String(name), QLatin1String(backend), QLatin1String(clock))
            .toUtf8();
    };
    goals.atMost(figure("journal listed").constData(), bench::median(m.listed), 300, " ms");
    goals.atMost(
        QStringLiteral("search keystroke, %1 (processor time)").arg(QLatin1String(backend)).toUtf8().constData(),
        bench::median(m.keystroke), 30, " ms");
    goals.atMost(figure("export to the bank file / raw export").constData(),
                 bench::median(bench::ratios(m.exported, m.raw)), 2);
    goals.atMost(QStringLiteral("a save with its history row / without, %1 (wall-clock)")
                     .arg(QLatin1String(backend))
                     .toUtf8()
                     .constData(),
                 bench::median(bench::ratios(m.saved, m.stored)), 1.2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString postgres = bench::takePostgresUrl(args);
    const int orders = args.size() > 0 ? args.at(0).toInt() : 10000;
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 9;
    if (orders <= 0 || rounds <= 0) {
        std::fputs("usage: bench-journal [--server postgresql://...] [ORDERS [ROUNDS]]\n", stderr);
        return 2;
    }

    try {
        const QString shm = QStringLiteral("/dev/shm");
        QTemporaryDir out(QDir(shm).exists() ? shm + QStringLiteral("/bench-journal-XXXXXX") : QString());
        QTemporaryDir data;
        if (!out.isValid() || !data.isValid())
            throw std::runtime_error("no temporary folder");
        std::printf("bench-journal: %d orders of %s, median of %d interleaved rounds; files in %s\n", orders,
                    qPrintable(Year), rounds, qPrintable(out.path()));
        bench::Goals goals;
        {
            storage::ServerSettings settings;
            settings.url = QStringLiteral("sqlite:") + data.filePath(QStringLiteral("journal.sqlite"));
            dblink::TVisM embedded(server::Server::open(settings));
            embedded.server().clock().setToday([] { return QDate(2026, 12, 1); });
            fill(embedded.server().storage(), orders);
            recordSomeEvents(embedded.server().storage(), orders);
            RawSqliteExport raw(embedded.server().name());
            const Measured m = measure(
                embedded, [&raw](const QString &file) { raw.exportTo(file); }, orders, rounds, false, out.path());
            print(goals, "SQLite", m, false);
        }
        if (postgres.isEmpty()) {
            for (const char *figure : {"journal listed, PostgreSQL", "search keystroke, PostgreSQL"})
                goals.notMeasured(figure, figure[0] == 'j' ? 300 : 30, bench::NoServer, " ms");
            goals.notMeasured("export to the bank file / raw export, PostgreSQL", 2, bench::NoServer);
            goals.notMeasured("a save with its history row / without, PostgreSQL", 1.2, bench::NoServer);
            return goals.finish();
        }
        bench::ScratchSchema schema(postgres, "bench_journal");
        storage::ServerSettings pg;
        pg.url = postgres;
        pg.nameSpace = schema.name();
        dblink::TVisM remote(server::Server::open(pg));
        remote.server().clock().setToday([] { return QDate(2026, 12, 1); });
        fill(remote.server().storage(), orders);
        recordSomeEvents(remote.server().storage(), orders);
        RawPostgresExport raw(postgres, schema.name());
        const Measured m = measure(
            remote, [&raw](const QString &file) { raw.exportTo(file); }, orders, rounds, true, out.path());
        print(goals, "PostgreSQL", m, true);
        return goals.finish();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-journal: %s\n", e.what());
        return 1;
    }
}
