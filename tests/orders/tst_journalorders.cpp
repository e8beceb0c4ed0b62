// A year's orders read through the journal line: every field of the three
// parts in its place, on both backends; a damaged reply stops the reading.
#include "../server/ServerFixture.h"

#include <support/FakeControl.h>

#include <orders/JournalOrders.h>

using namespace record::lines;

class TestJournalOrders : public QObject {
    Q_OBJECT

private slots:
    // Rows made in initTestCase_data are global: Qt Test runs every test function here once for
    // each of them, including those that touch no server.
    void initTestCase_data() { ServerFixture::backendRows(); }
    // Test mode sends QStandardPaths to separate test folders, which keeps the user's own settings
    // and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyFieldInItsPlace();
    void exchangeViewTakesEachPartsOwnCode();
    void ordersNumberedInTheOrderGiven();
    void damagedReplyStopsTheReading_data();
    void damagedReplyStopsTheReading();
};

void TestJournalOrders::everyFieldInItsPlace()
{
    std::unique_ptr<ServerFixture> fixture;
    SERVER_FIXTURE_INIT(fixture);
    // The payer and payee parts have seven fields each and the purpose three. All values within a
    // part differ, so a field read from the wrong place shows up.
    ServerFixture::saveOrder(QStringLiteral("2026:2"),
                             QStringLiteral("05.03.2026:Платник:32855961:Банк:322313:UA21:12.50"),
                             QStringLiteral("Одержувач:1759013776:32855961:Банк о.:305299:UA97:Дванадцять"),
                             QStringLiteral("Рядок 1:Рядок 2:Рядок 3"));
    // Empty inner fields stay empty, and the later fields keep their places.
    ServerFixture::saveOrder(QStringLiteral("2026:10"), QStringLiteral("::32855961::::7"),
                             QStringLiteral(":43950112:::::"), QStringLiteral(":два:"));
    // The same number 2 under another year must not appear in the list for 2026, which is why two
    // orders are expected below.
    ServerFixture::saveOrder(QStringLiteral("2025:2"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));

    const QList<orders::JournalOrder> orders = orders::readJournal(QStringLiteral("2026"));
    QCOMPARE(orders.size(), 2);
    const orders::JournalOrder &first = orders.at(0);
    QCOMPARE(first.year, QStringLiteral("2026"));
    QCOMPARE(first.number, QStringLiteral("2"));
    QCOMPARE(first.record.key, QStringLiteral("2026:2"));
    // Joining the fields again must give the saved text exactly, which checks the places of all
    // seven fields at once.
    QCOMPARE(first.record.payer.text(), QStringLiteral("05.03.2026:Платник:32855961:Банк:322313:UA21:12.50"));
    QCOMPARE(first.record.payee.text(), QStringLiteral("Одержувач:1759013776:32855961:Банк о.:305299:UA97:Дванадцять"));
    QCOMPARE(first.record.purpose.text(), QStringLiteral("Рядок 1:Рядок 2:Рядок 3"));
    QCOMPARE(first.record.payee.sumInWords, QStringLiteral("Дванадцять"));

    // Number 10 follows 2, as numbers go; sorted as text, "10" would come first.
    const orders::JournalOrder &second = orders.at(1);
    QCOMPARE(second.number, QStringLiteral("10"));
    // QString compares null and empty as equal, so this accepts either form of an empty field.
    QCOMPARE(second.record.payer.date, QString());
    QCOMPARE(second.record.payer.code, QStringLiteral("32855961"));
    // In "::32855961::::7" the 7 is the seventh field. Were empty fields skipped, it would be
    // taken for the second.
    QCOMPARE(second.record.payer.sum, QStringLiteral("7"));
    QCOMPARE(second.record.payee.code, QStringLiteral("43950112"));
    QCOMPARE(second.record.payee.account, QString());
    QCOMPARE(second.record.purpose.line1, QString());
    QCOMPARE(second.record.purpose.line2, QStringLiteral("два"));

    // A year without orders gives an empty list and no exception.
    QVERIFY(orders::readJournal(QStringLiteral("2024")).isEmpty());
}

void TestJournalOrders::exchangeViewTakesEachPartsOwnCode()
{
    orders::JournalOrder order;
    order.number = QStringLiteral("4");
    order.record.payer = record::PayerPart::read(QStringLiteral("01.02.2026:Пл:111:БП:300001:UA1:5,5"));
    // The payee part holds two codes: 222 is the payee's own, and 333 in field 3 must not reach
    // the view.
    order.record.payee = record::PayeePart::read(QStringLiteral("Од:222:333:БО:300002:UA2:слова"));
    order.record.purpose = record::PurposePart::read(QStringLiteral("а:б:в"));
    const record::Order view = orders::orderOf(order);
    QCOMPARE(view.number, QStringLiteral("4"));
    QCOMPARE(view.date, QStringLiteral("01.02.2026"));
    QCOMPARE(view.sum, QStringLiteral("5,5"));
    QCOMPARE(view.payer.name, QStringLiteral("Пл"));
    QCOMPARE(view.payer.code, QStringLiteral("111")); // the payer part's, not the payee part's field 3
    QCOMPARE(view.payer.bank, QStringLiteral("БП"));
    QCOMPARE(view.payer.bankCode, QStringLiteral("300001"));
    QCOMPARE(view.payer.account, QStringLiteral("UA1"));
    QCOMPARE(view.payee.name, QStringLiteral("Од"));
    QCOMPARE(view.payee.code, QStringLiteral("222"));
    QCOMPARE(view.payee.bank, QStringLiteral("БО"));
    QCOMPARE(view.payee.bankCode, QStringLiteral("300002"));
    QCOMPARE(view.payee.account, QStringLiteral("UA2"));
    QCOMPARE(view.purpose, (QStringList{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")}));
}

void TestJournalOrders::ordersNumberedInTheOrderGiven()
{
    QList<orders::JournalOrder> year;
    for (const char *number : {"1", "2", "3", "10"})
        year.append({QStringLiteral("2026"), QString::fromUtf8(number), {}});
    const auto numbers = [](const QList<orders::JournalOrder> &orders) {
        QStringList result;
        for (const orders::JournalOrder &order : orders)
            result << order.number;
        return result;
    };
    // The result follows the order of the request, not of the year, and a number asked for twice
    // is returned once: 10, 2, 10 gives 10, 2.
    QCOMPARE(numbers(orders::ordersNumbered(year, QStringLiteral("2026"),
                                            {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("10")})),
             (QStringList{QStringLiteral("10"), QStringLiteral("2")}));
    bool refused = false;
    try {
        // Number 2 exists and 7 does not. The whole call must throw, so the caller never takes a
        // partial list for a full one.
        orders::ordersNumbered(year, QStringLiteral("2026"), {QStringLiteral("2"), QStringLiteral("7")});
    } catch (const std::runtime_error &error) {
        refused = true;
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Доручення № 7 за 2026 рік немає."));
    }
    // Without this flag a call that threw nothing would skip the catch block and the test would
    // pass.
    QVERIFY(refused);
}

void TestJournalOrders::damagedReplyStopsTheReading_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("quoted");
    // The numbers 7, 1 and 1 after the order number announce more than the a and b that follow. In
    // the good reply of the test below, 1, 1, 1 match a, b, c.
    const QString shortReply = QStringLiteral("2026:2:7:1:1:a:b");
    QTest::newRow("a short reply, whole") << shortReply << shortReply;
    const QString longReply = QStringLiteral("2026:2:7:1:1:") + QString(10000, u'я');
    // The start of the reply, up to the long text, takes 13 characters, so the quote holds 67
    // letters more and then the ellipsis. The short reply is under 80 and is quoted without one.
    QTest::newRow("a long reply, its beginning") << longReply << longReply.left(80) + u'…';
}

// A reply whose parts do not add up is never split at a guess: the reading
// stops with an error that names the year and quotes the reply, at most its
// first 80 characters.
void TestJournalOrders::damagedReplyStopsTheReading()
{
    QFETCH(QString, damaged);
    QFETCH(QString, quoted);
    FakeControl control;
    control.install();
    // The damaged reply comes second, after a good one, so the error must also discard an order
    // already read.
    control.queue(DOWJ, {QStringLiteral("2026:1:1:1:1:a:b:c"), damaged, QStringLiteral("2026:")});
    bool stopped = false;
    try {
        orders::readJournal(QStringLiteral("2026"));
    } catch (const std::runtime_error &error) {
        stopped = true;
        const QString text = QString::fromUtf8(error.what());
        QVERIFY2(text.contains(QStringLiteral("2026")) && text.contains(u'«' + quoted + u'»'), error.what());
    }
    QVERIFY(stopped);
    // Two requests mean the reading ended at the damaged reply and never asked for the third one
    // queued.
    QCOMPARE(control.count(DOWJ), 2);
}

QTEST_GUILESS_MAIN(TestJournalOrders)
#include "tst_journalorders.moc"
