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
    // if it fails); its value, if it has one, becomes ReturnValue.
    void runLine(const QString &line);

    std::unique_ptr<server::Server> m_server;
    server::Registers m_registers;
    QString m_code;
    QString m_returnValue; // a variant only when asked for: most calls read it as text
    QString m_errorName;
};

} // namespace dblink
