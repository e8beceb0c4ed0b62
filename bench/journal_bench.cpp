// bench-journal: a year of 10,000 orders in the orders journal.
//
//   listed     the journal window created on the year and shown: the year list,
//              every order read through the journal line (one call an order,
//              the server reading ahead in batches), the table model built;
//   keystroke  one character typed into (or erased from) the search box: the
//              rows filtered again and the total of the shown sums; the slowest
//              keystroke of typing a word and erasing it;
//   export     what `platizhka-db export --format 1c` does: the orders read
//              through the journal line, checked, written as the bank exchange
//              file through a temporary file;
//   save       one order saved through the save line (its own transaction),
//              with the history row the save records, against the same order
//              stored without one (as a backup's load stores it);
// each against a raw SQL read of the same rows (the four columns of the year's
// orders in number order, one prepared query). Goals: listed at most 300 ms,
// a keystroke at most 30 ms, the export at most twice the raw read. Beside
// them, not a goal: the orders read through the journal line alone, the
// export's first step, against the same raw read. A third of the orders have
// been printed and a third exported (some changed after), so that the journal's
// state column has every state to show. Goal: a save with its history row at
// most 1.2 times one without.
//
//   bench-journal [--server URL] [ORDERS [ROUNDS]]      defaults: 10000 orders, 9 rounds
//
// On the embedded database by default; with --server URL (or
// PLATIZHKA_TEST_PG_URL) on that PostgreSQL server, in a schema of its own,
// dropped at the end. The rounds interleave the four measurements and each
// figure is the median. Embedded, the times are the processor time of the
// thread (all the work is in it, and a busy machine does not inflate it); on a
// server they are wall-clock, since the server's work is another process's.
// Build it optimised (Release).
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <exchange/Export.h>
#include <journal/JournalFilter.h>
#include <journal/TFormJournal.h>
#include <orders/JournalOrders.h>
#include <server/Server.h>
#include <storage/Dialect.h>
#include <storage/PgConnection.h>
#include <storage/PgDialect.h>
#include <storage/SqliteConnection.h>
#include <storage/Storage.h>
#include <storage/StorageFactory.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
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

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The same rows straight from the database: one prepared query, every column read.
class RawRead {
public:
    explicit RawRead(const storage::ServerSettings &settings)
    {
        std::unique_ptr<storage::Dialect> dialect;
        if (storage::StorageFactory::isPostgresUrl(settings.url)) {
            m_connection =
                std::make_unique<storage::PgConnection>(storage::StorageFactory::postgresAddress(settings.url), 30);
            dialect = std::make_unique<storage::PgDialect>();
        } else {
            m_connection = std::make_unique<storage::SqliteConnection>(
                storage::StorageFactory::sqliteFilePath(settings.url, settings.nameSpace), 30000);
            dialect = std::make_unique<storage::SqliteDialect>();
        }
        dialect->enterNamespace(*m_connection, settings.nameSpace);
        m_query = m_connection->prepare(
            dialect->sql("SELECT number, payer_part, payee_part, purpose_part FROM payment_order WHERE year = ?"
                         " ORDER BY number_key"));
    }

    int read()
    {
        storage::StatementUse q(*m_query);
        q->bind(1, Year);
        int rows = 0;
        qsizetype characters = 0;
        while (q->next()) {
            for (int column = 0; column < 4; ++column)
                characters += q->text(column).size();
            ++rows;
        }
        return characters > 0 ? rows : 0;
    }

private:
    std::unique_ptr<storage::SqlConnection> m_connection;
    std::unique_ptr<storage::SqlStatement> m_query;
};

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

struct Figure {
    const char *name;
    double measured;
    double goal;
    const char *unit;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString postgres = qEnvironmentVariable("PLATIZHKA_TEST_PG_URL");
    if (args.size() >= 2 && args.first() == QLatin1String("--server")) {
        postgres = args.at(1);
        args = args.mid(2);
    }
    const int orders = args.size() > 0 ? args.at(0).toInt() : 10000;
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 9;
    if (orders <= 0 || rounds <= 0) {
        std::fputs("usage: bench-journal [--server postgresql://...] [ORDERS [ROUNDS]]\n", stderr);
        return 2;
    }

    QTemporaryDir dir;
    storage::ServerSettings settings;
    const bool onServer = !postgres.isEmpty();
    if (onServer) {
        settings.url = postgres;
        settings.nameSpace = QStringLiteral("bench_journal_%1").arg(QCoreApplication::applicationPid());
    } else {
        settings.url = QStringLiteral("sqlite:") + dir.path();
    }
    struct DropSchema {
        const storage::ServerSettings &settings;
        bool on;
        ~DropSchema()
        {
            if (!on)
                return;
            try {
                storage::PgConnection admin(storage::StorageFactory::postgresAddress(settings.url), 30);
                admin.execute("DROP SCHEMA IF EXISTS " + admin.quoteIdentifier(settings.nameSpace) + " CASCADE");
            } catch (const std::exception &e) {
                std::fprintf(stderr, "bench-journal: %s\n", e.what());
            }
        }
    } drop{settings, onServer};

    try {
        dblink::TVisM control(server::Server::open(settings));
        control.server().clock().setToday([] { return QDate(2026, 12, 1); });
        fill(control.server().storage(), orders);
        recordSomeEvents(control.server().storage(), orders);
        dblink::Channel::setOverride(&control);
        RawRead raw(settings);
        double (*const clock)() = onServer ? wallMs : threadCpuMs;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("1c_to_kl.txt"));
        const QString word = QStringLiteral("оплата за");

        std::vector<double> rawTimes, listedTimes, keystrokeTimes, exportTimes, readTimes, savedTimes, storedTimes;
        storage::Storage &storage = control.server().storage();
        // Saves are timed on the wall clock everywhere: the commit's wait for
        // the disk or the server is a save's cost.
        const auto timeSaves = [&](bool withHistory) {
            constexpr int saves = 50;
            auto order = storage.order(Year, QStringLiteral("1"));
            if (!order)
                throw std::runtime_error("no order to save");
            const double at = wallMs();
            for (int i = 0; i < saves; ++i) {
                order->purposePart = QStringLiteral("Оплата %1::").arg(i);
                withHistory ? storage.storeOrder(*order) : storage.restoreOrder(*order);
            }
            return (wallMs() - at) / saves;
        };
        for (int round = 0; round <= rounds; ++round) { // round 0 warms up
            double start = clock();
            if (raw.read() != orders)
                throw std::runtime_error("the raw read did not see every order");
            const double rawMs = clock() - start;

            start = clock();
            auto form = std::make_unique<TFormJournal>();
            form->show();
            QCoreApplication::processEvents();
            const double listedMs = clock() - start;
            if (form->shown().rowCount() != orders)
                throw std::runtime_error("the journal did not list every order");

            // Typing a word, then erasing it: the slowest keystroke.
            double slowest = 0;
            QString typed;
            const auto keystroke = [&](const QString &text) {
                const double at = clock();
                form->Edit1->setText(text);
                QCoreApplication::processEvents();
                slowest = std::max(slowest, clock() - at);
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
            start = clock();
            if (orders::readJournal(Year).size() != orders)
                throw std::runtime_error("the journal line did not give every order");
            const double readMs = clock() - start;

            start = clock();
            const auto prepared =
                exchange::prepare(orders::ordersOf(orders::readJournal(Year)), exchange::Format::BankExchange);
            if (!prepared.refused.isEmpty())
                throw std::runtime_error("an order was refused");
            exchange::saveFile(file, prepared.bytes);
            const double exportMs = clock() - start;

            // Interleaved, so that both see the same machine.
            const bool historyFirst = round % 2 == 0;
            const double firstSave = timeSaves(historyFirst);
            const double secondSave = timeSaves(!historyFirst);
            const double savedMs = historyFirst ? firstSave : secondSave;
            const double storedMs = historyFirst ? secondSave : firstSave;

            if (round == 0)
                continue;
            rawTimes.push_back(rawMs);
            listedTimes.push_back(listedMs);
            keystrokeTimes.push_back(slowest);
            exportTimes.push_back(exportMs);
            readTimes.push_back(readMs);
            savedTimes.push_back(savedMs);
            storedTimes.push_back(storedMs);
        }
        dblink::Channel::setOverride(nullptr);

        const double rawMs = median(rawTimes);
        std::printf("bench-journal: %d orders of %s on %s, median of %d rounds, %s\n", orders, qPrintable(Year),
                    onServer ? "a PostgreSQL server" : "the embedded database", rounds,
                    onServer ? "wall-clock time" : "processor time of the thread");
        std::printf("raw SQL read of the same rows: %.1f ms\n", rawMs);
        const Figure figures[] = {
            {"journal listed", median(listedTimes), 300, "ms"},
            {"search keystroke", median(keystrokeTimes), 30, "ms"},
            {"export to the bank file / raw read", median(exportTimes) / rawMs, 2, "x"},
            {"a save with its history row / without", median(savedTimes) / median(storedTimes), 1.2, "x"},
        };
        int within = 0;
        for (const Figure &f : figures) {
            const bool ok = f.measured <= f.goal;
            within += ok ? 1 : 0;
            if (f.unit[0] == 'x')
                std::printf("%s: %.2f (goal %.1f)\n", f.name, f.measured, f.goal);
            else
                std::printf("%s: %.1f %s (goal %.0f %s)\n", f.name, f.measured, f.unit, f.goal, f.unit);
        }
        std::printf("export to the bank file, for the ratio: %.1f ms\n", median(exportTimes));
        std::printf("a save, with its history row / without: %.2f / %.2f ms (wall-clock)\n", median(savedTimes),
                    median(storedTimes));
        std::printf("of which reading the orders through the journal line (not a goal): %.1f ms, %.2f x the raw read\n",
                    median(readTimes), median(readTimes) / rawMs);
        std::printf("%d within goal, %d over goal\n", within, int(std::size(figures)) - within);
        return 0;
    } catch (const std::exception &e) {
        dblink::Channel::setOverride(nullptr);
        std::fprintf(stderr, "bench-journal: %s\n", e.what());
        return 1;
    }
}
