#pragma once

#include "VisMDispatch.h"

#include <server/Registers.h>
#include <storage/ServerSettings.h>

#include <memory>

namespace server {
class Server;
}

namespace dblink {

// The control that reaches the server side. It holds one open server (the
// embedded database in this process, or a database server) and the shared
// parameter state P0..P3, Code and ReturnValue, which keep their last values
// between calls.
class TVisM final : public VisMDispatch {
public:
    // Opens the server the settings name; throws std::runtime_error when it cannot.
    explicit TVisM(const storage::ServerSettings &settings);
    // Drives a server that is already open (tools and tests).
    explicit TVisM(std::unique_ptr<server::Server> server);
    ~TVisM() override;

    void setP0(const QVariant &value) override;
    void setP1(const QVariant &value) override;
    void setP2(const QVariant &value) override;
    void setP3(const QVariant &value) override;
    QVariant P0() const override;
    QVariant P1() const;
    QVariant P2() const;
    QVariant P3() const;

    QString Code() const;
    void setCode(const QString &line) override;
    void setExecFlag(qint16 flag) override;
    QVariant ReturnValue() const override;
    QString ErrorName() const override;
    QString MServer() const override;
    void RunCode(const QString &line) override;
    QString callFunction(const QString &line, const QString &p0) override;

    server::Server &server();

private:
    // Runs the line; a line that fails leaves the parameters as they were.
    void execute(const QString &line);
    // Runs the line on the parameters themselves (the caller puts them back
    // if it fails) and gives its value, null for a command line.
    QString runLine(const QString &line);
    // ReturnValue as a text of its own, before P0 changes.
    void settleReturnValue();

    std::unique_ptr<server::Server> m_server;
    server::Registers m_registers;
    QString m_code;
    QString m_returnValue; // a variant only when asked for: most calls read it as text
    // ReturnValue is the text in P0, not kept twice: a walk's line leaves in
    // P0 the key it returns, and the next step goes on from that very text.
    bool m_returnValueInP0 = false;
    QString m_errorName;
};

} // namespace dblink
