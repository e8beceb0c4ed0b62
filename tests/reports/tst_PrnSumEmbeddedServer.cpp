#include "../server/ServerFixture.h"
#include "ScratchDirectory.h"
#include "support/RecordingMessageBoxes.h"

#include <admin/DemoOffice.h>
#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <record/Fields.h>
#include <record/KeyOrder.h>
#include <record/Windows1251.h>
#include <reports/TFormPrnSum.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <toolkit/TEdit.h>

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

// The report written from the demonstration office on the embedded database
// and on PostgreSQL, through the real control and server routines.
class tst_PrnSumEmbeddedServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void initTestCase_data() { ServerFixture::backendRows(); }
    void init()
    {
        // A fresh database for every case.
        SERVER_FIXTURE_INIT(m_fixture);
        storage::Storage &office = m_fixture->storage();
        admin::DemoOffice::fill(office);
        // An order whose payer name and date are empty: its sum must still
        // land in the sum column.
        office.storeOrder(storage::PaymentOrder{
            QStringLiteral("2027"), QStringLiteral("1"),
            QStringLiteral("::02141567:ДКСУ, м. Київ:820172:35418001002451:431.07"),
            QStringLiteral("ТОВ «Ґрунт»:40128345:02141567:АТ «Універсал Банк»:322001:26009924456123:"),
            QStringLiteral("::")});
        m_dir = std::make_unique<ScratchDirectory>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        m_dir.reset();
        m_fixture.reset();
    }

    void writesTheYearAsTheServerHoldsIt_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("orders");
        QTest::newRow("2025") << QStringLiteral("2025") << 19;
        QTest::newRow("2026") << QStringLiteral("2026") << 12;
        QTest::newRow("an order without a payer name") << QStringLiteral("2027") << 1;
        QTest::newRow("a year without orders") << QStringLiteral("1999") << 0;
    }
    void writesTheYearAsTheServerHoldsIt()
    {
        QFETCH(QString, year);
        QFETCH(int, orders);

        // What the server holds for the year, in its key order: the number
        // and the sum (the last field of the payer's part).
        std::vector<storage::PaymentOrder> held;
        for (const storage::PaymentOrder &order : m_fixture->storage().allOrders()) {
            if (order.year == year)
                held.push_back(order);
        }
        std::sort(held.begin(), held.end(), [](const storage::PaymentOrder &a, const storage::PaymentOrder &b) {
            return record::keyorder::less(a.number, b.number);
        });
        QCOMPARE(int(held.size()), orders);
        QByteArray expected("N_          |   \xd1\xf3\xec\xe0\r\n");
        for (const storage::PaymentOrder &order : held)
            expected +=
                record::toWindows1251(order.number + QStringLiteral("          | ") + record::field(7, order.payerPart))
                + "\r\n";

        RecordingMessageBoxes boxes;
        TFormPrnSum form;
        form.Edit1->setText(year);
        form.Button1->click();

        QCOMPARE(boxes.log(), QStringList{});
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), expected);
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

private:
    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<ScratchDirectory> m_dir;
};

QTEST_MAIN(tst_PrnSumEmbeddedServer)
#include "tst_PrnSumEmbeddedServer.moc"
