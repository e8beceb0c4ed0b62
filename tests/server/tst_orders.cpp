// TIVAN's order entries through the control: years and numbers, the three
// parts, saving (DOR) and deleting (DORK), the sums report and the
// institution's record.
#include "ServerFixture.h"

using namespace dblink::lines;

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
    void institution();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestOrders::yearsAndNumbersInKeyOrder()
{
    QCOMPARE(ServerFixture::walkA(DOWR), QStringList());
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList());
    for (const char *key : {"2026:10", "2026:2", "2025:1", "2026:1", "2026:1а", "999:1", "2026:02"})
        ServerFixture::saveOrder(QString::fromUtf8(key), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r::"));
    QCOMPARE(ServerFixture::walkA(DOWR), (QStringList{QStringLiteral("999"), QStringLiteral("2025"), QStringLiteral("2026")}));
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")),
             (QStringList{QStringLiteral("2026:1"), QStringLiteral("2026:2"), QStringLiteral("2026:10"),
                          QStringLiteral("2026:02"), QStringLiteral("2026:1а")}));
    QCOMPARE(ServerFixture::call(DOWN, QStringLiteral("2026:1а")), QStringLiteral("2026:"));
    QCOMPARE(ServerFixture::call(DOWN, QStringLiteral("2026:5")), QStringLiteral("2026:10"));
    QCOMPARE(ServerFixture::call(DOWN, QStringLiteral("2024:")), QStringLiteral("2024:"));
    QCOMPARE(ServerFixture::call(DOWR, QStringLiteral("2000")), QStringLiteral("2025"));
}

void TestOrders::partsComeBackAsSent()
{
    const QString payer = QStringLiteral("17.12.2026:ТОВ «Світанок»::ДКСУ::35418001002451:1234.56");
    const QString payee = QStringLiteral("Одержувач:43950112:02141567:АТ «Ощадбанк»:300465::Одна тисяча");
    const QString purpose = QStringLiteral("Оплата згідно з рахунком № 5::ПДВ — 205.76 грн");
    ServerFixture::saveOrder(QStringLiteral("2026:7"), payer, payee, purpose);
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:7")), payer);
    QCOMPARE(ServerFixture::call(DOWSPOD, QStringLiteral("2026:7")), payee);
    QCOMPARE(ServerFixture::call(DOWSPPR, QStringLiteral("2026:7")), purpose);
    for (const QString &line : {DOWSPPL, DOWSPOD, DOWSPPR}) {
        QCOMPARE(ServerFixture::call(line, QStringLiteral("2026:8")), QStringLiteral(""));
        QCOMPARE(ServerFixture::call(line, QStringLiteral("2026:7:x")), QStringLiteral(""));
        QCOMPARE(ServerFixture::call(line, QStringLiteral("2026:")), QStringLiteral(""));
    }
}

void TestOrders::saveReplacesTheOrderUnderItsKey()
{
    ServerFixture::saveOrder(QStringLiteral("2026:1"), QStringLiteral("a:::::1"), QStringLiteral("b"), QStringLiteral("Перше::"));
    ServerFixture::saveOrder(QStringLiteral("2026:1"), QStringLiteral("c:::::2"), QStringLiteral("d"), QStringLiteral("::"));
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:1")), QStringLiteral("c:::::2"));
    QCOMPARE(ServerFixture::call(DOWSPOD, QStringLiteral("2026:1")), QStringLiteral("d"));
    QCOMPARE(ServerFixture::call(DOWSPPR, QStringLiteral("2026:1")), QStringLiteral("::"));
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:1")});
    // The replaced order's purpose is gone from the history as well.
    QCOMPARE(ServerFixture::call(DOWSZPR, QStringLiteral("2026:")), QStringLiteral("2026#1::::"));
}

void TestOrders::saveRefusesAKeyWithoutYearOrNumber_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty number") << QStringLiteral("2026:");
    QTest::newRow("empty year") << QStringLiteral(":5");
    QTest::newRow("empty key") << QStringLiteral("");
    QTest::newRow("no separator") << QStringLiteral("2026");
    QTest::newRow("separator in the number") << QStringLiteral("2026:5:1");
}

void TestOrders::saveRefusesAKeyWithoutYearOrNumber()
{
    QFETCH(QString, key);
    ServerFixture::saveOrder(QStringLiteral("2026:5"), QStringLiteral("kept"), QStringLiteral("kept"), QStringLiteral("kept"));
    bool refused = false;
    try {
        ServerFixture::saveOrder(key, QStringLiteral("new"), QStringLiteral("new"), QStringLiteral("new"));
    } catch (const std::runtime_error &error) {
        refused = true;
        QVERIFY2(QString::fromUtf8(error.what()).contains(key), error.what());
    }
    QVERIFY(refused);
    QVERIFY(!m_fixture->control->ErrorName().isEmpty());
    QCOMPARE(m_fixture->storage().allOrders().size(), std::size_t(1));
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:5")), QStringLiteral("kept"));
    // The next line runs normally and clears the error.
    QVERIFY(m_fixture->control->ErrorName().isEmpty());
}

void TestOrders::deleteAnswersInASentence()
{
    ServerFixture::saveOrder(QStringLiteral("2026:3"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c::"));
    ServerFixture::saveOrder(QStringLiteral("2026:4"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c::"));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:3")), QStringLiteral("Доручення № 3 за 2026 рік знищено."));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:3")), QStringLiteral("Доручення № 3 за 2026 рік не знайдено."));
    QCOMPARE(ServerFixture::call(DORK, QStringLiteral("2026:")), QStringLiteral("Доручення «2026:» не знайдено."));
    QCOMPARE(ServerFixture::walkB(DOWN, QStringLiteral("2026:")), QStringList{QStringLiteral("2026:4")});
    QCOMPARE(ServerFixture::call(DOWSPPL, QStringLiteral("2026:3")), QStringLiteral(""));
}

void TestOrders::sumsReport()
{
    QCOMPARE(ServerFixture::walkB(PRNSUM, QStringLiteral("2026:")), QStringList());
    ServerFixture::saveOrder(QStringLiteral("2026:10"), QStringLiteral("01.02.2026:Платник:1:Банк:300465:2600:10.00"),
                             QStringLiteral("x"), QStringLiteral("::"));
    // Empty inner fields stay in place, so the sum is still field 9.
    ServerFixture::saveOrder(QStringLiteral("2026:2"), QStringLiteral("::::::2.50"), QStringLiteral("x"), QStringLiteral("::"));
    // A short part is filled out to seven fields; a longer one is cut to seven.
    ServerFixture::saveOrder(QStringLiteral("2026:3"), QStringLiteral("03.02.2026"), QStringLiteral("x"), QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2026:4"), QStringLiteral("a:b:c:d:e:f:4.00:extra"), QStringLiteral("x"),
                             QStringLiteral("::"));
    ServerFixture::saveOrder(QStringLiteral("2025:1"), QStringLiteral("other year"), QStringLiteral("x"), QStringLiteral("::"));
    const QStringList replies = ServerFixture::walkB(PRNSUM, QStringLiteral("2026:"));
    QCOMPARE(replies, (QStringList{QStringLiteral("2026:2:::::::2.50"), QStringLiteral("2026:3:03.02.2026::::::"),
                                   QStringLiteral("2026:4:a:b:c:d:e:f:4.00"),
                                   QStringLiteral("2026:10:01.02.2026:Платник:1:Банк:300465:2600:10.00")}));
    for (const QString &reply : replies)
        QCOMPARE(reply.count(u':'), 8);
    QCOMPARE(ServerFixture::call(PRNSUM, replies.last()), QStringLiteral("2026:"));
}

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
