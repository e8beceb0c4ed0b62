#pragma once

// A fresh embedded database per test, reached through the control exactly as
// the client reaches it: ServerCall and KeyWalk on a TVisM installed as the
// channel's control.

#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/ServerLines.h>
#include <dblink/TVisM.h>
#include <server/Server.h>
#include <server/Storage.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ServerFixture {
public:
    ServerFixture()
    {
        QVERIFY2(m_dir.isValid(), "no temporary folder");
        settings.url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("test.sqlite"));
        control = std::make_unique<dblink::TVisM>(server::Server::open(settings));
        dblink::Channel::setOverride(control.get());
    }
    ~ServerFixture() { dblink::Channel::setOverride(nullptr); }
    ServerFixture(const ServerFixture &) = delete;
    ServerFixture &operator=(const ServerFixture &) = delete;

    server::Server &server() { return control->server(); }
    server::Storage &storage() { return server().storage(); }
    QString folder() const { return m_dir.path(); }

    static QString call(const QString &line, const QString &p0 = QStringLiteral(""))
    {
        return dblink::ServerCall(line, p0);
    }

    static QStringList walkA(const QString &line)
    {
        QStringList results;
        dblink::KeyWalkA(line, [&](const QString &r) { results << r; });
        return results;
    }
    static QStringList walkB(const QString &line, const QString &start)
    {
        QStringList results;
        dblink::KeyWalkB(line, start, [&](const QString &r) { results << r; });
        return results;
    }
    static QStringList walkC(const QString &line, const QString &start)
    {
        QStringList results;
        dblink::KeyWalkC(line, start, [&](const QString &r) { results << r; });
        return results;
    }
    static QStringList walkD(const QString &line)
    {
        QStringList results;
        dblink::KeyWalkD(line, [&](const QString &r) { results << r; });
        return results;
    }

    // Stores an order through the save line, as the order window does.
    static void saveOrder(const QString &key, const QString &payer, const QString &payee, const QString &purpose)
    {
        dblink::ServerCall(dblink::lines::DOR, key, payer, payee, purpose);
    }

private:
    QTemporaryDir m_dir; // first in, last out: the database closes before its folder goes

public:
    server::ServerSettings settings;
    std::unique_ptr<dblink::TVisM> control;
};
