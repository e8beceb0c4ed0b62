// Texts on each backend come back exactly as they were stored, or are refused
// with a message naming the field: never stored as something else (cut at a
// NUL, a half of a surrogate pair turned into '?', a leading byte-order mark
// dropped), so that keys never collapse into one and an office moves between
// the backends unchanged. Keys have one length limit on both.
#include "../server/ServerFixture.h"

#include <admin/Backup.h>
#include <storage/StoredText.h>

#include <QBuffer>

using namespace record::lines;

namespace {

const QChar bom(0xFEFF);
const QChar nul(0);
const QChar high(0xD800);
const QChar low(0xDC00);

QByteArray dumpOf(storage::Storage &storage)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    admin::Backup::dump(storage, out);
    return out.data();
}

// Runs a line with P0, or with P0..P3 for the four-parameter line.
void run(const QString &line, const QStringList &parameters)
{
    if (parameters.size() == 4)
        dblink::ServerCall(line, parameters.at(0), parameters.at(1), parameters.at(2), parameters.at(3));
    else
        ServerFixture::call(line, parameters.value(0));
}

// A little office that every refused write must leave as it is.
void fillOffice()
{
    ServerFixture::call(PLR, u"123:Платник:Банк:300465:2600"_qs);
    ServerFixture::saveOrder(u"2026:1"_qs, u"p"_qs, u"q"_qs, u"r::"_qs);
    ServerFixture::call(USR, u"Школа::::::"_qs);
}

QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

class TestStoredText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void aLeadingByteOrderMarkIsKept();
    void aWriteOfWhatCannotBeKeptIsRefused_data();
    void aWriteOfWhatCannotBeKeptIsRefused();
    void aKeyHoldingNulFindsNoOtherRecord_data();
    void aKeyHoldingNulFindsNoOtherRecord();
    void keysUpToTheLimitAreKeptWhole();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

// "\uFEFF123" is a code of its own beside "123": every walk gives both, every
// read gives each exactly, and a backup of them loads back the same.
void TestStoredText::aLeadingByteOrderMarkIsKept()
{
    QFETCH_GLOBAL(QString, backend);
    const QString marked = bom + u"123"_qs;
    const QString twice = QString(bom) + bom + u"123"_qs;
    ServerFixture::call(PLR, u"123:Без позначки:b:c:1"_qs);
    const QString markedRecord = marked + u':' + bom + u"Позначка:"_qs + bom + u"Банк::"_qs + bom + u'2';
    ServerFixture::call(PLR, markedRecord);
    ServerFixture::call(PLR, twice + u":Дві:::"_qs);
    ServerFixture::saveOrder(u"2026:1"_qs, u"p"_qs, u"q"_qs, u"r::"_qs);
    const QString markedOrder = u"2026:"_qs + bom + u'1';
    ServerFixture::saveOrder(markedOrder, bom + u"p"_qs, bom + u"q"_qs, bom + u"r::"_qs);
    ServerFixture::call(USR, bom + u"Школа::::::"_qs);

    const auto readEverything = [&] {
        QCOMPARE(ServerFixture::walkA(PLRSP), (QStringList{u"123"_qs, marked, twice}));
        QCOMPARE(ServerFixture::call(PLWSP, u"123"_qs), u"123:Без позначки:b:c:1"_qs);
        QCOMPARE(ServerFixture::call(PLWSP, marked), markedRecord);
        QCOMPARE(ServerFixture::call(PLWSP, twice), twice + u":Дві:::"_qs);
        QCOMPARE(ServerFixture::walkB(PLWSPK, marked + u':'), QStringList{marked + u':' + bom + u'2'});
        QCOMPARE(ServerFixture::walkB(DOWN, u"2026:"_qs), (QStringList{u"2026:1"_qs, markedOrder}));
        QCOMPARE(ServerFixture::call(DOWSPPL, markedOrder), bom + u"p"_qs);
        QCOMPARE(ServerFixture::call(DOWSPOD, markedOrder), bom + u"q"_qs);
        QCOMPARE(ServerFixture::call(DOWSPPR, markedOrder), bom + u"r::"_qs);
        QCOMPARE(ServerFixture::call(DOWSPPL, u"2026:1"_qs), u"p"_qs);
        QCOMPARE(ServerFixture::walkB(DOWJ, u"2026:"_qs).size(), 2);
        QCOMPARE(ServerFixture::call(USW), bom + u"Школа::::::"_qs);
    };
    // A walk that meets two replies the same stops with an error; a load, on a key given twice.
    try {
        readEverything();
        if (QTest::currentTestFailed())
            return;
        const QByteArray copy = dumpOf(m_fixture->storage());
        ServerFixture target(backend);
        QByteArray in = copy;
        QBuffer input(&in);
        input.open(QIODevice::ReadOnly);
        // Eight records, and the saves of the two orders in their history.
        QCOMPARE(admin::Backup::load(target.storage(), input, false), 10);
        QCOMPARE(dumpOf(target.storage()), copy);
        readEverything(); // on the namespace loaded from the backup
    } catch (const std::runtime_error &error) {
        QFAIL(error.what());
    }
}

void TestStoredText::aWriteOfWhatCannotBeKeptIsRefused_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("why");
    const QString nulWhy = u"нульовий символ (NUL)"_qs;
    const QString highWhy = u"половину сурогатної пари (U+D800)"_qs;
    const QString lowWhy = u"половину сурогатної пари (U+DC00)"_qs;
    const QString tooLong = u"має 201 символів, а ключ — не більше 200"_qs;
    const auto order = [](const QString &key, const QString &payer, const QString &payee, const QString &purpose) {
        return QStringList{key, payer, payee, purpose};
    };

    // PostgreSQL would keep the text up to the NUL: "123\0x" would overwrite "123".
    QTest::newRow("NUL in a payer's code")
        << PLR << QStringList{u"123"_qs + nul + u"x:Інший:b:c:"_qs} << u"код"_qs << nulWhy;
    QTest::newRow("NUL in a name") << ODR << QStringList{u"5:ab"_qs + nul + u"c:b:c:"_qs} << u"назва"_qs << nulWhy;
    QTest::newRow("NUL in an account") << PLR << QStringList{u"123:n:b:c:26"_qs + nul + u'1'} << u"рахунок"_qs
                                       << nulWhy;
    QTest::newRow("NUL in an order's number")
        << DOR << order(u"2026:1"_qs + nul + u'2', u"p"_qs, u"q"_qs, u"r::"_qs) << u"номер"_qs << nulWhy;
    QTest::newRow("NUL in the payer part")
        << DOR << order(u"2026:2"_qs, u"p"_qs + nul, u"q"_qs, u"r::"_qs) << u"дані платника"_qs << nulWhy;
    QTest::newRow("NUL in the payee part")
        << DOR << order(u"2026:2"_qs, u"p"_qs, nul + u"q"_qs, u"r::"_qs) << u"дані одержувача"_qs << nulWhy;
    QTest::newRow("NUL in the institution")
        << USR << QStringList{u"Школа"_qs + nul + u"::::::"_qs} << u"запис установи"_qs << nulWhy;
    // Both backends would keep '?' for half a pair: "a\uD800" and "a\uDBFF" would be one code.
    QTest::newRow("half a pair ending a code")
        << ODR << QStringList{u"a"_qs + high + u":n:b:c:"_qs} << u"код"_qs << highWhy;
    QTest::newRow("the second half alone in a bank")
        << PLR << QStringList{u"124:n:Б"_qs + low + u":c:"_qs} << u"банк"_qs << lowWhy;
    QTest::newRow("the halves in reverse in a bank code")
        << PLR << QStringList{u"124:n:b:"_qs + low + high + u':'} << u"код банку"_qs << lowWhy;
    QTest::newRow("half a pair beginning a year")
        << DOR << order(high + u"2026:1"_qs, u"p"_qs, u"q"_qs, u"r::"_qs) << u"рік"_qs << highWhy;
    QTest::newRow("half a pair in the purpose")
        << DOR << order(u"2026:2"_qs, u"p"_qs, u"q"_qs, u"r"_qs + high + u"::"_qs) << u"призначення платежу"_qs
        << highWhy;
    // One key length on both backends (PostgreSQL's index would refuse a long
    // one in English, SQLite would take it, and the office could not move).
    QTest::newRow("a code past the key's length")
        << PLR << QStringList{QString(201, u'7') + u":n:b:c:"_qs} << u"код"_qs << tooLong;
    QTest::newRow("an account past the key's length")
        << PLR << QStringList{u"123:n:b:c:"_qs + QString(201, u'€')} << u"рахунок"_qs << tooLong;
    QTest::newRow("a year past the key's length")
        << DOR << order(QString(201, u'2') + u":1"_qs, u"p"_qs, u"q"_qs, u"r::"_qs) << u"рік"_qs << tooLong;
    QTest::newRow("a number past the key's length")
        << DOR << order(u"2026:"_qs + QString(201, u'ї'), u"p"_qs, u"q"_qs, u"r::"_qs) << u"номер"_qs << tooLong;
}

// Refused on either backend with a message naming the field; nothing changes.
void TestStoredText::aWriteOfWhatCannotBeKeptIsRefused()
{
    QFETCH(QString, line);
    QFETCH(QStringList, parameters);
    QFETCH(QString, field);
    QFETCH(QString, why);
    fillOffice();
    const QByteArray before = dumpOf(m_fixture->storage());
    const QString error = failureOf([&] { run(line, parameters); });
    QVERIFY2(error.startsWith(u"Не записано: поле «"_qs + field + u"» "_qs), qPrintable(error));
    QVERIFY2(error.contains(why), qPrintable(error));
    QCOMPARE(dumpOf(m_fixture->storage()), before);
}

void TestStoredText::aKeyHoldingNulFindsNoOtherRecord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("p0");
    QTest::newRow("a payer looked up") << PLWSP << u"123"_qs + nul + u'x';
    QTest::newRow("a payer removed") << PLDEL << u"123"_qs + nul + u'x';
    QTest::newRow("an order's part looked up") << DOWSPPL << u"2026:1"_qs + nul + u'x';
    QTest::newRow("an order removed") << DORK << u"2026:1"_qs + nul;
}

// PostgreSQL would look up "123" for "123\0x" (and remove it): a text that no
// key can hold is refused for a read as for a write, on both backends.
void TestStoredText::aKeyHoldingNulFindsNoOtherRecord()
{
    QFETCH(QString, line);
    QFETCH(QString, p0);
    fillOffice();
    const QByteArray before = dumpOf(m_fixture->storage());
    const QString error = failureOf([&] { ServerFixture::call(line, p0); });
    QVERIFY2(error.startsWith(u"Запит до бази даних не виконано: значення містить нульовий символ (NUL)"_qs),
             qPrintable(error));
    QCOMPARE(dumpOf(m_fixture->storage()), before);
}

// Keys of the greatest length, of characters of three bytes in UTF-8, and of
// pairs (a character past U+FFFF) are stored and come back whole, on
// PostgreSQL within what an index entry holds.
void TestStoredText::keysUpToTheLimitAreKeptWhole()
{
    const int longest = storage::storedtext::maxKeyLength;
    const QString euros(longest, u'€');
    QString smiles;
    for (int i = 0; i < longest / 2; ++i)
        smiles += u"😀"_qs;
    QCOMPARE(smiles.size(), longest);
    ServerFixture::call(PLR, euros + u":n:b:c:"_qs + euros);
    ServerFixture::call(PLR, smiles + u":n:b:c:"_qs + smiles);
    ServerFixture::saveOrder(euros + u':' + euros, u"p"_qs, u"q"_qs, u"r::"_qs);

    QCOMPARE(ServerFixture::walkA(PLRSP), (QStringList{euros, smiles}));
    QCOMPARE(ServerFixture::call(PLWSP, smiles), smiles + u":n:b:c:"_qs + smiles);
    QCOMPARE(ServerFixture::walkB(PLWSPK, euros + u':'), QStringList{euros + u':' + euros});
    QCOMPARE(ServerFixture::walkB(DOWN, euros + u':'), QStringList{euros + u':' + euros});
}

QTEST_GUILESS_MAIN(TestStoredText)
#include "tst_storedtext.moc"
