// The marks in the payment order window: beside both codes, bank codes and
// accounts, following loads, choices and typing, naming the bank a moment
// after a handler has done its calls, and never changing a save. The accounts
// show a whole IBAN; they moved to free space and kept their tab order.
#include "OfficeScript.h"

#include <hints/BankNames.h>
#include <payorder/TFormPayOrder.h>
#include <support/RecordingMessageBoxes.h>
#include <support/WindowMarks.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace windowmarks;
using checks::Kind;
namespace lines = record::lines;

// Makes the type usable as a QTest column, which typedTextIsMarked_data adds and QFETCH reads
// back; the macro has to stand outside every namespace.
Q_DECLARE_METATYPE(checks::Kind)

namespace {

// Both are 29 characters long and carry the bank code in characters 5 to 10. Cases below cut or
// misspell them, so a changed length or bank code also changes the expected tooltips.
const QString Treasury = u"UA848999980000031211811006076"_qs; // bank 899998
const QString Privat = u"UA613052990000026001052314567"_qs;   // bank 305299
// Payer's code, bank code and account, then the same three for the payee.
const QStringList Marked{u"ComboBox2"_qs, u"Edit4"_qs, u"ComboBox3"_qs, u"ComboBox4"_qs, u"Edit8"_qs, u"ComboBox5"_qs};

} // namespace

class TestPayOrderMarks : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to separate locations, so a run leaves the user's own
    // settings alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    // QTest pairs a _data slot with its test by name and runs init and cleanup around each row, so
    // every row gets a fresh window.
    void accountsShowAWholeIban_data();
    void accountsShowAWholeIban();
    void marksAndMovedAccountsStandInFreeSpace();
    void tabOrderIsKept();
    void loadedOrdersAreMarked();
    void chosenPayerIsNamedAfterTheHandler();
    void typedTextIsMarked_data();
    void typedTextIsMarked();
    void invalidDetailsAreSavedAsBefore();

private:
    bool open();
    void type(QWidget *box, const QString &text);

    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<OfficeScript> office;
    // Built by open(), not by init(), so it stays null until a test asks for the window.
    std::unique_ptr<TFormPayOrder> form;
};

void TestPayOrderMarks::init()
{
    fake = std::make_unique<FakeControl>();
    fake->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    office = std::make_unique<OfficeScript>();
    OfficeScript &o = *office;
    o.numbers[u"2026"_qs] = {u"1"_qs, u"2"_qs};
    // An order of before IBAN, and one whose payer bank code is not its IBAN's.
    o.orders[u"2026:1"_qs] = {u"10.01.2026:Ліцей:02141561:ДКСУ:820172:35418001002451:10.00"_qs,
                              u"Епіцентр:32855961:02141561:ПриватБанк:305299:26001052314567:десять"_qs, u"::"_qs};
    // The payer part runs date, name, code, bank, bank code, account, sum; the payee part runs
    // name, code, the payer's code again, bank, bank code, account, sum in words. In 1759013770
    // the first nine digits give a check digit of 6, but the number ends in 0, which the payee's
    // mark must report.
    o.orders[u"2026:2"_qs] = {u"11.01.2026:Ліцей:02141561:ДКСУ:820172:"_qs + Treasury + u":10.00"_qs,
                              u"ФОП Петренко:1759013770:02141561:ПриватБанк:305299:"_qs + Privat + u":десять"_qs,
                              u"::"_qs};
    o.payerCodes = {u"02141561"_qs};
    // Unlike in both orders, the bank code here agrees with the IBAN (899998), so choosing this
    // payer gives valid marks.
    o.payers[u"02141561"_qs] = u"02141561:Ліцей:ДКСУ:899998:"_qs + Treasury;
    o.accounts[u"02141561"_qs] = {Treasury};
    o.payeeCodes = {u"32855961"_qs};
    o.payees[u"32855961"_qs] = u"32855961:Епіцентр:ПриватБанк:305299:"_qs + Privat;
    o.accounts[u"32855961"_qs] = {Privat};
    o.answer(*fake);
    fake->respond(lines::BNKN, [](const FakeControl::Call &) { return u"2"_qs; });
    // Only 899998 has a name; any other code, 305299 included, gets an empty reply.
    fake->respond(lines::BNK, [](const FakeControl::Call &c) {
        return c.p0 == u"899998"_qs ? u"899998:Казначейство України:Нормальний"_qs : QString();
    });
}

void TestPayOrderMarks::cleanup()
{
    // The window goes first, while the fake control and the message boxes it may still use exist.
    // Resetting an empty pointer does nothing, so this also works when a test stopped before
    // open().
    form.reset();
    boxes.reset();
    fake.reset();
    office.reset();
}

// Shown, active, the proposed order loaded; the log then starts empty.
bool TestPayOrderMarks::open()
{
    form = std::make_unique<TFormPayOrder>();
    if (!showAndLoadTheProposal(*form, *fake))
        return false;
    // Start-up calls are dropped, so what a test later finds in the log comes from its own
    // actions.
    fake->clearLog();
    return true;
}

void TestPayOrderMarks::type(QWidget *box, const QString &text)
{
    // Characters go in one by one as key events, so handlers see every intermediate text. The box
    // is not emptied here; callers replacing a text clear it first.
    box->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestPayOrderMarks::accountsShowAWholeIban_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("debit") << u"ComboBox3"_qs;
    QTest::newRow("credit") << u"ComboBox5"_qs;
}

void TestPayOrderMarks::accountsShowAWholeIban()
{
    QFETCH(QString, box);
    QVERIFY(open());
    QVERIFY(showsWholly(form->findChild<QWidget *>(box), Treasury));
}

void TestPayOrderMarks::marksAndMovedAccountsStandInFreeSpace()
{
    QVERIFY(open());
    QStringList placed{u"ComboBox3"_qs, u"ComboBox5"_qs, u"Label6"_qs, u"Label11"_qs};
    for (const QString &name : Marked) {
        hints::CheckMark *mark = markOf(form.get(), name);
        QVERIFY2(mark, qPrintable(name));
        const QRect box = form->findChild<QWidget *>(name)->geometry();
        // QRect::right() is the last pixel inside the box, so + 4 leaves three free pixels: a box
        // at x 100, 50 wide, ends at 149 and its mark starts at 153.
        QCOMPARE(mark->geometry().left(), box.right() + 4);
        QVERIFY(box.top() <= mark->geometry().top() && mark->geometry().bottom() <= box.bottom());
        QVERIFY(form->rect().contains(mark->geometry()));
        placed << mark->objectName();
    }
    // (The rules under the blocks, Label17 and Label18, lie under the boxes
    // of the bank rows as they always did.)
    QStringList found = overlaps(form.get(), placed);
    // A pair is dropped if either name is one of the rules, whatever the other is.
    found.removeIf([](const QString &pair) { return pair.contains(u"Label17"_qs) || pair.contains(u"Label18"_qs); });
    QCOMPARE(found, QStringList());
    // Each account is on its party's code row, its label beside it.
    QCOMPARE(form->ComboBox3->y(), form->ComboBox2->y());
    QCOMPARE(form->ComboBox5->y(), form->ComboBox4->y());
    QVERIFY(form->Label6->geometry().right() < form->ComboBox3->x());
    QVERIFY(form->Label11->geometry().right() < form->ComboBox5->x());
}

void TestPayOrderMarks::tabOrderIsKept()
{
    QVERIFY(open());
    form->ComboBox1->setFocus();
    // Each account shares a row with its party's code but comes three stops after it, behind the
    // bank and its code.
    const QStringList expected{u"ComboBox1"_qs, u"ComboBox7"_qs, u"Edit1"_qs,     u"Edit2"_qs,     u"ComboBox2"_qs,
                               u"Edit3"_qs,     u"Edit4"_qs,     u"ComboBox3"_qs, u"Edit6"_qs,     u"Edit7"_qs,
                               u"ComboBox4"_qs, u"Edit10"_qs,    u"Edit8"_qs,     u"ComboBox5"_qs, u"Edit11"_qs};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        // Focus may sit in an inner widget with a qt_ name; climbing to the first other name gives
        // the box itself.
        while (focus && focus->objectName().startsWith(u"qt_"_qs))
            focus = focus->parentWidget();
        seen << (focus ? focus->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, expected);
}

void TestPayOrderMarks::loadedOrdersAreMarked()
{
    QVERIFY(open());
    form->ComboBox1->setText(QString());
    type(form->ComboBox1, u"1"_qs);
    QCOMPARE(form->ComboBox3->text(), u"35418001002451"_qs);
    // Fourteen digits are no IBAN, so the account is neither right nor wrong, and 820172 in Edit4
    // has no IBAN to contradict it. In order 2 the same 820172 meets an IBAN of bank 899998 and
    // becomes an error.
    QCOMPARE(markOf(form.get(), u"ComboBox3"_qs)->verdict().kind, Kind::NotChecked);
    QCOMPARE(markOf(form.get(), u"Edit4"_qs)->verdict().kind, Kind::Valid);
    QCOMPARE(markOf(form.get(), u"ComboBox2"_qs)->verdict().kind, Kind::Valid);

    form->ComboBox1->setText(QString());
    type(form->ComboBox1, u"2"_qs);
    QCOMPARE(markOf(form.get(), u"Edit4"_qs)->toolTip(), u"Помилка: не збігається з IBAN: 899998"_qs);
    QCOMPARE(markOf(form.get(), u"Edit8"_qs)->verdict().kind, Kind::Valid);
    QCOMPARE(markOf(form.get(), u"ComboBox4"_qs)->toolTip(),
             u"Помилка: РНОКПП: контрольна цифра 0 не збігається (має бути 6)"_qs);
    QCOMPARE(form->Edit4->text(), u"820172"_qs); // shown, never corrected
}

void TestPayOrderMarks::chosenPayerIsNamedAfterTheHandler()
{
    QVERIFY(open());
    form->ComboBox2->setFocus();
    QTest::keyClick(form->ComboBox2, Qt::Key_Down);
    // Copied before the event loop runs again, so it holds just the calls made while the key was
    // handled.
    const QStringList handler = fake->linesRun();
    QVERIFY(!handler.contains(lines::BNK) && !handler.contains(lines::BNKN));
    QCOMPARE(form->ComboBox3->text(), Treasury);
    // The name arrives later, so this has to keep processing events until the tooltip changes; a
    // plain compare would come too early.
    QTRY_COMPARE(markOf(form.get(), u"ComboBox3"_qs)->toolTip(),
                 u"Правильно: IBAN, банк 899998 — Казначейство України"_qs);
    QCOMPARE(markOf(form.get(), u"Edit4"_qs)->toolTip(), u"Правильно: код банку 899998 — Казначейство України"_qs);
    // The bank directory after the handler; the budget accounts directory
    // (the payee's side) may be asked then too, never within the handler.
    QVERIFY(!handler.contains(lines::BUDN) && !handler.contains(lines::BUDR));
    QStringList afterwards = fake->linesRun().mid(handler.size());
    afterwards.removeAll(lines::BUDN);
    afterwards.removeAll(lines::BUDR);
    QCOMPARE(fake->linesRun().mid(0, handler.size()), handler);
    // One lookup of each line, although two marks name the bank.
    QCOMPARE(afterwards, (QStringList{lines::BNKN, lines::BNK}));
}

void TestPayOrderMarks::typedTextIsMarked_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("toolTip");
    // Treasury with its five zeros after the bank code typed as letters: UA84 and 899998 fill ten
    // characters, so the first wrong one is the 11th. The length is still 29 and raises no error
    // of its own.
    QTest::newRow("debit, letter O for zero") << u"ComboBox3"_qs << u"UA84899998OOOOO31211811006076"_qs << Kind::Invalid
                                              << u"Помилка: IBAN: символ 11 — не цифра"_qs;
    QTest::newRow("credit, one digit short")
        << u"ComboBox5"_qs << Privat.left(28) << Kind::Invalid << u"Помилка: IBAN: має бути 29 символів, зараз 28"_qs;
    QTest::newRow("payee bank code") << u"Edit8"_qs << u"30529"_qs << Kind::Invalid
                                     << u"Помилка: код банку: має бути 6 цифр, зараз 5"_qs;
    QTest::newRow("payer bank code") << u"Edit4"_qs << u"3OO465"_qs << Kind::Invalid
                                     << u"Помилка: код банку: символ 2 — не цифра"_qs;
}

void TestPayOrderMarks::typedTextIsMarked()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(Kind, kind);
    QFETCH(QString, toolTip);
    QVERIFY(open());
    type(form->findChild<QWidget *>(box), typed);
    hints::CheckMark *mark = markOf(form.get(), box);
    // Compared without waiting: the verdict on a typed text must be there as soon as the last key
    // is handled.
    QCOMPARE(mark->verdict().kind, kind);
    QCOMPARE(mark->toolTip(), toolTip);
}

void TestPayOrderMarks::invalidDetailsAreSavedAsBefore()
{
    QVERIFY(open());
    form->ComboBox3->setText(u"UA84 8999"_qs);
    form->Edit4->setText(u"82017"_qs);
    // Number 3 is not among the stored 1 and 2, so saving has nothing to replace and no question
    // is due.
    form->ComboBox1->setText(u"3"_qs);
    fake->clearLog();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(fake->count(lines::DOR), 1);
    QCOMPARE(fake->calls.last().p0, u"2026:3"_qs);
    // Bank code and account are neighbours in the payer part, so one search shows that both went
    // out exactly as entered, space included.
    QVERIFY(fake->calls.last().p1.contains(u":82017:UA84 8999:"_qs));
    QVERIFY(boxes->shown.isEmpty());
}

QTEST_MAIN(TestPayOrderMarks)
#include "tst_payorder_marks.moc"
