// bench-keywalk: a KeyWalk (a) of 10,000 payer codes through the control
// ("$$PLRSP^TIVAN(.P0)" via ServerCall, TVisM, the dispatch table and the
// storage, which reads the walk ahead in batches), against raw SQL doing the
// same work: the same batch queries, of the same sizes, through the database's
// own C API (SQLite's, libpq). A single ordered scan of the codes is printed
// as the floor that no walk of one call per code can reach.
//
//   bench-keywalk [--server URL] [CODES [ROUNDS]]     defaults: 10000 codes, 15 rounds
//
// The embedded side runs on a temporary SQLite file. With a PostgreSQL server
// (--server URL, else PLATIZHKA_TEST_PG_URL, as scripts/test-services sets for
// a throwaway local cluster) the same codes go into a schema of the
// benchmark's own there, dropped at the end, and every side runs there too.
//
// Every side runs once in each round, in an order that turns from round to
// round, after one warm-up round; each round's ratio compares two sides
// measured moments apart, and the medians of those ratios are the figures.
// The control and raw SQL on the embedded file are compared in processor time
// (all their work is this thread's); PostgreSQL against the embedded walk in
// wall-clock time (the server's work is another process's). Every walked list
// must equal the others, item by item, or the benchmark stops.
//
// Goals: the embedded walk at most 1.25 times raw SQL reading the same batches;
// the PostgreSQL walk at most 1.5 times the embedded one.
// Build it optimised (Release): a Debug build measures the compiler's
// unoptimised code, not the design.
#include "BenchKit.h"
#include "RawPostgres.h"
#include "RawSqlite.h"

#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <record/KeyOrder.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Storage.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using storage::Storage;

// Half of the codes are whole numbers, half begin with a zero and sort as
// text, so both classes of the key order are walked.
QString codeOf(int i) { return i % 2 == 0 ? QString::number(10000000 + i) : QStringLiteral("0%1").arg(1000000 + i); }

void fill(storage::Storage &storage, int codes)
{
    storage.transaction([&] {
        for (int i = 0; i < codes; ++i) {
            storage.storeCounterparty(storage::Counterparty{
                storage::CounterpartyKind::Payer, codeOf(i), QStringLiteral("Платник %1").arg(i),
                QStringLiteral("Банк"), QStringLiteral("300465"), QStringLiteral("26001%1").arg(i)});
        }
    });
}

// What the client does: the walk through the control, each code kept.
QStringList walkThrough(dblink::TVisM &control)
{
    dblink::Channel::setOverride(&control);
    QStringList codes;
    dblink::KeyWalkA(record::lines::PLRSP, [&codes](const QString &code) { codes.append(code); });
    dblink::Channel::setOverride(nullptr);
    return codes;
}

// The storage's own batch query: the codes alone; a batch goes on after the
// sort key of its last code, worked out on the workstation as the storage does.
const char batchQuery[] = "SELECT code FROM counterparty WHERE kind = 'PL' AND code_key > %1"
                          " ORDER BY code_key LIMIT %2";
const char scanQuery[] = "SELECT code FROM counterparty WHERE kind = 'PL' ORDER BY code_key";

std::string withPlaceholders(const char *sql, const char *first, const char *second)
{
    return QString::fromLatin1(sql).arg(QLatin1String(first), QLatin1String(second)).toStdString();
}

// Raw SQL on the SQLite file through its C API.
class RawSqliteWalk {
public:
    // Reads in batches of the sizes the storage's walk reads.
    RawSqliteWalk(const QString &file, storage::ReadAhead::BatchSizes sizes)
        : m_sizes(sizes)
        , m_db(file)
        , m_batch(m_db.prepare(withPlaceholders(batchQuery, "?", "?")))
        , m_scan(m_db.prepare(scanQuery))
    {}

    QStringList walkInBatches()
    {
        QStringList codes;
        std::string after;
        for (int size = m_sizes.first;; size = m_sizes.after(size)) {
            sqlite3_bind_text(m_batch, 1, after.data(), int(after.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(m_batch, 2, size);
            const qsizetype before = codes.size();
            bench::RawSqlite::each(m_batch, [&](sqlite3_stmt *row) { codes.append(bench::RawSqlite::text(row, 0)); });
            if (codes.size() - before < size)
                return codes;
            after = record::keyorder::sortKey(codes.constLast());
        }
    }

    QStringList scan()
    {
        QStringList codes;
        bench::RawSqlite::each(m_scan, [&](sqlite3_stmt *row) { codes.append(bench::RawSqlite::text(row, 0)); });
        return codes;
    }

private:
    storage::ReadAhead::BatchSizes m_sizes;
    bench::RawSqlite m_db;
    sqlite3_stmt *m_batch;
    sqlite3_stmt *m_scan;
};

// Raw SQL on the PostgreSQL schema through libpq.
class RawPostgresWalk {
public:
    RawPostgresWalk(const QString &url, const QString &schema, storage::ReadAhead::BatchSizes sizes)
        : m_sizes(sizes)
        , m_db(url, schema, "counterparty")
    {
        m_db.prepare("batch", withPlaceholders(batchQuery, "$1", "$2"));
        m_db.prepare("scan", scanQuery);
    }

    QStringList walkInBatches()
    {
        QStringList codes;
        std::string after;
        for (int size = m_sizes.first;; size = m_sizes.after(size)) {
            const std::string limit = std::to_string(size);
            PGresult *result = m_db.run("batch", {after.c_str(), limit.c_str()});
            const int rows = PQntuples(result);
            for (int row = 0; row < rows; ++row)
                codes.append(QString::fromUtf8(PQgetvalue(result, row, 0), PQgetlength(result, row, 0)));
            PQclear(result);
            if (rows < size)
                return codes;
            after = record::keyorder::sortKey(codes.constLast());
        }
    }

    bench::RawPostgres &db() { return m_db; }

    QStringList scan()
    {
        QStringList codes;
        PGresult *result = m_db.run("scan", {});
        const int rows = PQntuples(result);
        for (int row = 0; row < rows; ++row)
            codes.append(QString::fromUtf8(PQgetvalue(result, row, 0), PQgetlength(result, row, 0)));
        PQclear(result);
        return codes;
    }

private:
    storage::ReadAhead::BatchSizes m_sizes;
    bench::RawPostgres m_db;
};

// One way of walking the codes, and its times in each counted round.
struct Side {
    Side(const QString &name, std::function<QStringList()> walk)
        : name(name)
        , walk(std::move(walk))
    {}

    QString name;
    std::function<QStringList()> walk;
    long serverPid = 0;        // a local database server's process that does this side's queries; 0: none
    std::vector<double> cpuMs; // this thread's, plus the server process's where there is one
    std::vector<double> wallMs;
};

void printSide(const Side &side, int codes)
{
    const double cpu = bench::median(side.cpuMs);
    const double wall = bench::median(side.wallMs);
    std::printf("  %-48s processor %8.2f ms (%5.2f us a code), wall-clock %8.2f ms (%5.2f us a code)\n",
                qPrintable(side.name), cpu, cpu * 1000 / codes, wall, wall * 1000 / codes);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString postgres = bench::takePostgresUrl(args);
    const int codes = args.size() > 0 ? args.at(0).toInt() : 10000;
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 15;
    if (codes <= 0 || rounds <= 0) {
        std::fputs("usage: bench-keywalk [--server postgresql://...] [CODES [ROUNDS]]\n", stderr);
        return 2;
    }
    try {
        QTemporaryDir dir;
        storage::ServerSettings settings;
        settings.url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite"));
        dblink::TVisM embedded(server::Server::open(settings));
        fill(embedded.server().storage(), codes);
        RawSqliteWalk rawSqlite(embedded.server().name(), embedded.server().storage().readAheadSizes());

        std::vector<Side> sides;
        sides.emplace_back(QStringLiteral("SQLite, through the control"), [&] { return walkThrough(embedded); });
        sides.emplace_back(QStringLiteral("SQLite, raw SQL in the same batches"),
                           [&] { return rawSqlite.walkInBatches(); });
        sides.emplace_back(QStringLiteral("SQLite, raw SQL in one scan (floor)"), [&] { return rawSqlite.scan(); });

        std::unique_ptr<bench::ScratchSchema> schema;
        std::unique_ptr<dblink::TVisM> remote;
        std::unique_ptr<RawPostgresWalk> rawPostgres;
        QString serverName;
        if (!postgres.isEmpty()) {
            schema = std::make_unique<bench::ScratchSchema>(postgres, "bench_keywalk");
            storage::ServerSettings pg;
            pg.url = postgres;
            pg.nameSpace = schema->name();
            remote = std::make_unique<dblink::TVisM>(server::Server::open(pg));
            serverName = remote->server().name();
            fill(remote->server().storage(), codes);
            rawPostgres = std::make_unique<RawPostgresWalk>(postgres, schema->name(),
                                                            remote->server().storage().readAheadSizes());
            sides.emplace_back(QStringLiteral("PostgreSQL, through the control"), [&] { return walkThrough(*remote); });
            sides.emplace_back(QStringLiteral("PostgreSQL, raw SQL in the same batches"),
                               [&] { return rawPostgres->walkInBatches(); });
            sides.emplace_back(QStringLiteral("PostgreSQL, raw SQL in one scan (floor)"),
                               [&] { return rawPostgres->scan(); });
            // On a server of this machine, its processes' processor time too: a
            // figure that the load of a shared machine does not inflate.
            const std::vector<long> control = rawPostgres->db().otherBackends("platizhka");
            if (control.size() == 1 && bench::processCpuMs(control.front()) >= 0
                && bench::processCpuMs(rawPostgres->db().backendPid()) >= 0) {
                sides[3].serverPid = control.front();
                sides[4].serverPid = sides[5].serverPid = rawPostgres->db().backendPid();
            }
        }

        const QStringList expected = rawSqlite.scan();
        if (expected.size() != codes)
            throw std::runtime_error("the file does not hold every code");
        for (int round = 0; round <= rounds; ++round) {
            for (std::size_t i = 0; i < sides.size(); ++i) {
                Side &side = sides[(i + std::size_t(round)) % sides.size()];
                QStringList walked;
                const double serverBefore = side.serverPid ? bench::processCpuMs(side.serverPid) : 0;
                bench::Timing t = bench::timed([&] { walked = side.walk(); });
                if (side.serverPid)
                    t.cpuMs += bench::processCpuMs(side.serverPid) - serverBefore;
                if (walked != expected)
                    throw std::runtime_error(qPrintable(side.name + QStringLiteral(": the walked list differs")));
                if (round == 0)
                    continue; // warm-up
                side.cpuMs.push_back(t.cpuMs);
                side.wallMs.push_back(t.wallMs);
            }
        }

        std::printf("KeyWalk (a) of %d payer codes, median of %d interleaved rounds\n", codes, rounds);
        for (const Side &side : sides)
            printSide(side, codes);
        std::printf("  every side walked the same %d codes in the same order\n", codes);
        const auto ratio = [](const Side &a, const Side &b, bool wall) {
            return bench::median(bench::ratios(wall ? a.wallMs : a.cpuMs, wall ? b.wallMs : b.cpuMs));
        };
        std::printf("  embedded walk / one scan (processor): %.2f\n", ratio(sides[0], sides[2], false));
        if (remote) {
            std::printf("  on PostgreSQL: %s\n", qPrintable(serverName));
            std::printf("  PostgreSQL walk / raw PostgreSQL in the same batches (wall-clock): %.2f\n",
                        ratio(sides[3], sides[4], true));
            std::printf("  PostgreSQL walk / one scan on PostgreSQL (wall-clock): %.2f\n",
                        ratio(sides[3], sides[5], true));
            if (sides[3].serverPid) {
                std::printf("  (the PostgreSQL sides' processor time is this thread's and the server process's, read "
                            "from /proc)\n");
                std::printf("  PostgreSQL walk / embedded walk (processor time, client and server): %.2f\n",
                            ratio(sides[3], sides[0], false));
            }
        }

        bench::Goals goals;
        goals.atMost("embedded walk / raw SQL in the same batches (processor time)", ratio(sides[0], sides[1], false),
                     1.25);
        if (remote) {
            goals.atMost("PostgreSQL walk / embedded walk (wall-clock)", ratio(sides[3], sides[0], true), 1.5);
        } else {
            goals.notMeasured("PostgreSQL walk / embedded walk (wall-clock)", 1.5, bench::NoServer);
        }
        return goals.finish();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-keywalk: %s\n", e.what());
        return 1;
    }
}
