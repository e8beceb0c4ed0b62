#include "ServerCall.h"

#include "Channel.h"
#include "Fields.h"
#include "VisMDispatch.h"
#include <record/ServerLines.h>

#include <record/Fields.h>
#include <record/KeyOrder.h>

#include <QCoreApplication>

#include <stdexcept>
#include <utility>

namespace dblink {

namespace {

QVariant parameter(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

QString runLine(VisMDispatch &control, const QString &line)
{
    if (record::lines::isFunctionLine(line))
        return control.runFunction(line);
    control.setCode(line);
    control.setExecFlag(1);
    return QString();
}

// Whether field 2 as TakeField counts fields (a run of separators is one,
// leading ones skipped) is empty; asked on every pass, so the field is not copied.
bool endsPrefixedWalk(const QString &result)
{
    return takeFieldView(2, result, QStringView(&record::separator, 1)).isEmpty();
}

// The key a prefixed walk goes on from: field 2 of P0, read the way the server
// reads it (every field in its place).
QStringView prefixedKey(const QString &text) { return record::fieldView(2, text); }

// What the user calls the list a line walks; %1 is field 1 of the walk's start
// (the code or the year the list belongs to).
QString listName(const QString &line, const QString &start)
{
    const char *name = nullptr;
    if (line == record::lines::PLRSP)
        name = "коди платників";
    else if (line == record::lines::ODRSP)
        name = "коди одержувачів";
    else if (line == record::lines::PLWSPK)
        name = "рахунки платника з кодом %1";
    else if (line == record::lines::ODWSPK)
        name = "рахунки одержувача з кодом %1";
    else if (line == record::lines::DOWR)
        name = "роки доручень";
    else if (line == record::lines::BUDY)
        name = "роки бюджетних рахунків";
    else if (line == record::lines::DOWN)
        name = "номери доручень за %1 рік";
    else if (line == record::lines::DOWJ)
        name = "доручення за %1 рік";
    else if (line == record::lines::PRNSUM)
        name = "суми доручень за %1 рік";
    else if (line == record::lines::DOWSZPR || line == record::lines::DOWEND || line == record::lines::DOWPUP
             || line == record::lines::DOWDOWN)
        name = "історія призначень платежу за %1 рік";
    if (!name)
        return line;
    const QString text = QCoreApplication::translate("dblink", name);
    return text.contains(QLatin1String("%1")) ? text.arg(record::field(1, start)) : text;
}

// Every list comes back in the server's key order, each reply after the one
// before it. A reply that does not move past the key it was asked to go on
// from (a damaged record, e.g. one with ':' inside a key, or a key stored out
// of its order by another writer) would be fed back and come back again for
// ever: the walk stops there with an error instead.
[[noreturn]] Q_NEVER_INLINE void stopWalk(const QString &line, const QString &start, QStringView previousKey,
                                          const QString &reply)
{
    throw std::runtime_error(QCoreApplication::translate("dblink",
                                                         "Список «%1» не прочитано до кінця: після «%2» сервер "
                                                         "відповів «%3», і список не йде далі. Запис у базі даних "
                                                         "пошкоджено (можливо, «:» усередині поля); читання списку "
                                                         "зупинено.")
                                 .arg(listName(line, start), previousKey.toString(), quotedReply(reply))
                                 .toStdString());
}

void requireProgress(const QString &line, const QString &start, QStringView previousKey, QStringView key,
                     const QString &reply)
{
    if (!record::keyorder::less(previousKey, key))
        stopWalk(line, start, previousKey, reply);
}

} // namespace

QString quotedReply(const QString &reply)
{
    if (reply.size() <= QuotedReplyLength)
        return reply;
    // A character past U+FFFF is not cut in two.
    const qsizetype kept =
        reply.at(QuotedReplyLength - 1).isHighSurrogate() ? QuotedReplyLength - 1 : QuotedReplyLength;
    return reply.left(kept) + u'…';
}

QString ServerCall(const QString &line, const QString &p0)
{
    VisMDispatch &control = Channel::control();
    if (record::lines::isFunctionLine(line))
        return control.callFunction(line, p0);
    control.setP0(parameter(p0));
    return runLine(control, line);
}

void ServerCall(const QString &line, const QString &p0, const QString &p1, const QString &p2, const QString &p3)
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
        QString result = ServerCall(line, key);
        if (result.isEmpty())
            return;
        requireProgress(line, QString(), key, result, result);
        use(result);
        key = std::move(result);
    }
}

void KeyWalkB(const QString &line, const QString &start, const WalkAction &use)
{
    QString p0 = start;
    for (;;) {
        QString result = ServerCall(line, p0);
        if (endsPrefixedWalk(result))
            return;
        requireProgress(line, start, prefixedKey(p0), prefixedKey(result), result);
        use(result);
        p0 = std::move(result);
    }
}

void KeyWalkC(const QString &line, const QString &start, const WalkAction &action)
{
    // The first reply may stand before the start's key (a page up starts
    // eleven entries back); every later one goes on after the one before it.
    QString p0 = start;
    for (bool first = true;; first = false) {
        const QString result = ServerCall(line, p0);
        if (!first && !endsPrefixedWalk(result))
            requireProgress(line, start, prefixedKey(p0), prefixedKey(result), result);
        action(result);
        if (endsPrefixedWalk(result))
            return;
        p0 = result;
    }
}

void KeyWalkD(const QString &line, const WalkAction &use)
{
    VisMDispatch &control = Channel::control();
    control.setP0(QStringLiteral(""));
    QString previous = QStringLiteral("");
    for (;;) {
        const QString result = runLine(control, line);
        if (result.isEmpty())
            return;
        requireProgress(line, QString(), previous, result, result);
        use(result);
        previous = result;
    }
}

} // namespace dblink
