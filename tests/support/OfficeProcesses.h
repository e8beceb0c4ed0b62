#pragma once

// Finding and stopping the offices a test started. Each test gives its office
// a profile folder of its own; that folder's path (the marker) is on the
// office's command line, so the test's offices are told from everybody else's.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

#include <csignal>
#include <utility>

namespace officetest {

// Processes whose command line names the marker.
inline QList<qint64> processesWith(const QString &marker)
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == QCoreApplication::applicationPid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(cmdline.readAll()).contains(marker))
            pids << pid;
    }
    return pids;
}

inline void signalAll(const QList<qint64> &pids, int signal)
{
    for (qint64 pid : pids)
        ::kill(pid_t(pid), signal);
}

// Stops every office started on the marker's profile (one stopped by the test
// is woken first so that it can die); true when one was left.
inline bool stopOffices(const QString &marker)
{
    const QList<qint64> left = processesWith(marker);
    signalAll(left, SIGCONT);
    signalAll(left, SIGKILL);
    for (int i = 0; i < 200 && !processesWith(marker).isEmpty(); ++i)
        QThread::msleep(100);
    return !left.isEmpty();
}

// Stops the marker's offices when it goes out of scope: a test that ends by
// an exception still stops its office.
class OfficeReaper {
public:
    explicit OfficeReaper(QString marker)
        : m_marker(std::move(marker))
    {}
    ~OfficeReaper() { stop(); }
    OfficeReaper(const OfficeReaper &) = delete;
    OfficeReaper &operator=(const OfficeReaper &) = delete;

    // True when an office had to be stopped.
    bool stop() const { return stopOffices(m_marker); }

private:
    QString m_marker;
};

} // namespace officetest
