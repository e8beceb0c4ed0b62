#pragma once

// What the benchmarks share: their clocks, medians of interleaved rounds, the
// goal lines and their count, the PostgreSQL server they are given, and a
// schema of their own on it. Header only: each benchmark is one program.

#include <storage/PgConnection.h>
#include <storage/StorageFactory.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The calling thread's processor time: on a machine that others share, wall
// time measures their load as much as ours.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The processor time another process of this machine has had (a local
// database server's backend), from /proc/<pid>/schedstat; -1 when it cannot
// be read (a server on another machine).
inline double processCpuMs(long pid)
{
    std::FILE *file = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    if (!file)
        return -1;
    unsigned long long runNs = 0;
    const bool read = std::fscanf(file, "%llu", &runNs) == 1;
    std::fclose(file);
    return read ? double(runNs) / 1e6 : -1;
}

// The time one piece of work took, both ways.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

template<typename Work>
Timing timed(Work &&work)
{
    const double wall = wallMs();
    const double cpu = threadCpuMs();
    work();
    return Timing{wallMs() - wall, threadCpuMs() - cpu};
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double minimum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Per-round ratios of two sides measured in the same rounds: each ratio
// compares two measurements taken moments apart, so a change in the
// machine's load between rounds does not enter it.
inline std::vector<double> ratios(const std::vector<double> &numerators, const std::vector<double> &denominators)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < numerators.size() && i < denominators.size(); ++i)
        result.push_back(denominators[i] > 0 ? numerators[i] / denominators[i] : 0);
    return result;
}

// The goal lines, "<figure>: <measured> (goal <goal>)", and the closing
// "N within goal, M over goal, K not measured".
class Goals {
public:
    // A figure that must not exceed its goal; `unit` follows both numbers.
    void atMost(const char *figure, double measured, double goal, const char *unit = "")
    {
        const bool within = measured <= goal;
        std::printf("%s: %.2f%s (goal <= %.2f%s)%s\n", figure, measured, unit, goal, unit, within ? "" : "  OVER");
        std::fflush(stdout);
        ++(within ? m_within : m_over);
    }

    // A goal this run could not measure (no server to measure it on): it
    // counts neither as met nor as missed.
    void notMeasured(const char *figure, double goal, const char *why, const char *unit = "")
    {
        std::printf("%s: not measured (goal <= %.2f%s): %s\n", figure, goal, unit, why);
        std::fflush(stdout);
        ++m_notMeasured;
    }

    // The closing line; the exit code: 0 when no goal measured was missed.
    int finish() const
    {
        std::printf("%d within goal, %d over goal, %d not measured\n", m_within, m_over, m_notMeasured);
        return m_over == 0 ? 0 : 3;
    }

private:
    int m_within = 0;
    int m_over = 0;
    int m_notMeasured = 0;
};

// Why a benchmark's PostgreSQL goals went unmeasured.
inline const char *const NoServer = "no --server URL and no PLATIZHKA_TEST_PG_URL";

// The PostgreSQL server to measure: "--server URL" taken off the arguments,
// else PLATIZHKA_TEST_PG_URL (scripts/test-services sets it for a throwaway
// local cluster); empty: none.
inline QString takePostgresUrl(QStringList &args)
{
    const int at = int(args.indexOf(QStringLiteral("--server")));
    if (at >= 0 && at + 1 < args.size()) {
        const QString url = args.at(at + 1);
        args.remove(at, 2);
        return url;
    }
    return qEnvironmentVariable("PLATIZHKA_TEST_PG_URL");
}

// A schema of the benchmark's own on the server, dropped when this goes,
// whatever happened meanwhile.
class ScratchSchema {
public:
    ScratchSchema(const QString &url, const char *benchmark)
        : m_url(url)
        , m_name(QStringLiteral("%1_%2").arg(QLatin1String(benchmark)).arg(QCoreApplication::applicationPid()))
    {}
    ~ScratchSchema()
    {
        try {
            storage::PgConnection admin(storage::StorageFactory::postgresAddress(m_url), 30);
            admin.execute("DROP SCHEMA IF EXISTS " + admin.quoteIdentifier(m_name) + " CASCADE");
        } catch (const std::exception &e) {
            std::fprintf(stderr, "could not drop the benchmark's schema %s: %s\n", qPrintable(m_name), e.what());
        }
    }
    ScratchSchema(const ScratchSchema &) = delete;
    ScratchSchema &operator=(const ScratchSchema &) = delete;

    const QString &name() const { return m_name; }

private:
    QString m_url;
    QString m_name;
};

} // namespace bench
