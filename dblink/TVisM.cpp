#include "TVisM.h"

#include <record/ServerLines.h>
#include <server/Server.h>

#include <stdexcept>
#include <utility>

namespace dblink {

namespace {
// A parameter always carries text; an empty parameter is the empty text, never a null.
QString asText(const QVariant &value)
{
    QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Whether two texts are one and the same (the same characters in the same
// place): setting one to the other would change nothing.
bool oneText(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size() && a.isNull() == b.isNull();
}
} // namespace

TVisM::TVisM(const storage::ServerSettings &settings)
    : TVisM(server::Server::open(settings))
{}

TVisM::TVisM(std::unique_ptr<server::Server> server)
    : m_server(std::move(server))
{
    if (!m_server)
        throw std::logic_error("TVisM needs a server");
}

TVisM::~TVisM() = default;

void TVisM::setP0(const QVariant &value)
{
    settleReturnValue();
    m_registers.P0 = asText(value);
}
void TVisM::setP1(const QVariant &value) { m_registers.P1 = asText(value); }
void TVisM::setP2(const QVariant &value) { m_registers.P2 = asText(value); }
void TVisM::setP3(const QVariant &value) { m_registers.P3 = asText(value); }
QVariant TVisM::P0() const { return m_registers.P0; }
QVariant TVisM::P1() const { return m_registers.P1; }
QVariant TVisM::P2() const { return m_registers.P2; }
QVariant TVisM::P3() const { return m_registers.P3; }

QString TVisM::Code() const { return m_code; }
void TVisM::setCode(const QString &line) { m_code = line; }

void TVisM::setExecFlag(qint16 flag)
{
    if (flag == 1)
        execute(m_code);
}

QVariant TVisM::ReturnValue() const { return QVariant(m_returnValueInP0 ? m_registers.P0 : m_returnValue); }
QString TVisM::ErrorName() const { return m_errorName; }
QString TVisM::MServer() const { return m_server->name(); }

void TVisM::RunCode(const QString &line) { execute(line); }

// Inline: a walk's every step comes through here.
Q_ALWAYS_INLINE QString TVisM::runLine(const QString &line)
{
    try {
        QString result = m_server->run(line, m_registers);
        m_errorName.clear();
        return result;
    } catch (const std::exception &error) {
        m_errorName = QString::fromUtf8(error.what());
        throw;
    }
}

void TVisM::settleReturnValue()
{
    if (!m_returnValueInP0)
        return;
    m_returnValue = m_registers.P0;
    m_returnValueInP0 = false;
}

QString TVisM::callFunction(const QString &line, const QString &p0)
{
    // A walk runs one line again and again, and hands back as P0 the very
    // text that the line before left there: neither needs setting, and a
    // ReturnValue kept in P0 stays there while a function line runs (it
    // gives a new value, or fails and leaves P0 at that text).
    if (!oneText(m_code, line))
        m_code = line;
    const bool holdsP0 = !p0.isNull() && oneText(m_registers.P0, p0);
    if (!holdsP0 || !record::lines::isFunctionLine(line))
        settleReturnValue();
    if (!holdsP0)
        m_registers.P0 = p0.isNull() ? QStringLiteral("") : p0;
    // The routine works on the parameters themselves; if the line fails, P0
    // is set again from the caller's text and the others are put back.
    QString p1 = m_registers.P1;
    QString p2 = m_registers.P2;
    QString p3 = m_registers.P3;
    QString result;
    try {
        result = runLine(line);
    } catch (...) {
        m_registers =
            server::Registers{p0.isNull() ? QStringLiteral("") : p0, std::move(p1), std::move(p2), std::move(p3)};
        throw;
    }
    if (result.isNull()) // a command line: ReturnValue stays
        return m_returnValue.isNull() ? QStringLiteral("") : m_returnValue;
    m_returnValueInP0 = oneText(result, m_registers.P0);
    if (m_returnValueInP0)
        m_returnValue = QString();
    else
        m_returnValue = result;
    return result;
}

server::Server &TVisM::server() { return *m_server; }

void TVisM::execute(const QString &line)
{
    // A line that fails part-way leaves the parameters as the caller set
    // them; a command line (no value) leaves ReturnValue as it was.
    settleReturnValue();
    server::Registers before = m_registers;
    QString result;
    try {
        result = runLine(line);
    } catch (...) {
        m_registers = std::move(before);
        throw;
    }
    if (!result.isNull())
        m_returnValue = std::move(result);
}

} // namespace dblink
