#include "ServerCall.h"

#include "Channel.h"
#include "Fields.h"
#include "ServerLines.h"
#include "VisMDispatch.h"

namespace dblink {

namespace {

QVariant parameter(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

QString runLine(VisMDispatch &control, const QString &line)
{
    control.setCode(line);
    control.setExecFlag(1);
    if (!lines::isFunctionLine(line))
        return QString();
    const QString result = control.ReturnValue().toString();
    return result.isNull() ? QStringLiteral("") : result;
}

bool endsPrefixedWalk(const QString &result)
{
    return TakeField(2, result, QString(FieldSeparator)).isEmpty();
}

} // namespace

QString ServerCall(const QString &line, const QString &p0)
{
    VisMDispatch &control = Channel::control();
    control.setP0(parameter(p0));
    return runLine(control, line);
}

void ServerCall(const QString &line, const QString &p0, const QString &p1, const QString &p2,
                const QString &p3)
{
    VisMDispatch &control = Channel::control();
    control.setP0(parameter(p0));
    control.setP1(parameter(p1));
    control.setP2(parameter(p2));
    control.setP3(parameter(p3));
    runLine(control, line);
}

void KeyWalkA(const QString &line, const WalkAction &use)
{
    QString key = QStringLiteral("");
    for (;;) {
        const QString result = ServerCall(line, key);
        if (result.isEmpty())
            return;
        use(result);
        key = result;
    }
}

void KeyWalkB(const QString &line, const QString &start, const WalkAction &use)
{
    QString key = start;
    for (;;) {
        const QString result = ServerCall(line, key);
        if (endsPrefixedWalk(result))
            return;
        use(result);
        key = result;
    }
}

void KeyWalkC(const QString &line, const QString &start, const WalkAction &action)
{
    QString key = start;
    for (;;) {
        const QString result = ServerCall(line, key);
        action(result);
        if (endsPrefixedWalk(result))
            return;
        key = result;
    }
}

void KeyWalkD(const QString &line, const WalkAction &use)
{
    VisMDispatch &control = Channel::control();
    control.setP0(QStringLiteral(""));
    for (;;) {
        const QString result = runLine(control, line);
        if (result.isEmpty())
            return;
        use(result);
    }
}

} // namespace dblink
