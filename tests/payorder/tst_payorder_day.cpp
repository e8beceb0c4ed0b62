#include "../server/ServerFixture.h"

#include <dblink/Channel.h>
#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <payorder/TFormPayOrder.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>
#include <support/Settled.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace lines = record::lines;

// A whole day of work in the payment order window, on the embedded database
// through the real control and server routines.
class TestPayOrderDay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void initTestCase_data() { ServerFixture::backendRows(); }
    void init();
    void cleanup();

    void wholeDay();
    void historyCopiesTheStoredPurposeOfAnyNumber();

private:
    // Opens a fresh window as the menu does and waits for its first activation.
    bool openWindow();
    void closeWindow();
    void typeInto(QWidget *w, const QString &text);
    void choose(toolkit::TComboBox *box, const QString &text);
    void fillOrder(const QString &payer, const QString &payee, const QString &sum, const QString &purpose);
    std::optional<storage::PaymentOrder> stored(const QString &number);

    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<TFormPayOrder> m_form;
};

void TestPayOrderDay::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void TestPayOrderDay::init()
{
    SERVER_FIXTURE_INIT(m_fixture);
    m_fixture->server().clock().setToday([]() { return QDate(2026, 3, 5); });
    m_boxes = std::make_unique<RecordingMessageBoxes>();

    // The directories, as their windows store them.
    for (const QString &payer : {u"02141567:Школа № 3:ДКСУ, м. Київ:820172:35418001002451"_qs,
                                 u"02141567:Школа № 3:ДКСУ, м. Київ:820172:35418001002452"_qs,
                                 u"38012345:Ліцей № 1:АТ Ощадбанк:300465:26001000000001"_qs})
        QCOMPARE(dblink::ServerCall(lines::PLR, payer), u"1"_qs);
    QCOMPARE(dblink::ServerCall(lines::ODR, u"40128345:ТОВ «Ґрунт»:АТ «Універсал Банк»:322001:26009924456123"_qs),
             u"1"_qs);
}

void TestPayOrderDay::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    m_fixture.reset();
}

bool TestPayOrderDay::openWindow()
{
    m_form = std::make_unique<TFormPayOrder>();
    QSignalSpy activated(m_form.get(), &toolkit::TForm::activate);
    m_form->show();
    return QTest::qWaitForWindowActive(m_form.get()) && (activated.count() > 0 || activated.wait(2000));
}

void TestPayOrderDay::closeWindow()
{
    m_form->hide();
    m_form.reset();
}

void TestPayOrderDay::typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestPayOrderDay::choose(toolkit::TComboBox *box, const QString &text)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    typeInto(box, text);
}

void TestPayOrderDay::fillOrder(const QString &payer, const QString &payee, const QString &sum, const QString &purpose)
{
    choose(m_form->ComboBox2, payer);
    choose(m_form->ComboBox4, payee);
    m_form->Edit6->clear();
    typeInto(m_form->Edit6, sum);
    m_form->Memo1->clear();
    typeInto(m_form->Memo1, purpose);
}

std::optional<storage::PaymentOrder> TestPayOrderDay::stored(const QString &number)
{
    return m_fixture->server().storage().order(u"2026"_qs, number);
}

void TestPayOrderDay::wholeDay()
{
    const QString words150 = dblink::ServerCall(lines::DS, u"150.50"_qs);
    QVERIFY(!words150.isEmpty());

    // Morning: three orders.
    QVERIFY(openWindow());
    QCOMPARE(m_form->ComboBox7->text(), u"2026"_qs);
    QCOMPARE(m_form->ComboBox1->text(), u"1"_qs);
    QCOMPARE(m_form->Edit1->text(), u"05.03.2026"_qs);
    fillOrder(u"02141567"_qs, u"40128345"_qs, u"150.50"_qs, u"Оплата за ґрунт"_qs);
    QCOMPARE(m_form->Edit2->text(), u"Школа № 3"_qs);
    // The record holds the account stored last; the list holds them all.
    QCOMPARE(m_form->ComboBox3->text(), u"35418001002452"_qs);
    QCOMPARE(m_form->ComboBox3->items(), (QStringList{u"35418001002451"_qs, u"35418001002452"_qs}));
    QCOMPARE(m_form->Edit11->text(), words150);
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_form->ComboBox1->text(), u"2"_qs);
    fillOrder(u"38012345"_qs, u"40128345"_qs, u"20"_qs, u"Оплата за лютий"_qs);
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    fillOrder(u"02141567"_qs, u"40128345"_qs, u"3000"_qs, u"Аванс"_qs);
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    QVERIFY(m_boxes->shown.isEmpty());
    const auto first = stored(u"1"_qs);
    QVERIFY(first);
    QCOMPARE(first->payerPart, u"05.03.2026:Школа № 3:02141567:ДКСУ, м. Київ:820172:35418001002452:150.50"_qs);
    QCOMPARE(first->payeePart,
             u"ТОВ «Ґрунт»:40128345:02141567:АТ «Універсал Банк»:322001:26009924456123:"_qs + words150);
    QCOMPARE(first->purposePart, u"Оплата за ґрунт::"_qs);
    closeWindow();

    // Reopened: the next number, and the day's purposes in the history.
    QVERIFY(openWindow());
    QCOMPARE(m_form->ComboBox1->text(), u"4"_qs);
    QCOMPARE(m_form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    QCOMPARE(m_form->Edit2->text(), QString());
    QCOMPARE(m_form->ComboBox6->count(), 12);

    // Load order 2, change its sum and save it under its own number: no question.
    m_form->ComboBox1->setText(QString());
    typeInto(m_form->ComboBox1, u"2"_qs);
    QCOMPARE(m_form->Edit2->text(), u"Ліцей № 1"_qs);
    QCOMPARE(m_form->Edit6->text(), u"20"_qs);
    QCOMPARE(m_form->Memo1->toPlainText(), u"Оплата за лютий"_qs);
    m_form->Edit6->selectAll();
    typeInto(m_form->Edit6, u"25"_qs);
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(stored(u"2"_qs)->payerPart.endsWith(u":25"_qs));
    QCOMPARE(stored(u"2"_qs)->payeePart.section(u':', 6), dblink::ServerCall(lines::DS, u"25"_qs));
    QCOMPARE(m_form->ComboBox1->text(), u"4"_qs);

    // A colleague stores order 4 meanwhile; saving this window's new order under 4 asks, and "no" keeps hers.
    const storage::PaymentOrder colleagues{u"2026"_qs, u"4"_qs, u"05.03.2026:Колега::::: 1"_qs, u"::::::"_qs, u"::"_qs};
    m_fixture->server().storage().storeOrder(colleagues);
    m_boxes->answerNext(false);
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->log(),
             QStringList{u"question: Платіжне доручення № 4 за 2026 рік уже записане. Замінити його?"_qs});
    QCOMPARE(stored(u"4"_qs)->payerPart, colleagues.payerPart);
    QVERIFY(testsupport::settled(m_form.get()));
    QCOMPARE(m_form->Edit2->text(), u"Ліцей № 1"_qs); // answering reloaded nothing
    QCOMPARE(m_form->ComboBox1->text(), u"4"_qs);

    // Delete order 3.
    m_form->ComboBox1->setText(QString());
    typeInto(m_form->ComboBox1, u"3"_qs);
    QCOMPARE(m_form->Edit6->text(), u"3000"_qs);
    QTest::mouseClick(m_form->BitBtn2, Qt::LeftButton);
    QCOMPARE(m_form->Label21->text(), u"Доручення № 3 за 2026 рік знищено."_qs);
    QVERIFY(!stored(u"3"_qs));
    QCOMPARE(m_form->Edit6->text(), u"3000"_qs);
    closeWindow();

    // The rest of the office's day: twenty more orders, then page the history.
    m_fixture->server().storage().transaction([this]() {
        for (int n = 10; n < 30; ++n) {
            m_fixture->server().storage().storeOrder(
                storage::PaymentOrder{u"2026"_qs, QString::number(n), u"05.03.2026::::::1"_qs, u"::::::"_qs,
                                      u"Призначення "_qs + QString::number(n) + u"::"_qs});
        }
    });
    QVERIFY(openWindow());
    // 23 numbers: 24 is stored, and so is every number up to 29.
    QCOMPARE(m_form->ComboBox1->text(), u"30"_qs);
    // Entries: 1 and 2 (order 4 has no purpose, so no entry), then 10..29; eleven to a page.
    // The number in the first line of the page's first entry.
    const auto pageStart = [this]() { return dblink::TakeField(1, m_form->ComboBox6->itemText(0), u" "_qs); };
    QCOMPARE(m_form->ComboBox6->count(), 44);
    QCOMPARE(pageStart(), u"1"_qs);
    QCOMPARE(m_form->ComboBox6->itemText(0).mid(6), u"Оплата за ґрунт"_qs);
    m_form->ComboBox6->setFocus();
    QTest::keyClick(m_form->ComboBox6, Qt::Key_End);
    QCOMPARE(pageStart(), u"19"_qs);
    QCOMPARE(m_form->ComboBox6->itemText(40).mid(6), u"Призначення 29"_qs);
    QCOMPARE(m_form->Label21->text(), QString()); // the control's ErrorName after a good call
    QTest::keyClick(m_form->ComboBox6, Qt::Key_PageUp);
    QCOMPARE(pageStart(), u"1"_qs);
    QTest::keyClick(m_form->ComboBox6, Qt::Key_PageDown);
    QCOMPARE(pageStart(), u"19"_qs);
    QTest::keyClick(m_form->ComboBox6, Qt::Key_Home);
    QCOMPARE(pageStart(), u"1"_qs);
    QCOMPARE(m_form->ComboBox6->count(), 44);

    // Copy an entry into the purpose and save it as the next order.
    m_form->ComboBox6->setItemIndexSilently(3);
    QTest::keyClick(m_form->ComboBox6, Qt::Key_Down);
    QCOMPARE(m_form->Memo1->toPlainText(), u"Оплата за лютий"_qs);
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QCOMPARE(stored(u"30"_qs)->purposePart, u"Оплата за лютий::"_qs);
    QVERIFY(m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox).isEmpty());
}

// The history's lines as the server shows them, whatever the length of the
// order's number: choosing an entry gives back the purpose as it was stored.
void TestPayOrderDay::historyCopiesTheStoredPurposeOfAnyNumber()
{
    const QStringList numbers{u"7"_qs, u"123456"_qs, u"1234567"_qs, u"12 3"_qs};
    for (const QString &number : numbers) {
        m_fixture->server().storage().storeOrder(
            storage::PaymentOrder{u"2026"_qs, number, u"05.03.2026::::::1"_qs, u"::::::"_qs,
                                  u"Оплата № "_qs + number + u":за січень:рахунок 7"_qs});
    }
    QVERIFY(openWindow());
    QCOMPARE(m_form->ComboBox6->count(), 4 * numbers.size());

    m_form->ComboBox6->setFocus();
    QStringList copied;
    for (int entry = 0; entry < numbers.size(); ++entry) {
        m_form->ComboBox6->setItemIndexSilently(4 * entry - 1);
        QTest::keyClick(m_form->ComboBox6, Qt::Key_Down);
        copied << m_form->Memo1->toPlainText();
    }
    QStringList stored;
    for (const QString &number : numbers)
        stored << u"Оплата № "_qs + number + u"\nза січень\nрахунок 7"_qs;
    QCOMPARE(copied, stored);
}

QTEST_MAIN(TestPayOrderDay)
#include "tst_payorder_day.moc"
