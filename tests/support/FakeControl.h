#pragma once

#include <dblink/VisMDispatch.h>

#include <QHash>
#include <QQueue>
#include <QStringList>

#include <functional>

// A recording fake of the database control. Every property access is logged,
// in order, as one text: "P0:=<text>", "P1:=...", "Code:=<line>", "ExecFlag:=1",
// "ReturnValue?", "P0?", "ErrorName?", "MServer?", "RunCode:=<line>".
//
// What a line returns is scripted: queued results for a line come first, then
// the responder (if any), then the empty text. A scripted result may make the
// line fail (see fail()).
class FakeControl : public dblink::VisMDispatch {
public:
    struct Call {
        QString line;
        QString p0, p1, p2, p3;
    };
    using Responder = std::function<QString(const Call &call)>;

    FakeControl();
    ~FakeControl() override;

    // Makes this fake the channel's control until it is destroyed.
    void install();

    // Queues results for a line, returned one per run in this order.
    void queue(const QString &line, const QStringList &results);
    // Answers every run of a line that has nothing queued.
    void respond(const QString &line, Responder responder);
    // The next run of the line fails with this error text.
    void failNext(const QString &line, const QString &error);
    // When on, a function line leaves its result in P0 (as the code-list routines do).
    void setResultIntoP0(const QString &line, bool on = true);

    QString errorNameAfterRun; // what ErrorName reads after a successful run
    QString serverName = QStringLiteral("fake-server");

    QStringList log;   // every access, in order
    QList<Call> calls; // every run, with the parameters it saw
    QStringList linesRun() const;
    int count(const QString &line) const;
    void clearLog();

    // VisMDispatch
    void setP0(const QVariant &value) override;
    void setP1(const QVariant &value) override;
    void setP2(const QVariant &value) override;
    void setP3(const QVariant &value) override;
    QVariant P0() const override;
    void setCode(const QString &line) override;
    void setExecFlag(qint16 flag) override;
    QVariant ReturnValue() const override;
    QString ErrorName() const override;
    QString MServer() const override;
    void RunCode(const QString &line) override;

private:
    void run(const QString &line);

    QString m_p[4];
    QString m_code;
    QString m_returnValue;
    QString m_errorName;
    QHash<QString, QQueue<QString>> m_queued;
    QHash<QString, Responder> m_responders;
    QHash<QString, QString> m_failures;
    QHash<QString, bool> m_resultIntoP0;
    mutable QStringList *m_mutableLog;
};
