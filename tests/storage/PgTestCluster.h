#pragma once

// A PostgreSQL cluster of a test's own, on a free loopback port, that the test
// may stop and start at will without disturbing the shared test server. Built
// with the binaries scripts/test-services found (PLATIZHKA_TEST_PG_BIN); run
// as the postgres user when the tests run as root (the server refuses root).
//
// Logins: "platizhka" is trusted; "clerk" (password kClerkPassword) must give
// its password over TCP (scram-sha-256), for the refused-login tests.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

inline const QString kClerkPassword = QStringLiteral("Secret-1");

class PgTestCluster {
public:
    PgTestCluster() = default;
    ~PgTestCluster() { stop(); }
    PgTestCluster(const PgTestCluster &) = delete;
    PgTestCluster &operator=(const PgTestCluster &) = delete;

    static QString binaries() { return qEnvironmentVariable("PLATIZHKA_TEST_PG_BIN"); }

    // Creates and starts the cluster with the database "faults"; the error
    // text when it cannot.
    QString create()
    {
        if (binaries().isEmpty())
            return QStringLiteral("PLATIZHKA_TEST_PG_BIN is not set (scripts/test-services sets it)");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        if (geteuid() == 0) {
            const passwd *postgres = getpwnam("postgres");
            if (!postgres
                || chown(QFile::encodeName(m_dir.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0)
                return QStringLiteral("cannot hand the cluster's folder to the postgres user");
        }
        m_port = freePort();
        QString output;
        if (!pg(QStringLiteral("initdb"),
                {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("platizhka"),
                 QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                 QStringLiteral("--locale=C.UTF-8")},
                &output))
            return QStringLiteral("initdb failed: ") + output;
        QFile hba(dataDir() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write pg_hba.conf");
        hba.write("local all all trust\n"
                  "host all clerk 127.0.0.1/32 scram-sha-256\n"
                  "host all all 127.0.0.1/32 trust\n");
        hba.close();
        if (!start(&output))
            return QStringLiteral("the cluster did not start: ") + output;
        if (!pg(QStringLiteral("psql"),
                {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(m_port),
                 QStringLiteral("-U"), QStringLiteral("platizhka"), QStringLiteral("-d"), QStringLiteral("postgres"),
                 QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                 QStringLiteral("CREATE DATABASE faults"), QStringLiteral("-c"),
                 QStringLiteral("CREATE ROLE clerk LOGIN PASSWORD '%1'").arg(kClerkPassword), QStringLiteral("-c"),
                 QStringLiteral("GRANT ALL ON DATABASE faults TO clerk")},
                &output))
            return QStringLiteral("cannot create the database: ") + output;
        return QString();
    }

    bool start(QString *output = nullptr)
    {
        QString ignored;
        return pg(QStringLiteral("pg_ctl"),
                  {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                   QStringLiteral("-w"), QStringLiteral("-o"),
                   QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off")
                       .arg(m_port)
                       .arg(m_dir.path()),
                   QStringLiteral("start")},
                  output ? output : &ignored);
    }

    void stop()
    {
        if (m_port == 0)
            return;
        thaw(); // a frozen server would never hear the stop
        QString ignored;
        pg(QStringLiteral("pg_ctl"),
           {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
            QStringLiteral("stop")},
           &ignored);
    }

    // Freezes the server as a hung machine would be: the postmaster first (so
    // that it starts no process meanwhile), then every process it started,
    // with SIGSTOP. Connections stay open and nothing answers.
    void freeze()
    {
        const pid_t postmaster = postmasterPid();
        if (postmaster <= 0)
            return;
        kill(postmaster, SIGSTOP);
        for (const pid_t child : childrenOf(postmaster))
            kill(child, SIGSTOP);
    }

    // Lets every process of the server go on (SIGCONT); harmless when none is stopped.
    void thaw()
    {
        const pid_t postmaster = postmasterPid();
        if (postmaster <= 0)
            return;
        for (const pid_t child : childrenOf(postmaster))
            kill(child, SIGCONT);
        kill(postmaster, SIGCONT);
    }

    int port() const { return m_port; }
    QString url(const QString &userInfo = QStringLiteral("platizhka")) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/faults").arg(userInfo).arg(m_port);
    }
    // The name every message gives the server.
    QString serverName() const { return QStringLiteral("127.0.0.1:%1/faults").arg(m_port); }

    // A loopback port that nothing listens on at the moment.
    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(fd);
        return port;
    }

private:
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    // The running postmaster's process, from the first line of postmaster.pid; 0 when none.
    pid_t postmasterPid() const
    {
        QFile file(dataDir() + QStringLiteral("/postmaster.pid"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return pid_t(file.readLine().trimmed().toLong());
    }

    static QList<pid_t> childrenOf(pid_t parent)
    {
        QList<pid_t> children;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool isPid = false;
            const pid_t pid = pid_t(entry.toLong(&isPid));
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!isPid || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold blanks and ')'.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toLong() == parent)
                children << pid;
        }
        return children;
    }

    bool pg(const QString &program, const QStringList &arguments, QString *output) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_dir.path());
        const QString path = binaries() + u'/' + program;
        if (geteuid() == 0)
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path}
                              + arguments);
        else
            process.start(path, arguments);
        const bool finished = process.waitForFinished(60000);
        *output = QString::fromLocal8Bit(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
};
