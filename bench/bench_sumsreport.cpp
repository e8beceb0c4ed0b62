// bench-sumsreport: the transfer sums report (FILE.TXT) of a year of 10,000 and
// of 100,000 orders, as the sums window writes it (its "Друк в текстовий файл"
// handler: the PRNSUM walk through the control, one call per order, into the
// report writer), against a raw export of the same rows through the database's
// own C API (SQLite's, libpq): one ordered query of the year's numbers and
// payer parts, each sum taken out of its payer part, the same lines written
// the same way (a temporary file, synced, renamed over FILE.TXT). The two
// files must be identical, byte for byte, in every round.
//
//   bench-sumsreport [--server URL] [--rounds N] [ORDERS ...]   defaults: 10000 100000, 7 rounds
//
// The embedded side runs on a temporary SQLite file. With a PostgreSQL server
// (--server URL, else PLATIZHKA_TEST_PG_URL, as scripts/test-services sets for
// a throwaway local cluster) the same orders go into a schema of the
// benchmark's own, dropped at the end, and both sides run there too.
//
// The reports are written in /dev/shm where there is one, so that neither side
// waits for a disk. The two sides run in turn, in an order that turns from
// round to round, after one warm-up round; each round's ratio compares them
// moments apart and the median of those ratios is the figure: in processor
// time on the embedded file (all the work is this thread's), in wall-clock
// time on PostgreSQL (the server's work is another process's).
//
// Goals: the report at most 2 times the raw export on SQLite, at most 3 times
// on PostgreSQL, at each size. Build it optimised (Release).
#include "BenchKit.h"
#include "RawPostgres.h"
#include "RawSqlite.h"

#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <record/Windows1251.h>
#include <reports/TFormPrnSum.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <toolkit/Fonts.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString Year = QStringLiteral("2026");

// A year of orders as an office has them, with some of an earlier year
// beside them, so the report's query has to choose its year.
void fill(storage::Storage &storage, int orders)
{
    storage.transaction([&] {
        const auto store = [&storage](const QString &year, int n) {
            const QString payer = QStringLiteral("%1").arg(10000000 + n % 5000, 8, 10, QLatin1Char('0'));
            storage.storeOrder(storage::PaymentOrder{
                year, QString::number(n),
                QStringLiteral("05.03.2026:ТОВ «Платник %1»:%2:АТ Ощадбанк:300465:UA%3:%4.%5")
                    .arg(n % 5000)
                    .arg(payer)
                    .arg(n, 27, 10, QLatin1Char('0'))
                    .arg(100 + n % 90000)
                    .arg(n % 100, 2, 10, QLatin1Char('0')),
                QStringLiteral("ТОВ «Одержувач»:40000001:%1:АТ «Універсал Банк»:322001:UA02:сума словами").arg(payer),
                QStringLiteral("Оплата за рахунком № %1:згідно з договором:").arg(n)});
        };
        for (int n = 1; n <= orders; ++n)
            store(Year, n);
        for (int n = 1; n <= orders / 10; ++n)
            store(QStringLiteral("2025"), n);
    });
}

const char exportQuery[] = "SELECT number, payer_part FROM payment_order WHERE year = %1 ORDER BY number_key";

std::string withPlaceholder(const char *placeholder)
{
    return QString::fromLatin1(exportQuery).arg(QLatin1String(placeholder)).toStdString();
}

// The raw export's file: the report's lines from the rows' bytes, written as
// the report writer writes its file (a temporary file, synced, renamed).
class RawReport {
public:
    explicit RawReport(const QString &fileName)
        : m_fileName(fileName.toStdString())
    {
        m_bytes.reserve(1 << 20);
        appendText(u"N_          |   Сума");
    }

    // One row: the number and the payer part as the database gives them (UTF-8).
    void add(const char *number, std::size_t numberBytes, const char *payerPart, std::size_t payerBytes)
    {
        // The sum is the payer part's seventh field; a field may be empty.
        const char *field = payerPart;
        const char *end = payerPart + payerBytes;
        for (int separators = 0; separators < 6 && field < end; ++field) {
            if (*field == ':')
                ++separators;
        }
        const char *fieldEnd = field;
        while (fieldEnd < end && *fieldEnd != ':')
            ++fieldEnd;
        appendUtf8(number, numberBytes);
        m_bytes.append("          | ");
        if (field < end)
            appendUtf8(field, std::size_t(fieldEnd - field));
        m_bytes.append("\r\n");
    }

    void write()
    {
        const std::string temporary = m_fileName + ".new";
        std::FILE *file = std::fopen(temporary.c_str(), "wb");
        if (!file || std::fwrite(m_bytes.data(), 1, m_bytes.size(), file) != m_bytes.size() || std::fflush(file) != 0
            || fdatasync(fileno(file)) != 0 || std::fclose(file) != 0
            || std::rename(temporary.c_str(), m_fileName.c_str()) != 0)
            throw std::runtime_error("the raw export could not write its file");
    }

private:
    // Windows-1251, as the report writer encodes; plain ASCII as it is.
    void appendUtf8(const char *bytes, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                m_bytes.append(record::toWindows1251(QString::fromUtf8(bytes, qsizetype(size))).toStdString());
                return;
            }
        }
        m_bytes.append(bytes, size);
    }
    void appendText(QStringView text)
    {
        m_bytes.append(record::toWindows1251(text).toStdString());
        m_bytes.append("\r\n");
    }

    std::string m_fileName;
    std::string m_bytes;
};

class RawSqliteReport {
public:
    explicit RawSqliteReport(const QString &file)
        : m_db(file)
        , m_query(m_db.prepare(withPlaceholder("?")))
    {}

    void exportTo(const QString &fileName)
    {
        RawReport report(fileName);
        bench::RawSqlite::each(m_query, Year.toUtf8(), [&report](sqlite3_stmt *row) {
            const std::string_view first = bench::RawSqlite::column(row, 0);
            const std::string_view second = bench::RawSqlite::column(row, 1);
            report.add(first.data(), first.size(), second.data(), second.size());
        });
        report.write();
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
        RawReport report(fileName);
        const QByteArray year = Year.toUtf8();
        PGresult *result = m_db.run("export", {year.constData()});
        const int rows = PQntuples(result);
        for (int row = 0; row < rows; ++row) {
            report.add(PQgetvalue(result, row, 0), std::size_t(PQgetlength(result, row, 0)), PQgetvalue(result, row, 1),
                       std::size_t(PQgetlength(result, row, 1)));
        }
        PQclear(result);
        report.write();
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

struct Measured {
    std::vector<double> reportMs;
    std::vector<double> rawMs;
    qint64 bytes = 0;
};

// Both sides, in turn, for the rounds; the files compared every round.
Measured measure(dblink::TVisM &control, const std::function<void(const QString &)> &rawExport, int rounds,
                 bool wallClock, const QString &folder)
{
    dblink::Channel::setOverride(&control);
    TFormPrnSum window;
    window.Edit1->setText(Year);
    const QString reportFile = QDir(folder).filePath(QStringLiteral("FILE.TXT"));
    const QString rawFile = QDir(folder).filePath(QStringLiteral("RAW.TXT"));
    Measured measured;
    for (int round = 0; round <= rounds; ++round) {
        bench::Timing report;
        bench::Timing raw;
        const auto runReport = [&] { report = bench::timed([&] { window.Button1Click(); }); };
        const auto runRaw = [&] { raw = bench::timed([&] { rawExport(rawFile); }); };
        if (round % 2) {
            runReport();
            runRaw();
        } else {
            runRaw();
            runReport();
        }
        const QByteArray written = contents(reportFile);
        if (written != contents(rawFile))
            throw std::runtime_error("the report and the raw export differ");
        measured.bytes = written.size();
        if (round == 0)
            continue; // warm-up
        measured.reportMs.push_back(wallClock ? report.wallMs : report.cpuMs);
        measured.rawMs.push_back(wallClock ? raw.wallMs : raw.cpuMs);
    }
    dblink::Channel::setOverride(nullptr);
    return measured;
}

void print(bench::Goals &goals, const char *backend, int orders, const Measured &m, bool wallClock, double goal)
{
    const char *clock = wallClock ? "wall-clock" : "processor time";
    std::printf("  %s, %d orders (%lld bytes, identical): report median %.1f ms (min %.1f), raw export median %.1f ms "
                "(min %.1f), %s\n",
                backend, orders, static_cast<long long>(m.bytes), bench::median(m.reportMs), bench::minimum(m.reportMs),
                bench::median(m.rawMs), bench::minimum(m.rawMs), clock);
    const QByteArray figure = QStringLiteral("sums report / raw export, %1, %2 orders (%3)")
                                  .arg(QLatin1String(backend))
                                  .arg(orders)
                                  .arg(QLatin1String(clock))
                                  .toUtf8();
    goals.atMost(figure.constData(), bench::median(bench::ratios(m.reportMs, m.rawMs)), goal);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    toolkit::installFontSubstitutions();
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString postgres = bench::takePostgresUrl(args);
    int rounds = 7;
    const int roundsAt = int(args.indexOf(QStringLiteral("--rounds")));
    if (roundsAt >= 0 && roundsAt + 1 < args.size()) {
        rounds = args.at(roundsAt + 1).toInt();
        args.remove(roundsAt, 2);
    }
    std::vector<int> sizes;
    for (const QString &arg : args)
        sizes.push_back(arg.toInt());
    if (sizes.empty())
        sizes = {10000, 100000};
    if (rounds <= 0 || std::find_if(sizes.begin(), sizes.end(), [](int n) { return n <= 0; }) != sizes.end()) {
        std::fputs("usage: bench-sumsreport [--server postgresql://...] [--rounds N] [ORDERS ...]\n", stderr);
        return 2;
    }
    try {
        const QString shm = QStringLiteral("/dev/shm");
        QTemporaryDir out(QDir(shm).exists() ? shm + QStringLiteral("/bench-sumsreport-XXXXXX") : QString());
        QTemporaryDir data;
        if (!out.isValid() || !data.isValid())
            throw std::runtime_error("no temporary folder");
        QDir::setCurrent(out.path()); // the window writes FILE.TXT into the current directory
        std::printf("sums report (FILE.TXT) against a raw export of the same rows, median of %d interleaved rounds; "
                    "files in %s\n",
                    rounds, qPrintable(out.path()));
        bench::Goals goals;
        for (const int orders : sizes) {
            storage::ServerSettings settings;
            settings.url = QStringLiteral("sqlite:") + data.filePath(QStringLiteral("orders-%1.sqlite").arg(orders));
            dblink::TVisM embedded(server::Server::open(settings));
            fill(embedded.server().storage(), orders);
            RawSqliteReport raw(embedded.server().name());
            const Measured m = measure(
                embedded, [&raw](const QString &file) { raw.exportTo(file); }, rounds, false, out.path());
            print(goals, "SQLite", orders, m, false, 2.0);

            if (postgres.isEmpty()) {
                const QByteArray figure =
                    QStringLiteral("sums report / raw export, PostgreSQL, %1 orders (wall-clock)").arg(orders).toUtf8();
                goals.notMeasured(figure.constData(), 3.0, bench::NoServer);
                continue;
            }
            bench::ScratchSchema schema(postgres, "bench_sumsreport");
            storage::ServerSettings pg;
            pg.url = postgres;
            pg.nameSpace = schema.name();
            dblink::TVisM remote(server::Server::open(pg));
            fill(remote.server().storage(), orders);
            RawPostgresExport rawPg(postgres, schema.name());
            const Measured p = measure(
                remote, [&rawPg](const QString &file) { rawPg.exportTo(file); }, rounds, true, out.path());
            print(goals, "PostgreSQL", orders, p, true, 3.0);
        }
        return goals.finish();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-sumsreport: %s\n", e.what());
        return 1;
    }
}
