// bench-keywalk: a KeyWalk (a) of 10,000 payer codes through the control
// ("$$PLRSP^TIVAN(.P0)" via ServerCall, TVisM, the dispatch table and the
// storage) against the same walk as raw SQLite point queries through the C API
// on the same file. Prints both times and their ratio; the goal is a ratio of
// at most 1.5.
//
// With a PostgreSQL server (--server URL, else PLATIZHKA_TEST_PG_URL), the same
// walk through the control on that server, against the walk through the control
// on the embedded file, in wall-clock time (the server's work and the round trips
// are not the walking thread's processor time). Goal: at most 2. The codes go
// into a schema of the benchmark's own, dropped at the end.
//
//   bench-keywalk [--server URL] [CODES [ROUNDS]]     defaults: 10000 codes, 15 rounds
//
// Each side runs ROUNDS times after one warm-up round, and its median is taken.
// Build it optimised (RelWithDebInfo or Release): a Debug build measures the
// compiler's unoptimised code, not the design.
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/ServerLines.h>
#include <dblink/TVisM.h>
#include <server/PgConnection.h>
#include <server/Server.h>
#include <server/Storage.h>
#include <server/StorageFactory.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Half of the codes are whole numbers, half begin with a zero and sort as
// text, so both classes of the key order are walked.
QString codeOf(int i)
{
    return i % 2 == 0 ? QString::number(10000000 + i) : QStringLiteral("0%1").arg(1000000 + i);
}

void fill(server::Storage &storage, int codes)
{
    storage.transaction([&] {
        for (int i = 0; i < codes; ++i) {
            storage.storeCounterparty(server::Counterparty{server::CounterpartyKind::Payer, codeOf(i),
                                                           QStringLiteral("Платник %1").arg(i), QStringLiteral("Банк"),
                                                           QStringLiteral("300465"), QStringLiteral("26001%1").arg(i)});
        }
    });
}

int walkThroughControl()
{
    int count = 0;
    dblink::KeyWalkA(dblink::lines::PLRSP, [&](const QString &) { ++count; });
    return count;
}

class RawWalk {
public:
    explicit RawWalk(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark file");
        const char sql[] = "SELECT code_key FROM counterparty WHERE kind = 'PL' AND code_key > ?"
                           " ORDER BY code_key LIMIT 1";
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~RawWalk()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    RawWalk(const RawWalk &) = delete;
    RawWalk &operator=(const RawWalk &) = delete;

    int walk()
    {
        int count = 0;
        std::string key;
        for (;;) {
            sqlite3_bind_text(m_statement, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(m_statement) != SQLITE_ROW) {
                sqlite3_reset(m_statement);
                return count;
            }
            key.assign(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, 0)),
                       std::size_t(sqlite3_column_bytes(m_statement, 0)));
            sqlite3_reset(m_statement);
            ++count;
        }
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// The calling thread's processor time: on a machine that others share, wall
// time would measure their load as much as ours.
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

template<typename Walk>
double medianMs(int rounds, int expected, Walk &&walk, double (*clock)() = threadCpuMs)
{
    if (walk() != expected) // warm-up, and a check that both walks see every code
        throw std::runtime_error("a walk did not see every code");
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const double start = clock();
        const int count = walk();
        times.push_back(clock() - start);
        if (count != expected)
            throw std::runtime_error("a walk did not see every code");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

// The same codes in a schema of their own on the server, walked through the
// control there; the schema is dropped whatever happens.
double postgresWalkMs(const QString &url, int codes, int rounds, QString *serverName)
{
    server::ServerSettings settings;
    settings.url = url;
    settings.nameSpace = QStringLiteral("bench_keywalk_%1").arg(QCoreApplication::applicationPid());
    struct DropSchema {
        const server::ServerSettings &settings;
        ~DropSchema()
        {
            try {
                server::PgConnection admin(server::StorageFactory::postgresAddress(settings.url), 30);
                admin.execute("DROP SCHEMA IF EXISTS " + admin.quoteIdentifier(settings.nameSpace) + " CASCADE");
            } catch (const std::exception &e) {
                std::fprintf(stderr, "bench-keywalk: %s\n", e.what());
            }
        }
    } drop{settings};
    dblink::TVisM control(server::Server::open(settings));
    *serverName = control.server().name();
    fill(control.server().storage(), codes);
    dblink::Channel::setOverride(&control);
    const double ms = medianMs(rounds, codes, walkThroughControl, wallMs);
    dblink::Channel::setOverride(nullptr);
    return ms;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString postgres = qEnvironmentVariable("PLATIZHKA_TEST_PG_URL");
    if (args.size() >= 2 && args.first() == QLatin1String("--server")) {
        postgres = args.at(1);
        args = args.mid(2);
    }
    const int codes = args.size() > 0 ? args.at(0).toInt() : 10000;
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 15;
    if (codes <= 0 || rounds <= 0) {
        std::fputs("usage: bench-keywalk [--server postgresql://...] [CODES [ROUNDS]]\n", stderr);
        return 2;
    }
    try {
        QTemporaryDir dir;
        server::ServerSettings settings;
        settings.url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite"));
        dblink::TVisM control(server::Server::open(settings));
        fill(control.server().storage(), codes);
        dblink::Channel::setOverride(&control);
        RawWalk raw(control.server().name());

        const double controlMs = medianMs(rounds, codes, walkThroughControl);
        const double rawMs = medianMs(rounds, codes, [&] { return raw.walk(); });
        const double controlWallMs = postgres.isEmpty() ? 0 : medianMs(rounds, codes, walkThroughControl, wallMs);
        dblink::Channel::setOverride(nullptr);

        std::printf("KeyWalk (a) of %d payer codes, median processor time of %d rounds\n", codes, rounds);
        std::printf("  through the control:     %9.2f ms  (%.2f us a code)\n", controlMs, controlMs * 1000 / codes);
        std::printf("  raw SQLite point queries: %8.2f ms  (%.2f us a code)\n", rawMs, rawMs * 1000 / codes);
        std::printf("  ratio: %.2f (goal: at most 1.50)\n", controlMs / rawMs);
        std::fflush(stdout);

        if (postgres.isEmpty()) {
            std::printf("No PostgreSQL server given (--server URL or PLATIZHKA_TEST_PG_URL): its walk is not measured.\n");
        } else {
            QString serverName;
            const double postgresMs = postgresWalkMs(postgres, codes, rounds, &serverName);
            std::printf("KeyWalk (a) of %d payer codes through the control, median wall-clock time of %d rounds\n",
                        codes, rounds);
            std::printf("  on the embedded SQLite file: %8.2f ms  (%.2f us a code)\n", controlWallMs,
                        controlWallMs * 1000 / codes);
            std::printf("  on PostgreSQL (%s): %8.2f ms  (%.2f us a code)\n",
                        serverName.toUtf8().constData(), postgresMs, postgresMs * 1000 / codes);
            std::printf("  ratio: %.2f (goal: at most 2.00)\n", postgresMs / controlWallMs);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-keywalk: %s\n", e.what());
        return 1;
    }
    return 0;
}
