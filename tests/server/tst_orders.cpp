// TIVAN's order entries through the control: years and numbers, the three
// parts, saving (DOR) and deleting (DORK), the sums report and the
// institution's record.
#include "ServerFixture.h"

#include <record/JournalReply.h>

#include <tuple>

using namespace record::lines;

// Saves orders through the fixture's static helpers and compares what the order lines answer, text
// for text. init builds a fixture before each test row and cleanup drops it, so a test meets only
// the orders it saved itself. walkA and walkB collect a whole list, while call asks for a single
// step or record. Tests that depend on m_fixture go past the lines to look at the control's error
// text or at the storage itself. The suite repeats for the rows of backendRows, so the expected
// texts, sort order included, have to hold on each backend.
class TestOrders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void yearsAndNumbersInKeyOrder();
    void partsComeBackAsSent();
    void saveReplacesTheOrderUnderItsKey();
    void saveRefusesAKeyWithoutYearOrNumber_data();
    void saveRefusesAKeyWithoutYearOrNumber();
    void deleteAnswersInASentence();
    void sumsReport();
    void journalGivesEveryPartAsStored();
    void journalReplyThatIsDamaged_data();
    void journalReplyThatIsDamaged();
    void samePayment_data();
    void samePayment();
    void institution();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

// Keys written as plain whole numbers sort by value and come first; the others follow as text. So
// 2 stands before 10, while 02 (leading zero) and 1а (Cyrillic letter) come after 10. Years obey
// the same rule, which puts 999 before 2025. The saves are out of order, so a walk in the order of
// saving would fail.
void TestOrders::yearsAndNumbersInKeyOrder()
{
    // With nothing stored a walk is empty; the end reply itself is not counted as a key.
    QCOMPARE(ServerFixture::walkA(DOWR), QStringList());
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList());
    for (const char *key : {"2026:10", "2026:2", "2025:1", "2026:1", "2026:1а", "999:1", "2026:02"})
        ServerFixture::saveOrder(QString::fromUtf8(key), QStringLiteral("p"), QStringLiteral("q"),
                                 QStringLiteral("r::"));
    QCOMPARE(ServerFixture::walkA(DOWR),
             (QStringList{QStringLiteral("999"), QStringLiteral("2025"), QStringLiteral("2026")}));
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")),
             (QStringList{QStringLiteral("2026:1"), QStringLiteral("2026:2"), QStringLiteral("2026:10"),
                          QStringLiteral("2026:02"), QStringLiteral("2026:1а")}));
    // After the last key the answer is the year with its separator and no number, which is how a
    // walk learns that it is over.
    QCOMPARE(ServerFixture::call(DOWN, QStringLiteral("2026:1а")), QStringLiteral("2026:"));
    // A step may start from a number that is not stored: after 5 the next by value is 10, not 02
    // or 1а.
    QCOMPARE(ServerFixture::call(DOWN, QStringLiteral("2026:5")), QStringLiteral("2026:10"));
    QCOMPARE(ServerFixture::call(DOWN, QStringLiteral("2024:")), QStringLiteral("2024:"));
    QCOMPARE(ServerFixture::call(DOWR, QStringLiteral("2000")), QStringLiteral("2025"));
}

// The three parts are saved together and read through three separate lines, and each must return
// its text unchanged, with empty fields, quotation marks and the dash intact.
void TestOrders::partsComeBackAsSent()
{
    // The third and fifth of the seven fields are empty. They must survive as empty fields, or the
    // account and the sum after them would move to other positions.
    const QString payer = QStringLiteral("17.12.2026:ТОВ «Світанок»::ДКСУ::35418001002451:1234.56");
    const QString payee = QStringLiteral("Одержувач:43950112:02141567:АТ «Ощадбанк»:300465::Одна тисяча");
    const QString purpose = QStringLiteral("Оплата згідно з рахунком № 5::ПДВ — 205.76 грн");
    ServerFixture::saveOrder(QStringLiteral("2026:7"), payer, payee, purpose);
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:7")), payer);
    QCOMPARE(ServerFixture::call(DOWSPOD, QStringLiteral("2026:7")), payee);
    QCOMPARE(ServerFixture::call(DOWSPPR, QStringLiteral("2026:7")), purpose);
    // Three keys that name no stored order: a number not saved, a stored key with a further field,
    // and a year alone. If the second were cut at its second separator it would wrongly find order
    // 7. A miss gives an empty text and not an error.
    for (const QString &line : {DOWSPPL, DOWSPOD, DOWSPPR}) {
        QCOMPARE(ServerFixture::call(line, QStringLiteral("2026:8")), QStringLiteral(""));
        QCOMPARE(ServerFixture::call(line, QStringLiteral("2026:7:x")), QStringLiteral(""));
        QCOMPARE(ServerFixture::call(line, QStringLiteral("2026:")), QStringLiteral(""));
    }
}

// A second save under the same key overwrites the three parts as a whole; nothing of the first
// order is merged in, even where the new purpose has only empty lines.
void TestOrders::saveReplacesTheOrderUnderItsKey()
{
    ServerFixture::saveOrder(QStringLiteral("2026:1"), QStringLiteral("a:::::1"), QStringLiteral("b"),
                             QStringLiteral("Перше::"));
    ServerFixture::saveOrder(QStringLiteral("2026:1"), QStringLiteral("c:::::2"), QStringLiteral("d"),
                             QStringLiteral("::"));
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:1")), QStringLiteral("c:::::2"));
    QCOMPARE(ServerFixture::call(DOWSPOD, QStringLiteral("2026:1")), QStringLiteral("d"));
    QCOMPARE(ServerFixture::call(DOWSPPR, QStringLiteral("2026:1")), QStringLiteral("::"));
    // One key in the walk shows that the second save replaced the record and did not add another
    // beside it.
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:1")});
    // The replaced order's purpose is gone from the history as well.
    QCOMPARE(ServerFixture::call(DOWSZPR, QStringLiteral("2026:")), QStringLiteral("2026#1::::"));
}

// Each row breaks the form year:number in a different way. The last one matters most: 2026:5:1
// begins with the key of the stored order, so dropping the surplus field would overwrite 2026:5.
void TestOrders::saveRefusesAKeyWithoutYearOrNumber_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty number") << QStringLiteral("2026:");
    QTest::newRow("empty year") << QStringLiteral(":5");
    QTest::newRow("empty key") << QStringLiteral("");
    QTest::newRow("no separator") << QStringLiteral("2026");
    QTest::newRow("separator in the number") << QStringLiteral("2026:5:1");
}

// One order is stored first, so the test can tell a refused save from one that damaged existing
// data. The refusal must reach the caller as an exception and also stay readable in ErrorName.
void TestOrders::saveRefusesAKeyWithoutYearOrNumber()
{
    QFETCH(QString, key);
    ServerFixture::saveOrder(QStringLiteral("2026:5"), QStringLiteral("kept"), QStringLiteral("kept"),
                             QStringLiteral("kept"));
    bool refused = false;
    try {
        ServerFixture::saveOrder(key, QStringLiteral("new"), QStringLiteral("new"), QStringLiteral("new"));
    } catch (const std::runtime_error &error) {
        refused = true;
        // The message has to quote the offending key. For the empty key this check holds for any
        // text, so that row rests on the other checks.
        QVERIFY2(QString::fromUtf8(error.what()).contains(key), error.what());
    }
    QVERIFY(refused);
    // ErrorName has to be read before the next line runs, because a line that succeeds clears it.
    // The count below asks the storage directly and so leaves the error alone.
    QVERIFY(!m_fixture->control->ErrorName().isEmpty());
    QCOMPARE(m_fixture->storage().allOrders().size(), std::size_t(1));
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:5")), QStringLiteral("kept"));
    // The next line runs normally and clears the error.
    QVERIFY(m_fixture->control->ErrorName().isEmpty());
}

// DORK answers with a sentence and not a code. A valid key is spelled out as number and year
// whether or not the order was there; a key without a number is quoted as it came. Deleting twice
// is therefore harmless and only changes the sentence.
void TestOrders::deleteAnswersInASentence()
{
    ServerFixture::saveOrder(QStringLiteral("2026:3"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c::"));
    ServerFixture::saveOrder(QStringLiteral("2026:4"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c::"));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:3")), QStringLiteral("Доручення № 3 за 2026 рік знищено."));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:3")),
             QStringLiteral("Доручення № 3 за 2026 рік не знайдено."));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:")), QStringLiteral("Доручення «2026:» не знайдено."));
    // The neighbour 2026:4 is still there, so the delete took exactly one key.
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:4")});
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:3")), QStringLiteral(""));
}

// A report reply is the key's two fields followed by exactly seven fields of the payer part, nine
// in all, with the sum last. The seven are enforced by the report and not by the save: short parts
// are padded with empty fields and long ones lose their tail.
void TestOrders::sumsReport()
{
    QCOMPARE(ServerFixture::walkB(PRNSUM, QStringLiteral("2026:")), QStringList());
    // Number 10 is saved before 2, 3 and 4 but is expected last, as the report follows number
    // order.
    ServerFixture::saveOrder(QStringLiteral("2026:10"), QStringLiteral("01.02.2026:Платник:1:Банк:300465:2600:10.00"),
                             QStringLiteral("x"), QStringLiteral("::"));
    // Empty inner fields stay in place, so the sum is still field 9.
    ServerFixture::saveOrder(QStringLiteral("2026:2"), QStringLiteral("::::::2.50"), QStringLiteral("x"),
                             QStringLiteral("::"));
    // A short part is filled out to seven fields; a longer one is cut to seven.
    ServerFixture::saveOrder(QStringLiteral("2026:3"), QStringLiteral("03.02.2026"), QStringLiteral("x"),
                             QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2026:4"), QStringLiteral("a:b:c:d:e:f:4.00:extra"), QStringLiteral("x"),
                             QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2025:1"), QStringLiteral("other year"), QStringLiteral("x"),
                             QStringLiteral("::"));
    const QStringList replies = ServerFixture::walkB(PRNSUM, QStringLiteral("2026:"));
    QCOMPARE(replies, (QStringList{QStringLiteral("2026:2:::::::2.50"), QStringLiteral("2026:3:03.02.2026::::::"),
                                   QStringLiteral("2026:4:a:b:c:d:e:f:4.00"),
                                   QStringLiteral("2026:10:01.02.2026:Платник:1:Банк:300465:2600:10.00")}));
    // Eight separators mean nine fields. For 2026:3 that is two for the key, one for the date and
    // six empty ones.
    for (const QString &reply : replies)
        QCOMPARE(reply.count(u':'), 8);
    // A whole reply can be given back as the next question: the line takes the key from its first
    // two fields and ignores the sums behind it.
    QCOMPARE(ServerFixture::call(PRNSUM, replies.last()), QStringLiteral("2026:"));
}

// Whatever a stored part holds (a ':' inside a field, fields missing, an
// empty part), the journal gives all three back exactly, in number order.
void TestOrders::journalGivesEveryPartAsStored()
{
    QCOMPARE(ServerFixture::walkB(DOWJ, QStringLiteral("2026:")), QStringList());
    // Field counts differ from row to row: the first purpose has four fields because one of its
    // lines holds a separator, the fourth payer part has nine, and the empty parts count as one.
    // Splitting by a fixed layout would misplace them.
    const std::tuple<const char *, const char *, const char *, const char *> stored[] = {
        {"2026:10", "05.03.2026:Платник:32855961:Банк:322313:UA21:10.00",
         "Одержувач:1759013776:32855961:Б:305299:UA97:Десять", "Оплата:згідно з рахунком № 4:ПДВ: 20%"},
        {"2026:2", "::::::2.50", ":::::", "::"},
        {"2026:3", "03.02.2026", "", ""},
        {"2026:1а", "a:b:c:d:e:f:4.00:extra:more", "x", "один рядок"},
        {"2025:1", "other year", "x", "::"},
    };
    for (const auto &[key, payer, payee, purpose] : stored)
        ServerFixture::saveOrder(QString::fromUtf8(key), QString::fromUtf8(payer), QString::fromUtf8(payee),
                                 QString::fromUtf8(purpose));

    const QStringList replies = ServerFixture::walkB(DOWJ, QStringLiteral("2026:"));
    QCOMPARE(replies.size(), 4);
    // Indexes into stored in the order the replies must come: numbers 2, 3, 10, then the text key
    // 1а. Index 4 is absent because that order belongs to 2025.
    const int inNumberOrder[] = {1, 2, 0, 3};
    for (int i = 0; i < replies.size(); ++i) {
        const auto &[key, payer, payee, purpose] = stored[inNumberOrder[i]];
        const auto entry = record::readJournalReply(replies.at(i));
        // The parsed entry has to be checked before it is dereferenced below; on failure the raw
        // reply is printed.
        QVERIFY2(entry, qPrintable(replies.at(i)));
        QCOMPARE(entry->year + u':' + entry->number, QString::fromUtf8(key));
        QCOMPARE(entry->payerPart, QString::fromUtf8(payer));
        QCOMPARE(entry->payeePart, QString::fromUtf8(payee));
        QCOMPARE(entry->purposePart, QString::fromUtf8(purpose));
    }
    // The wire form is year, number, three field counts, then the three parts run together. Here
    // the parts have one field each, so the counts are 1:1:1 and two empty fields end the reply.
    // The counts are what lets the reader find where one part stops.
    QCOMPARE(replies.at(1), QStringLiteral("2026:3:1:1:1:03.02.2026::"));
    QCOMPARE(ServerFixture::call(DOWJ, replies.last()), QStringLiteral("2026:"));
    QCOMPARE(ServerFixture::call(DOWJ, QStringLiteral("2026:5")), replies.at(2)); // from a number not stored
    QCOMPARE(ServerFixture::call(DOWJ, QStringLiteral("2024:")), QStringLiteral("2024:"));
}

// Each reply must agree with its own counts. In the row with a field too few the counts 2, 1 and 1
// ask for four fields and only a, b and c follow. The zero and negative counts still add up to
// three (0+2+1 and -1+3+1), so comparing totals alone would accept them; each count must be at
// least one.
void TestOrders::journalReplyThatIsDamaged_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("end of the walk") << QStringLiteral("2026:");
    QTest::newRow("a field too many") << QStringLiteral("2026:1:1:1:1:a:b:c:d");
    QTest::newRow("a field too few") << QStringLiteral("2026:1:2:1:1:a:b:c");
    QTest::newRow("count not a number") << QStringLiteral("2026:1:x:1:1:a:b:c");
    QTest::newRow("count of nothing") << QStringLiteral("2026:1:0:2:1:a:b:c");
    QTest::newRow("negative count") << QStringLiteral("2026:1:-1:3:1:a:b:c");
    QTest::newRow("a number reply") << QStringLiteral("2026:1");
}

// A reply that does not add up is refused, never split at a guess.
void TestOrders::journalReplyThatIsDamaged()
{
    QFETCH(QString, reply);
    QVERIFY(!record::readJournalReply(reply));
}

// An answer is the number and date of a matching order, with the asked number itself left out:
// asking as 3 finds 7, asking as 9 finds 3. A null answer stands for no match. The rejecting rows
// change one part of the question at a time.
void TestOrders::samePayment_data()
{
    // Stored: 2026:3 and 2026:7 the same payment, 2025:1 too but of 2025. The
    // question is year:number:payee code:account:sum:three purpose lines.
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    const QString rest = u"33333333:UA09:150.00:Оплата за воду:за січень:"_qs;
    QTest::newRow("a new order") << u"2026:9:"_qs + rest << u"3:01.02.2026"_qs;
    QTest::newRow("the first one itself") << u"2026:3:"_qs + rest << u"7:05.02.2026"_qs;
    QTest::newRow("the sum as typed") << u"2026:9:33333333:UA09: 150,0 :Оплата за воду:за січень:"_qs
                                      << u"3:01.02.2026"_qs;
    // Payee code and account are compared without outer blanks or letter case, and 150 equals
    // 150.00. The purpose is compared as running text: an empty middle line and doubled blanks do
    // not matter, although the stored purpose has its empty line at the end.
    QTest::newRow("blanks and an account in small letters")
        << u"2026:9: 33333333 :ua09:150:Оплата  за воду ::за січень"_qs << u"3:01.02.2026"_qs;
    QTest::newRow("the other year's own") << u"2025:9:"_qs + rest << u"1:01.02.2025"_qs;
    QTest::newRow("a year without it") << u"2024:9:"_qs + rest << QString();
    QTest::newRow("another payee") << u"2026:9:33333334:UA09:150.00:Оплата за воду:за січень:"_qs << QString();
    QTest::newRow("another account") << u"2026:9:33333333:UA10:150.00:Оплата за воду:за січень:"_qs << QString();
    QTest::newRow("another sum") << u"2026:9:33333333:UA09:150.01:Оплата за воду:за січень:"_qs << QString();
    QTest::newRow("another purpose") << u"2026:9:33333333:UA09:150.00:Оплата за воду:за лютий:"_qs << QString();
    QTest::newRow("no payee code") << u"2026:9::UA09:150.00:Оплата за воду:за січень:"_qs << QString();
    QTest::newRow("no sum") << u"2026:9:33333333:UA09::Оплата за воду:за січень:"_qs << QString();
    QTest::newRow("a damaged question") << u"2026"_qs << QString();
}

// Orders 7 and 3 differ in date, payer and spelling of the sum, yet count as the same payment, so
// those differences must not enter the comparison. Saving 7 before 3 shows that the lowest number
// wins, not the first saved.
void TestOrders::samePayment()
{
    QFETCH(QString, question);
    QFETCH(QString, answer);
    const QString payee = u"Водоканал:33333333:11111111:АТ Укрексімбанк:322313:UA09:Сто п'ятдесят гривень"_qs;
    const QString purpose = u"Оплата за воду:за січень:"_qs;
    ServerFixture::saveOrder(u"2026:7"_qs, u"05.02.2026:Школа:11111111:Банк:300465:UA01:150.00"_qs, payee, purpose);
    ServerFixture::saveOrder(u"2026:3"_qs, u"01.02.2026:Школа:22222222:Банк:300465:UA03:150"_qs, payee, purpose);
    ServerFixture::saveOrder(u"2025:1"_qs, u"01.02.2025:Школа:11111111:Банк:300465:UA01:150.00"_qs, payee, purpose);
    // This order has no payee code but the same account, sum and purpose. It would answer the row
    // without a payee code if two empty codes were treated as equal.
    ServerFixture::saveOrder(u"2026:8"_qs, u"01.02.2026:Школа:11111111:Банк:300465:UA01:150.00"_qs,
                             u"Водоканал::11111111:::UA09:"_qs, purpose);

    QCOMPARE(ServerFixture::call(DOWSAME, question), answer.isNull() ? u""_qs : answer);
}

// One record exists for the whole database, so USR takes no key and USW ignores the text it is
// called with. Before the first save the answer is empty, while a record of seven empty fields is
// kept as its six separators.
void TestOrders::institution()
{
    QCOMPARE(ServerFixture::call(USW), QStringLiteral(""));
    const QString record = QStringLiteral("Коледж::1234567890:Гнатюк Т. П.::UA213223130000026007233566001:02547813");
    QCOMPARE(ServerFixture::call(USR, record), QString());
    QCOMPARE(ServerFixture::call(USW), record);
    ServerFixture::call(USR, QStringLiteral("::::::"));
    QCOMPARE(ServerFixture::call(USW, QStringLiteral("ignored")), QStringLiteral("::::::"));
}

QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
