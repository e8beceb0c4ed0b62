// Who signs each printed order: for each signature the payer's own name where
// the payer directory holds one, the institution's otherwise; each payer and
// the institution read once however many orders are printed.
#include <support/FakeControl.h>

#include <orders/PrintedOrders.h>
#include <record/ServerLines.h>

#include <QHash>
#include <QtTest>

using namespace record::lines;

class TestSigners : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fake.reset(); }

    void eachSignatureChosenOnItsOwn_data();
    void eachSignatureChosenOnItsOwn();
    void eachPayerReadOnce();

private:
    std::unique_ptr<FakeControl> m_fake;
};

void TestSigners::init()
{
    m_fake = std::make_unique<FakeControl>();
    m_fake->install();
    // The payers' own, as PLWPS gives them: nothing for a payer without.
    static const QHash<QString, QString> own{
        {u"BOTH"_qs, u"BOTH:Іваненко Іван:Петренко Ольга"_qs},
        {u"HEAD"_qs, u"HEAD:Коваль Ганна:"_qs},
        {u"CHIEF"_qs, u"CHIEF::Мельник Зоя"_qs},
        {u"BLANK"_qs, u"BLANK: : "_qs},
    };
    m_fake->respond(PLWPS, [](const FakeControl::Call &call) { return own.value(call.p0); });
    m_fake->respond(USW, [](const FakeControl::Call &) {
        return u"Установа:Савчук Олена:2934801560:Гнатюк Тетяна:3017205846:UA01:43950119"_qs;
    });
}

void TestSigners::eachSignatureChosenOnItsOwn_data()
{
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("chiefAccountant");
    QTest::newRow("both its own") << u"BOTH"_qs << u"Іваненко Іван"_qs << u"Петренко Ольга"_qs;
    QTest::newRow("its own head only") << u"HEAD"_qs << u"Коваль Ганна"_qs << u"Гнатюк Тетяна"_qs;
    QTest::newRow("its own chief accountant only") << u"CHIEF"_qs << u"Савчук Олена"_qs << u"Мельник Зоя"_qs;
    QTest::newRow("none of its own") << u"NONE"_qs << u"Савчук Олена"_qs << u"Гнатюк Тетяна"_qs;
    QTest::newRow("blanks are no names") << u"BLANK"_qs << u"Савчук Олена"_qs << u"Гнатюк Тетяна"_qs;
    QTest::newRow("no payer code") << QString() << u"Савчук Олена"_qs << u"Гнатюк Тетяна"_qs;
}

void TestSigners::eachSignatureChosenOnItsOwn()
{
    QFETCH(QString, payer);
    QFETCH(QString, head);
    QFETCH(QString, chiefAccountant);
    const orders::Signers signers = orders::SignerBook().forPayer(payer);
    QCOMPARE(signers.head, head);
    QCOMPARE(signers.chiefAccountant, chiefAccountant);
    // A code is asked for; an empty one is not.
    QCOMPARE(m_fake->count(PLWPS), payer.isEmpty() ? 0 : 1);
}

// A year of orders costs one call per payer, not per order, and the
// institution is read once, and only when a payer lacks a name of its own.
void TestSigners::eachPayerReadOnce()
{
    orders::SignerBook book;
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(book.forPayer(u"BOTH"_qs).head, u"Іваненко Іван"_qs);
        QCOMPARE(m_fake->count(USW), 0);
    }
    for (int round = 0; round < 3; ++round) {
        for (const QString &payer : {u"HEAD"_qs, u"NONE"_qs, u"BOTH"_qs})
            book.forPayer(payer);
    }
    QCOMPARE(m_fake->count(PLWPS), 3);
    QCOMPARE(m_fake->count(USW), 1);
    QCOMPARE(book.forPayer(u"HEAD"_qs).chiefAccountant, u"Гнатюк Тетяна"_qs);
}

QTEST_GUILESS_MAIN(TestSigners)
#include "tst_signers.moc"
