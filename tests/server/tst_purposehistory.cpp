// The purpose history pages (DOWSZPR, DOWEND, DOWPUP, DOWDOWN) walked through
// the control with KeyWalk (c), as the order window walks them.
#include "ServerFixture.h"

#include <dblink/Fields.h>
#include <record/Fields.h>

using namespace record::lines;
using record::field;

namespace {

// Walks the purpose history one page at a time and checks which orders are on the page and how its
// records are laid out. Orders with text in their purpose are the entries; a page holds up to
// eleven of them and is closed by a record without a number. DOWSZPR and DOWEND give the first and
// last page, DOWDOWN and DOWPUP move one page from a given key. Each returned record is handed
// back to continue the walk, so it has to carry what the next step needs. The helpers here build
// the expected texts and reduce a walked page to its order numbers.
QString purposeOf(int number) { return QStringLiteral("Призначення %1:рядок два:рядок три").arg(number); }

// The numbers of a walked page; checks that exactly the last record ends it.
QStringList pageNumbers(const QStringList &records)
{
    // Field 2 holds the order number and is empty only in the ending record, so it decides both
    // where the page stops and whether it stops too early or too late.
    QStringList numbers;
    for (int i = 0; i < records.size(); ++i) {
        const QString &r = records.at(i);
        const bool last = i == records.size() - 1;
        if (last != field(2, r).isEmpty()) {
            // qFail only records the failure and does not leave the function. QFAIL would return
            // without a value, which a function returning a list cannot do, hence the explicit
            // empty result.
            QTest::qFail("the walk does not end exactly at its last record", __FILE__, __LINE__);
            return {};
        }
        if (last) {
            if (!field(3, r).isEmpty() || !field(4, r).isEmpty() || !field(5, r).isEmpty())
                QTest::qFail("the ending record carries text", __FILE__, __LINE__);
            break;
        }
        numbers << field(2, r);
    }
    return numbers;
}

QStringList evenNumbers(int first, int last)
{
    // Both ends are included: 2 to 22 gives (22 - 2) / 2 + 1 = 11 numbers, one full page.
    QStringList result;
    for (int n = first; n <= last; n += 2)
        result << QString::number(n);
    return result;
}

} // namespace

class TestPurposeHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void recordLayout();
    void pages_data();
    void pages();
    void shortHistoryIsOnePage_data();
    void shortHistoryIsOnePage();
    void continuesPastAnEntryDeletedMeanwhile();
    void yearMayHoldTheMarkerCharacter();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

// A record has five fields: the walk's position, the number, and three lines ready for display.
// The number is right-aligned to five places with a blank after it; the second and third lines
// start with eight blanks.
void TestPurposeHistory::recordLayout()
{
    // A year without entries still answers with the ending record, so the walk has size one, not
    // zero.
    QCOMPARE(ServerFixture::walkC(DOWSZPR, QStringLiteral("2026:")).size(), 1);
    ServerFixture::saveOrder(QStringLiteral("2026:7"), QStringLiteral("p"), QStringLiteral("q"),
                             QStringLiteral("Оплата за газ:за грудень:ПДВ 20%"));
    // A purpose made only of blanks and separators is no entry, which is why 8 is missing from the
    // numbers below.
    ServerFixture::saveOrder(QStringLiteral("2026:8"), QStringLiteral("p"), QStringLiteral("q"),
                             QStringLiteral(" :  :"));
    // Five digits fill the number column, so field 3 starts without padding, and its empty first
    // line leaves just the number and one blank.
    ServerFixture::saveOrder(QStringLiteral("2026:12345"), QStringLiteral("p"), QStringLiteral("q"),
                             QStringLiteral("::Третій"));
    const QStringList records = ServerFixture::walkC(DOWSZPR, QStringLiteral("2026:"));
    QCOMPARE(pageNumbers(records), (QStringList{QStringLiteral("7"), QStringLiteral("12345")}));
    const QString &first = records.at(0);
    QCOMPARE(first.count(u':'), 4);
    QVERIFY(field(1, first).startsWith(QStringLiteral("2026")));
    QCOMPARE(field(3, first), QStringLiteral("    7 Оплата за газ"));
    QCOMPARE(field(4, first), QStringLiteral("        за грудень"));
    QCOMPARE(field(5, first), QStringLiteral("        ПДВ 20%"));
    // Empty lines keep their places, so a third line stays the third.
    QCOMPARE(field(3, records.at(1)), QStringLiteral("12345 "));
    QCOMPARE(field(4, records.at(1)), QStringLiteral("        "));
    QCOMPARE(field(5, records.at(1)), QStringLiteral("        Третій"));
    // The window's paging word is the number.
    QCOMPARE(dblink::TakeField(1, field(3, first), QStringLiteral(" ")), QStringLiteral("7"));
}

// With entries 2, 4 to 80 the value n stands at index n/2 - 1. Down adds eleven to the index of
// the start key and up subtracts eleven, both held within 0 and 29, the start of the last full
// page. Down from 2 is index 11, so 24; up from 60 is index 18, so 38. A key that is not stored
// counts as the next entry after it: 13 acts as 14, and 14 at index 6 goes down to index 17, which
// is 36.
void TestPurposeHistory::pages_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Entries are the even numbers 2..80 (forty, the last page starting at 60).
    QTest::newRow("first page") << DOWSZPR << QStringLiteral("2026:") << 2 << 22;
    QTest::newRow("first page ignores a key") << DOWSZPR << QStringLiteral("2026:40") << 2 << 22;
    QTest::newRow("last page") << DOWEND << QStringLiteral("2026:") << 60 << 80;
    QTest::newRow("down from the first page") << DOWDOWN << QStringLiteral("2026:2") << 24 << 44;
    QTest::newRow("down from a key not stored") << DOWDOWN << QStringLiteral("2026:13") << 36 << 56;
    // 50 is at index 24, and 24 + 11 = 35 would leave only six entries. The start is pulled back
    // to 29, so the last page stays full and overlaps the page before it.
    QTest::newRow("down near the end: last full page") << DOWDOWN << QStringLiteral("2026:50") << 60 << 80;
    QTest::newRow("down from the last page stays") << DOWDOWN << QStringLiteral("2026:60") << 60 << 80;
    QTest::newRow("down past every entry") << DOWDOWN << QStringLiteral("2026:99") << 60 << 80;
    QTest::newRow("down from an empty list") << DOWDOWN << QStringLiteral("2026:") << 24 << 44;
    QTest::newRow("up from the last page") << DOWPUP << QStringLiteral("2026:60") << 38 << 58;
    QTest::newRow("up from exactly one page on") << DOWPUP << QStringLiteral("2026:24") << 2 << 22;
    // 25 counts as 26 at index 12; eleven back is index 1, so the page runs from 4 to 24.
    QTest::newRow("up from a key not stored") << DOWPUP << QStringLiteral("2026:25") << 4 << 24;
    QTest::newRow("up near the start: first page") << DOWPUP << QStringLiteral("2026:10") << 2 << 22;
    QTest::newRow("up from the first page stays") << DOWPUP << QStringLiteral("2026:2") << 2 << 22;
    QTest::newRow("up from an empty list") << DOWPUP << QStringLiteral("2026:") << 2 << 22;
    // A text key sorts behind the numbers, at position 40 just past the last entry. Eleven back is
    // 29, so going up from there shows the last page.
    QTest::newRow("up from a text key after every number") << DOWPUP << QStringLiteral("2026:a") << 60 << 80;
}

// The orders are saved anew for each row, as the fixture lasts for one row only. The order of 2025
// has a purpose and would show up if a page crossed into another year.
void TestPurposeHistory::pages()
{
    QFETCH(QString, line);
    QFETCH(QString, start);
    QFETCH(int, first);
    QFETCH(int, last);
    for (int n = 1; n <= 80; ++n) {
        // Odd numbers have no purpose and are no entries.
        const QString purpose = n % 2 == 0 ? purposeOf(n) : QStringLiteral("::");
        ServerFixture::saveOrder(QStringLiteral("2026:%1").arg(n), QStringLiteral("p"), QStringLiteral("q"), purpose);
    }
    ServerFixture::saveOrder(QStringLiteral("2025:1"), QStringLiteral("p"), QStringLiteral("q"), purposeOf(1));
    const QStringList records = ServerFixture::walkC(line, start);
    QCOMPARE(pageNumbers(records), evenNumbers(first, last));
    // The width of 5 pads the number as the record does: 2 becomes four blanks and a 2.
    QCOMPARE(field(3, records.first()), QStringLiteral("%1 Призначення %2").arg(first, 5).arg(first));
}

void TestPurposeHistory::shortHistoryIsOnePage_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("first") << DOWSZPR;
    QTest::newRow("last") << DOWEND;
    QTest::newRow("up") << DOWPUP;
    QTest::newRow("down") << DOWDOWN;
}

// With three entries, fewer than a page, the four lines must agree on the same page whatever the
// start key is. Up and down then have nowhere to go and must not give a partial or empty page.
void TestPurposeHistory::shortHistoryIsOnePage()
{
    QFETCH(QString, line);
    for (int n : {3, 1, 2})
        ServerFixture::saveOrder(QStringLiteral("2026:%1").arg(n), QStringLiteral("p"), QStringLiteral("q"),
                                 purposeOf(n));
    const QStringList expected{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QCOMPARE(pageNumbers(ServerFixture::walkC(line, QStringLiteral("2026:"))), expected);
    QCOMPARE(pageNumbers(ServerFixture::walkC(line, QStringLiteral("2026:2"))), expected);
    // The ending record alone comes back for a year without orders, which pageNumbers reduces to
    // an empty list.
    QCOMPARE(pageNumbers(ServerFixture::walkC(line, QStringLiteral("2027:"))), QStringList());
}

// The walk is stepped by hand, so the entry it stands on can be deleted between two calls. The
// next step has to go on from the place of 2 and not look for 2 itself.
void TestPurposeHistory::continuesPastAnEntryDeletedMeanwhile()
{
    // Fourteen entries leave some beyond the page, so the end at 11 comes from the page limit and
    // not from running out of orders.
    for (int n = 1; n <= 14; ++n)
        ServerFixture::saveOrder(QStringLiteral("2026:%1").arg(n), QStringLiteral("p"), QStringLiteral("q"),
                                 purposeOf(n));
    const QString first = ServerFixture::call(DOWSZPR, QStringLiteral("2026:"));
    const QString second = ServerFixture::call(DOWSZPR, first);
    QCOMPARE(field(2, second), QStringLiteral("2"));
    ServerFixture::call(DORK, QStringLiteral("2026:2"));
    const QString third = ServerFixture::call(DOWSZPR, second);
    QCOMPARE(field(2, third), QStringLiteral("3"));
    // The page still ends after eleven entries: 1, 2 (already shown), then 3 to 11.
    QStringList numbers{field(2, first), field(2, second), field(2, third)};
    // Handing third back continues the same page and brings 4 to 11, eight more after the three
    // already taken. A page limit counted afresh after the delete would have run on to 12.
    numbers << pageNumbers(ServerFixture::walkC(DOWSZPR, third));
    QCOMPARE(numbers.size(), 11);
    QCOMPARE(numbers.last(), QStringLiteral("11"));
}

// The position in field 1 joins the year to further data with a '#', so a year that contains one
// must still be read back whole. Twelve entries are stored to show that the limit of eleven is
// kept for such a year too.
void TestPurposeHistory::yearMayHoldTheMarkerCharacter()
{
    for (int n = 1; n <= 12; ++n)
        ServerFixture::saveOrder(QStringLiteral("20#26:%1").arg(n), QStringLiteral("p"), QStringLiteral("q"),
                                 purposeOf(n));
    QStringList expected;
    for (int n = 1; n <= 11; ++n)
        expected << QString::number(n);
    QCOMPARE(pageNumbers(ServerFixture::walkC(DOWSZPR, QStringLiteral("20#26:"))), expected);
}

QTEST_GUILESS_MAIN(TestPurposeHistory)
#include "tst_purposehistory.moc"
