/*
 * Runs ServerCall and the four key walks against FakeControl, which answers from queued replies or
 * a responder and records the property traffic in log and the calls in calls. A test sets up the
 * replies for a line, runs the call or walk, then compares what the callback received with what
 * was sent. Walks A and D end on an empty reply, B on a reply with nothing after the key, and C on
 * a page with an empty entry. A reply that does not move forward ends a walk with an exception
 * instead.
 */
#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <record/ServerLines.h>

#include <support/FakeControl.h>

#include <QTest>

using namespace dblink;

// How the channel drives the control: which properties are written, in which
// order, which are read, and how many times each walk runs its line.
class TestServerCall : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void functionLine();
    void commandLine();
    void fourParameterLine();
    void trailingBlankKept();
    void failingLineStopsTheWalk();

    void walkA_data();
    void walkA();
    void walkB();
    void walkBEndsAtOnce();
    void walkC();
    void walkD();
    void walkStopsWhenAReplyDoesNotMovePast_data();
    void walkStopsWhenAReplyDoesNotMovePast();

private:
    // Owned here but never passed to ServerCall: install() is what puts it in place, so it must
    // run before any call.
    std::unique_ptr<FakeControl> fake;
};

// QtTest calls this before every test function and every data row, so no replies or log entries
// carry over.
void TestServerCall::init()
{
    fake = std::make_unique<FakeControl>();
    fake->install();
}

void TestServerCall::cleanup() { fake.reset(); }

void TestServerCall::functionLine()
{
    fake->queue(record::lines::DS, {u"Одна гривня 00 копійок"_qs});
    QCOMPARE(ServerCall(record::lines::DS, u"1"_qs), u"Одна гривня 00 копійок"_qs);
    // Comparing the whole list fixes the order too: the parameter and Code are set before
    // ExecFlag, and the result is read only after it.
    QCOMPARE(fake->log, (QStringList{u"P0:=1"_qs, u"Code:=$$DS^PRG(.P0)"_qs, u"ExecFlag:=1"_qs, u"ReturnValue?"_qs}));
}

void TestServerCall::commandLine()
{
    // A line starting with "D" gives no value: the result is null, not merely empty, and the log
    // ends without a ReturnValue read.
    QVERIFY(ServerCall(record::lines::USR, u"a:b:c:d:e:f:g"_qs).isNull());
    QCOMPARE(fake->log, (QStringList{u"P0:=a:b:c:d:e:f:g"_qs, u"Code:=D USR^TIVAN(.P0)"_qs, u"ExecFlag:=1"_qs}));
}

void TestServerCall::fourParameterLine()
{
    ServerCall(record::lines::DOR, u"2026:1"_qs, u"payer"_qs, u"payee"_qs, u"::"_qs);
    QCOMPARE(fake->log, (QStringList{u"P0:=2026:1"_qs, u"P1:=payer"_qs, u"P2:=payee"_qs, u"P3:=::"_qs,
                                     u"Code:=D DOR^TIVAN(.P0,.P1,.P2,.P3)"_qs, u"ExecFlag:=1"_qs}));
}

void TestServerCall::trailingBlankKept()
{
    fake->queue(record::lines::PLR, {u"1 "_qs});
    const QString result = ServerCall(record::lines::PLR, u"a:b:c:d:e"_qs);
    QCOMPARE(result, u"1 "_qs);
    QVERIFY(result != u"1"_qs);
}

void TestServerCall::failingLineStopsTheWalk()
{
    // The first pass sends an empty P0 and gets A; the second sends A and throws. The exception
    // must leave KeyWalkA without a retry, while the callback has already handled A.
    fake->respond(record::lines::ODRSP, [](const FakeControl::Call &call) -> QString {
        if (!call.p0.isEmpty())
            throw std::runtime_error("lost");
        return u"A"_qs;
    });
    QStringList used;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, KeyWalkA(record::lines::ODRSP, [&](const QString &r) { used << r; }));
    QCOMPARE(used, QStringList{u"A"_qs});
    QCOMPARE(fake->count(record::lines::ODRSP), 2);
}

void TestServerCall::walkA_data()
{
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("used");
    // The empty reply only ends the walk and is not handed to the callback.
    QTest::newRow("nothing stored: one call") << QStringList{QString()} << QStringList{};
    QTest::newRow("three codes") << QStringList{u"1"_qs, u"2"_qs, u"K"_qs, QString()}
                                 << QStringList{u"1"_qs, u"2"_qs, u"K"_qs};
}

void TestServerCall::walkA()
{
    QFETCH(QStringList, results);
    QFETCH(QStringList, used);
    fake->queue(record::lines::ODRSP, results);
    QStringList got;
    KeyWalkA(record::lines::ODRSP, [&](const QString &r) { got << r; });
    QCOMPARE(got, used);
    // The closing empty reply costs a call as well: three codes take four calls.
    QCOMPARE(fake->count(record::lines::ODRSP), results.size());
    // every pass sends the previous result
    QStringList sent;
    for (const auto &call : fake->calls)
        sent << call.p0;
    QStringList expectedSent{QString()};
    expectedSent += used;
    QCOMPARE(sent, expectedSent);
}

void TestServerCall::walkB()
{
    // "K:" has no second field, so the fourth reply ends the walk and only three accounts reach
    // the callback.
    fake->queue(record::lines::PLWSPK, {u"K:2600"_qs, u"K:2601"_qs, u"K:2602"_qs, u"K:"_qs});
    QStringList accounts;
    KeyWalkB(record::lines::PLWSPK, u"K:"_qs, [&](const QString &r) { accounts << TakeField(2, r, u":"_qs); });
    QCOMPARE(accounts, (QStringList{u"2600"_qs, u"2601"_qs, u"2602"_qs}));
    QStringList sent;
    for (const auto &call : fake->calls)
        sent << call.p0;
    // The whole previous reply goes back, key included, not just the account taken from it.
    QCOMPARE(sent, (QStringList{u"K:"_qs, u"K:2600"_qs, u"K:2601"_qs, u"K:2602"_qs}));
}

void TestServerCall::walkBEndsAtOnce()
{
    fake->queue(record::lines::DOWN, {u"2026:"_qs});
    int used = 0;
    KeyWalkB(record::lines::DOWN, u"2026:"_qs, [&](const QString &) { ++used; });
    QCOMPARE(used, 0);
    QCOMPARE(fake->count(record::lines::DOWN), 1);
}

void TestServerCall::walkC()
{
    // Unlike walk B, walk C hands its closing reply to the callback too, so a callback must cope
    // with a page whose fields are empty.
    fake->queue(record::lines::DOWSZPR, {u"2026#1:1:a:b:c"_qs, u"2026#1::::"_qs});
    QStringList seen;
    KeyWalkC(record::lines::DOWSZPR, u"2026:"_qs, [&](const QString &r) { seen << r; });
    QCOMPARE(seen, (QStringList{u"2026#1:1:a:b:c"_qs, u"2026#1::::"_qs}));
    QCOMPARE(fake->calls.at(1).p0, u"2026#1:1:a:b:c"_qs);
}

void TestServerCall::walkD()
{
    fake->queue(record::lines::PLRSP, {u"A"_qs, u"B"_qs, QString()});
    // Makes the fake leave its reply in P0, as a routine taking .P0 by reference can. Walk D
    // depends on this, since it does not write the next key itself.
    fake->setResultIntoP0(record::lines::PLRSP);
    QStringList codes;
    KeyWalkD(record::lines::PLRSP, [&](const QString &r) { codes << r; });
    QCOMPARE(codes, (QStringList{u"A"_qs, u"B"_qs}));
    // P0 is written once; later passes set only Code and ExecFlag.
    QCOMPARE(fake->log.filter(QStringLiteral("P0:=")), QStringList{u"P0:="_qs});
    QCOMPARE(fake->log.first(), u"P0:="_qs);
    QCOMPARE(fake->log.mid(1, 3), (QStringList{u"Code:=$$PLRSP^TIVAN(.P0)"_qs, u"ExecFlag:=1"_qs, u"ReturnValue?"_qs}));
    // One P0 write, then Code, ExecFlag and ReturnValue for each of three passes (A, B and the
    // empty reply): 10 entries.
    QCOMPARE(fake->log.size(), 1 + 3 * 3);
    // the routine saw the code it had returned before
    QCOMPARE(fake->calls.at(1).p0, u"A"_qs);
    QCOMPARE(fake->calls.at(2).p0, u"B"_qs);
}

void TestServerCall::walkStopsWhenAReplyDoesNotMovePast_data()
{
    QTest::addColumn<QChar>("variant");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("replies");
    // Callback calls before the walk ends. In rows that name a list it is also the index of the
    // reply that stopped the walk.
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("list"); // named by the error; empty: the walk ends without one

    QTest::newRow("a: the same code again") << QChar(u'a') << record::lines::PLRSP << QString()
                                            << QStringList{u"A"_qs, u"A"_qs} << 1 << u"коди платників"_qs;
    // 2024 differs from 2025 but sorts before it, so a check for equal replies alone would not
    // stop this walk.
    QTest::newRow("a: a year back") << QChar(u'a') << record::lines::DOWR << QString()
                                    << QStringList{u"2025"_qs, u"2024"_qs} << 1 << u"роки доручень"_qs;
    // 10 follows 9 by value although it sorts lower as text, and "01", with its leading zero, is
    // not taken as a number and comes after them.
    QTest::newRow("a: whole numbers first, then other keys")
        << QChar(u'a') << record::lines::ODRSP << QString() << QStringList{u"9"_qs, u"10"_qs, u"01"_qs, QString()} << 3
        << QString();
    QTest::newRow("b: an account holding ':' comes back")
        << QChar(u'b') << record::lines::PLWSPK << u"7:"_qs << QStringList{u"7:12:34"_qs, u"7:12:34"_qs} << 1
        << u"рахунки платника з кодом 7"_qs;
    // The start counts as the previous key, so a first reply equal to it stops the walk before the
    // callback runs.
    QTest::newRow("b: the start's own key") << QChar(u'b') << record::lines::DOWN << u"2026:5"_qs
                                            << QStringList{u"2026:5"_qs} << 0 << u"номери доручень за 2026 рік"_qs;
    // Entries 9 and 10 both lie below the start 20 and are still accepted, because they rise from
    // one to the next. The third use is the closing empty page.
    QTest::newRow("c: a page may start before its key")
        << QChar(u'c') << record::lines::DOWPUP << u"2026:20"_qs
        << QStringList{u"2026#1:9:a:b:c"_qs, u"2026#2:10:a:b:c"_qs, u"2026#2::::"_qs} << 3 << QString();
    // The page mark goes from #1 to #2 but entry 5 repeats, and a new page alone does not count as
    // moving on.
    QTest::newRow("c: an entry again") << QChar(u'c') << record::lines::DOWSZPR << u"2026:"_qs
                                       << QStringList{u"2026#1:5:a:b:c"_qs, u"2026#2:5:a:b:c"_qs} << 1
                                       << u"історія призначень платежу за 2026 рік"_qs;
    QTest::newRow("d: the same code again") << QChar(u'd') << record::lines::PLRSP << QString()
                                            << QStringList{u"A"_qs, u"B"_qs, u"B"_qs} << 2 << u"коди платників"_qs;
}

// A damaged record (a ':' inside a key, a key stored out of its order) makes
// the server answer what it answered before: the walk must stop and say which
// list, not feed the reply back for ever.
void TestServerCall::walkStopsWhenAReplyDoesNotMovePast()
{
    QFETCH(QChar, variant);
    QFETCH(QString, line);
    QFETCH(QString, start);
    QFETCH(QStringList, replies);
    QFETCH(int, used);
    QFETCH(QString, list);
    fake->queue(line, replies);
    // Only walk D needs the reply left in P0; the others write P0 themselves on each pass.
    fake->setResultIntoP0(line, variant == u'd');
    int got = 0;
    const WalkAction use = [&](const QString &) { ++got; };
    QString error;
    try {
        switch (variant.unicode()) {
        case u'a': KeyWalkA(line, use); break;
        case u'b': KeyWalkB(line, start, use); break;
        case u'c': KeyWalkC(line, start, use); break;
        default: KeyWalkD(line, use); break;
        }
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(got, used);
    if (list.isEmpty()) {
        QCOMPARE(error, QString());
    } else {
        // A walk that ended without an exception leaves error empty and fails here too.
        QVERIFY2(error.startsWith(u"Список «"_qs + list + u"»"_qs), qPrintable(error));
        // and it quotes the reply that stopped it
        QVERIFY2(error.contains(u"«"_qs + replies.at(used) + u"»"_qs), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestServerCall)
#include "tst_servercall.moc"
