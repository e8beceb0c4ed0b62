#pragma once

#include <QString>
#include <QVariant>

namespace dblink {

// The database control's dispatch interface: the members the client uses, and
// nothing else. TVisM is the real control; tests put a recording fake in its place.
//
// Writing 1 to ExecFlag runs the line held in Code synchronously; after it, P0
// holds the server's value of P0 (the routines take their parameters by
// reference). A line that fails throws std::runtime_error (UTF-8 text) and
// leaves its reason in ErrorName; ErrorName is empty after a line that succeeded.
class VisMDispatch {
public:
    virtual ~VisMDispatch() = default;

    virtual void setP0(const QVariant &value) = 0;
    virtual void setP1(const QVariant &value) = 0;
    virtual void setP2(const QVariant &value) = 0;
    virtual void setP3(const QVariant &value) = 0;
    virtual QVariant P0() const = 0;

    virtual void setCode(const QString &line) = 0;
    virtual void setExecFlag(qint16 flag) = 0;
    virtual QVariant ReturnValue() const = 0;
    virtual QString ErrorName() const = 0;
    virtual QString MServer() const = 0;

    // Runs the given line at once (used only at start-up).
    virtual void RunCode(const QString &line) = 0;

    // Runs a function line on the parameters as they stand and gives back
    // its value as text (the empty text for none).
    QString runFunction(const QString &line)
    {
        setCode(line);
        setExecFlag(1);
        const QString result = ReturnValue().toString();
        return result.isNull() ? QStringLiteral("") : result;
    }

    // One call of a function line: P0 set to the text, then runFunction(). A
    // control may do the same without passing the texts through variants,
    // which a walk of many thousand calls feels.
    virtual QString callFunction(const QString &line, const QString &p0)
    {
        setP0(p0.isNull() ? QStringLiteral("") : p0);
        return runFunction(line);
    }
};

} // namespace dblink
