/*
 * Plays back scripted answers to database lines and records what was asked. Both ways of
 * executing, setExecFlag(1) on the line stored by setCode and RunCode with its own line, end in
 * run(), which records the line with the four parameters and then picks a failure, a queued
 * result, a responder's answer or the empty text, in that order. Scripts are keyed by the exact
 * line text, so one must be set before its line runs.
 */
#include "FakeControl.h"

#include <dblink/Channel.h>

#include <stdexcept>

// The const getters log their reads too, so they append through this pointer to the object's own
// log.
FakeControl::FakeControl()
    : m_mutableLog(&log)
{}

FakeControl::~FakeControl() { dblink::Channel::setOverride(nullptr); }

void FakeControl::install() { dblink::Channel::setOverride(this); }

void FakeControl::queue(const QString &line, const QStringList &results)
{
    for (const QString &r : results)
        m_queued[line].enqueue(r);
}

void FakeControl::respond(const QString &line, Responder responder) { m_responders[line] = std::move(responder); }
void FakeControl::failNext(const QString &line, const QString &error) { m_failures[line] = error; }
void FakeControl::setResultIntoP0(const QString &line, bool on) { m_resultIntoP0[line] = on; }

QStringList FakeControl::linesRun() const
{
    QStringList result;
    for (const Call &c : calls)
        result << c.line;
    return result;
}

int FakeControl::count(const QString &line) const
{
    int n = 0;
    for (const Call &c : calls)
        n += c.line == line ? 1 : 0;
    return n;
}

void FakeControl::clearLog()
{
    log.clear();
    calls.clear();
}

void FakeControl::setP0(const QVariant &value)
{
    m_p[0] = value.toString();
    log << QStringLiteral("P0:=") + m_p[0];
}
void FakeControl::setP1(const QVariant &value)
{
    m_p[1] = value.toString();
    log << QStringLiteral("P1:=") + m_p[1];
}
void FakeControl::setP2(const QVariant &value)
{
    m_p[2] = value.toString();
    log << QStringLiteral("P2:=") + m_p[2];
}
void FakeControl::setP3(const QVariant &value)
{
    m_p[3] = value.toString();
    log << QStringLiteral("P3:=") + m_p[3];
}

QVariant FakeControl::P0() const
{
    m_mutableLog->append(QStringLiteral("P0?"));
    return m_p[0];
}

void FakeControl::setCode(const QString &line)
{
    m_code = line;
    log << QStringLiteral("Code:=") + line;
}

void FakeControl::setExecFlag(qint16 flag)
{
    log << QStringLiteral("ExecFlag:=") + QString::number(flag);
    if (flag == 1)
        run(m_code);
}

QVariant FakeControl::ReturnValue() const
{
    m_mutableLog->append(QStringLiteral("ReturnValue?"));
    return m_returnValue;
}

QString FakeControl::ErrorName() const
{
    m_mutableLog->append(QStringLiteral("ErrorName?"));
    return m_errorName;
}

QString FakeControl::MServer() const
{
    m_mutableLog->append(QStringLiteral("MServer?"));
    return serverName;
}

void FakeControl::RunCode(const QString &line)
{
    log << QStringLiteral("RunCode:=") + line;
    run(line);
}

void FakeControl::run(const QString &line)
{
    // Recorded before the failure check, so count() and linesRun() include runs that throw.
    calls.append(Call{line, m_p[0], m_p[1], m_p[2], m_p[3]});
    if (m_failures.contains(line)) {
        // take() makes the failure apply once. P0, ReturnValue and the queued results stay
        // untouched, so a retry still gets the first queued result.
        m_errorName = m_failures.take(line);
        throw std::runtime_error(m_errorName.toStdString());
    }
    QString result;
    if (!m_queued.value(line).isEmpty())
        result = m_queued[line].dequeue();
    else if (m_responders.contains(line))
        result = m_responders[line](calls.last());
    else
        result = QStringLiteral("");
    m_errorName = errorNameAfterRun;
    // By now a line without the $$ prefix has also used up its queued result or called its
    // responder; ReturnValue and P0 keep their older values.
    if (!line.startsWith(QLatin1String("$$")))
        return; // a command line gives no value
    m_returnValue = result;
    if (m_resultIntoP0.value(line))
        m_p[0] = result;
}
