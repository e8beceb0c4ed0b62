// Payments to the budget in the order window: the marks on the payee's account
// and on the purpose (the year's budget accounts directory asked through BUDN
// and BUDR after the handlers, never walked), and "Бюджетний платіж…", whose
// dialog puts "<code> <information>" into the purpose box exactly, offers an
// old "*;101;…" purpose converted and shows the payee's account as the
// directory has it.
#include "OfficeScript.h"

#include <hints/CheckMark.h>
#include <payorder/BudgetPaymentDialog.h>
#include <payorder/TFormPayOrder.h>
#include <record/DirectoryRecords.h>
#include <support/RecordingMessageBoxes.h>
#include <support/WindowMarks.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using checks::Kind;
namespace lines = record::lines;

// Checks how the order window treats payments to the budget, against a scripted server. init()
// builds a fresh fake, message box recorder and office for each test row, and open() makes the
// window and waits for its first load. A test then sets the payee and the purpose and either polls
// the two marks until they settle or goes through runDialog(), which works inside the modal
// dialog. The hasList member decides whether the fake has a 2026 directory, so a test sets it
// before opening the window. Registering Kind here lets it be a test data column.
Q_DECLARE_METATYPE(checks::Kind)

namespace {

// The tests put this code in the order as the payee's, even together with OtherAccount, which
// belongs to OtherOffice; that mismatch is what makes an account mark Invalid.
const QString TaxOffice = u"43141471"_qs;
const QString OtherOffice = u"37993783"_qs;
// Revenue accounts at the Treasury: the tax office's, another office's, one
// the directory lacks; and a commercial bank's.
const QString EsvAccount = checks::makeIban(u"899998"_qs, u"31119000000101"_qs);
// makeIban builds the number from the bank code and the account, so the samples need no check
// digits worked out by hand.
const QString OtherAccount = checks::makeIban(u"899998"_qs, u"31119000000202"_qs);
// It shares bank code 899998 with the two listed accounts, but BUDR in init() has no entry for it:
// a Treasury account missing from the directory.
const QString UnlistedAccount = checks::makeIban(u"899998"_qs, u"31119000000303"_qs);
// With bank code 305299 this account is not at the Treasury, so the budget rules must stay silent
// about it and about its purpose.
const QString ShopAccount = checks::makeIban(u"305299"_qs, u"26001052314567"_qs);

const QString Esv = u"101 ЄСВ за грудень 2025 р."_qs;

} // namespace

class TestPayOrderBudget : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to separate test locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void newControlsInFreeSpaceLastInTabOrder();
    void marks_data();
    void marks();
    void marksAskEachAccountOnceAndWalkNothing();
    void dialogFillsThePurposeExactly_data();
    void dialogFillsThePurposeExactly();
    void oldPurposeOfferedConverted_data();
    void oldPurposeOfferedConverted();
    void dialogShowsThePayee_data();
    void dialogShowsThePayee();
    void dialogRefusesWhatTheBoxCannotTake_data();
    void dialogRefusesWhatTheBoxCannotTake();
    void cancelLeavesThePurpose();
    void failedLookUpOpensNoDialog();

private:
    bool open();
    void payee(const QString &account, const QString &code);
    void type(QWidget *box, const QString &text);
    // Clicks "Бюджетний платіж…" and runs `atDialog` in the dialog's own event
    // loop; the dialog is rejected afterwards unless `atDialog` closed it.
    bool runDialog(const std::function<void(payorder::BudgetPaymentDialog *)> &atDialog);

    // Read by the BUDN answer at the time of each call, not when the answer is set up.
    bool hasList = true;
    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<OfficeScript> office;
    std::unique_ptr<TFormPayOrder> form;
};

void TestPayOrderBudget::init()
{
    // Qt Test runs all the rows on one object, so a row that turned the directory off would
    // otherwise turn it off for the next ones too.
    hasList = true;
    fake = std::make_unique<FakeControl>();
    fake->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    office = std::make_unique<OfficeScript>();
    office->numbers[u"2026"_qs] = {u"1"_qs};
    office->answer(*fake);
    fake->respond(lines::BNKN, [](const FakeControl::Call &) { return u"0"_qs; });
    // An empty answer, for another year or with hasList off, stands for a year without a
    // directory.
    fake->respond(lines::BUDN, [this](const FakeControl::Call &c) {
        return hasList && c.p0 == u"2026"_qs ? u"2:18.12.2026 10:00"_qs : QString();
    });
    // The question is "year:account", for example "2026:" followed by the IBAN. An account that
    // matches neither entry gets an empty answer, which the tests expect to be shown as missing
    // from the directory.
    fake->respond(lines::BUDR, [](const FakeControl::Call &c) {
        if (c.p0 == u"2026:"_qs + EsvAccount)
            return record::BudgetAccountEntry{EsvAccount, TaxOffice, u"ГУК у м. Києві"_qs, u"71010000"_qs,
                                              u"Єдиний соціальний внесок"_qs}
                .text();
        if (c.p0 == u"2026:"_qs + OtherAccount)
            return record::BudgetAccountEntry{OtherAccount, OtherOffice, u"ГУК у Львівській обл."_qs, u"11010100"_qs,
                                              u"ПДФО"_qs}
                .text();
        return QString();
    });
}

// The window goes first, while the fake it talks to still exists. The office goes last, because
// the fake's answers hold a pointer to it.
void TestPayOrderBudget::cleanup()
{
    form.reset();
    boxes.reset();
    fake.reset();
    office.reset();
}

// Returns false when the window does not become active or never asks for the payer part, so
// callers wrap it in QVERIFY.
bool TestPayOrderBudget::open()
{
    form = std::make_unique<TFormPayOrder>();
    if (!showAndLoadTheProposal(*form, *fake))
        return false;
    // Drops the calls of the first load, so that a test sees what came after. A test that must
    // count from the window's creation cannot use open().
    fake->clearLog();
    return true;
}

// Takes the bank code out of the IBAN itself, 899998 for the Treasury samples, so that the bank
// and account boxes agree and a mark can only differ because of the directory or the payee's code.
void TestPayOrderBudget::payee(const QString &account, const QString &code)
{
    form->ComboBox4->setText(code);
    form->Edit8->setText(checks::ibanBankCode(account));
    form->ComboBox5->setText(account);
}

// Sends real key events, so the box's own input handling applies, which setting the text would
// bypass. The key is Key_unknown and only the text counts, since Cyrillic letters have no ASCII
// key to name.
void TestPayOrderBudget::type(QWidget *box, const QString &text)
{
    box->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The click does not return while the modal dialog is open, so the work is queued before it. The
// result is false when no budget dialog was up as the queued callback ran. A failed check inside
// `atDialog` leaves only the callback, and the calling test goes on after it.
bool TestPayOrderBudget::runDialog(const std::function<void(payorder::BudgetPaymentDialog *)> &atDialog)
{
    bool seen = false;
    QTimer::singleShot(0, this, [&seen, atDialog]() {
        auto *dialog = qobject_cast<payorder::BudgetPaymentDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        // A failed check returns from the answer: the dialog is closed all the same.
        struct Closer {
            payorder::BudgetPaymentDialog *dialog;
            ~Closer()
            {
                // A test that pressed the insert or cancel button has usually closed the dialog
                // already; rejecting it is for those that only looked.
                if (dialog->isVisible())
                    dialog->reject();
            }
        } closer{dialog};
        atDialog(dialog);
    });
    form->BitBtn8->click();
    // If the click opened no dialog, the timer is still pending. It runs here, while `seen`, which
    // it holds by reference, is alive.
    QCoreApplication::processEvents();
    return seen;
}

void TestPayOrderBudget::newControlsInFreeSpaceLastInTabOrder()
{
    QVERIFY(open());
    QCOMPARE(form->BitBtn8->text(), u"Бюджетний платіж…"_qs);
    QCOMPARE(form->BitBtn8->geometry(), QRect(8, 352, 129, 25));
    // Under the purpose's label, left of the memo, above the history.
    QVERIFY(form->Label13->geometry().bottom() < form->BitBtn8->y());
    // QRect::right() is x + width - 1, here 8 + 129 - 1 = 136, so the memo has to start at 137 or
    // further right. In the same way the bottom is 352 + 25 - 1 = 376.
    QVERIFY(form->BitBtn8->geometry().right() < form->Memo1->x());
    QVERIFY(form->BitBtn8->geometry().bottom() < form->ComboBox6->y());
    QCOMPARE(form->Label22->objectName(), u"Label22"_qs);
    // right() is the memo's last column, so an offset of 4 leaves three free pixels between the
    // memo and the mark.
    QCOMPARE(form->Label22->x(), form->Memo1->geometry().right() + 4);
    QVERIFY(form->Memo1->y() <= form->Label22->y()
            && form->Label22->geometry().bottom() <= form->Memo1->geometry().bottom());
    for (QWidget *added : {static_cast<QWidget *>(form->BitBtn8), static_cast<QWidget *>(form->Label22)}) {
        QVERIFY2(form->rect().contains(added->geometry()), qPrintable(added->objectName()));
        QCOMPARE(windowmarks::overlaps(form.get(), {added->objectName()}), QStringList());
    }
    QCOMPARE(form->Label22->focusPolicy(), Qt::NoFocus);
    // Last in the tab order, right after "З QR-коду…".
    QWidget *next = form->BitBtn9->nextInFocusChain();
    // The focus chain also holds labels and hidden widgets, which Tab passes over, so the loop
    // steps on to the next visible widget that takes Tab.
    while (!(next->focusPolicy() & Qt::TabFocus && next->isVisible()))
        next = next->nextInFocusChain();
    QCOMPARE(next, form->BitBtn8);
    next = next->nextInFocusChain();
    // The chain is a ring. Stopping at ComboBox1 whatever its focus policy shows that nothing
    // after BitBtn8 takes Tab before the ring starts again.
    while (next != form->ComboBox1 && !(next->focusPolicy() & Qt::TabFocus && next->isVisible()))
        next = next->nextInFocusChain();
    QCOMPARE(next, form->ComboBox1);
}

void TestPayOrderBudget::marks_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<bool>("hasList");
    QTest::addColumn<Kind>("accountKind");
    QTest::addColumn<QString>("accountWord"); // the budget's word after the account's own, or none
    QTest::addColumn<Kind>("purposeKind");
    QTest::addColumn<QString>("purposeReason");

    // Taken from the checks module, so a change of its wording does not break these rows.
    const QString esvMeaning = checks::paymentTypeMeaning(u"101"_qs);
    QTest::newRow("the payee's own revenue account")
        << EsvAccount << TaxOffice << Esv << true << Kind::Valid
        << u"бюджетний рахунок отримувача з кодом 43141471, 71010000 Єдиний соціальний внесок"_qs << Kind::Valid
        << u"код виду сплати 101: "_qs + esvMeaning;
    // The two marks are judged apart: the account is wrong for this payee while the purpose is
    // still Valid.
    QTest::newRow("another payee's revenue account")
        << OtherAccount << TaxOffice << Esv << true << Kind::Invalid
        << u"рахунок належить отримувачу з кодом 37993783; Казначейство поверне платіж"_qs << Kind::Valid
        << u"код виду сплати 101: "_qs + esvMeaning;
    QTest::newRow("a revenue account, the purpose written the old way")
        << EsvAccount << TaxOffice << u"*;101;43141471;ЄСВ за грудень 2025 р.;;;"_qs << true << Kind::Valid
        << u"бюджетний рахунок отримувача з кодом 43141471, 71010000 Єдиний соціальний внесок"_qs << Kind::Invalid
        << u"старий вигляд «*;…» Казначейство не приймає: пишіть код виду сплати, пробіл і додаткову інформацію, "
           "напр. «101 ЄСВ за жовтень 2023 р.»"_qs;
    QTest::newRow("a revenue account, no payment-type code")
        << EsvAccount << TaxOffice << u"ЄСВ за грудень"_qs << true << Kind::Valid
        << u"бюджетний рахунок отримувача з кодом 43141471, 71010000 Єдиний соціальний внесок"_qs << Kind::Invalid
        << u"немає коду виду сплати: пишіть код виду сплати, пробіл і додаткову інформацію, напр. «101 ЄСВ за "
           "жовтень 2023 р.»"_qs;
    // A Treasury account missing from an existing directory is only a Warning. In the next row
    // there is no directory to compare with, and the account stays Valid with a note.
    QTest::newRow("at the Treasury, not in the directory")
        << UnlistedAccount << TaxOffice << Esv << true << Kind::Warning
        << u"рахунку немає в довіднику бюджетних рахунків за 2026 рік"_qs << Kind::Valid
        << u"код виду сплати 101: "_qs + esvMeaning;
    QTest::newRow("at the Treasury, no directory for the year")
        << UnlistedAccount << TaxOffice << u"101 ЄСВ"_qs << false << Kind::Valid
        << u"немає бюджетних рахунків за 2026 рік"_qs << Kind::Valid << u"код виду сплати 101: "_qs + esvMeaning;
    // The purpose begins with "101" here too, but the account is not at the Treasury, so the
    // number is plain text and the mark is NotChecked. The empty account word means nothing is
    // added to the account's own reason.
    QTest::newRow("a supplier's paper") << ShopAccount << TaxOffice << u"101 шт. паперу"_qs << true << Kind::Valid
                                        << QString() << Kind::NotChecked << u"не платіж до бюджету"_qs;
}

void TestPayOrderBudget::marks()
{
    QFETCH(QString, account);
    QFETCH(QString, code);
    QFETCH(QString, purpose);
    QFETCH(bool, hasList);
    QFETCH(Kind, accountKind);
    QFETCH(QString, accountWord);
    QFETCH(Kind, purposeKind);
    QFETCH(QString, purposeReason);
    // The fetched local hides the member of the same name. The member has to be set before open(),
    // because the window's marks may ask BUDN during the first load.
    this->hasList = hasList;
    QVERIFY(open());
    payee(account, code);
    form->Memo1->setPlainText(purpose);

    // The budget's word follows the account's own reason after "; ", so the expected text is put
    // together the same way.
    QString accountReason = checks::checkAccount(account).reason;
    if (!accountWord.isEmpty())
        accountReason += u"; "_qs + accountWord;
    hints::CheckMark *accountMark = windowmarks::markOf(form.get(), u"ComboBox5"_qs);
    // Polled, because the marks ask the server only after the handlers have run. The extra
    // parentheses keep the macro from splitting the braces at the comma.
    QTRY_COMPARE(accountMark->verdict(), (checks::Verdict{accountKind, accountReason}));
    QTRY_COMPARE(form->Label22->verdict(), (checks::Verdict{purposeKind, purposeReason}));
}

void TestPayOrderBudget::marksAskEachAccountOnceAndWalkNothing()
{
    // Counted from the window's creation: its marks ask what its first load showed too.
    form = std::make_unique<TFormPayOrder>();
    QVERIFY(showAndLoadTheProposal(*form, *fake));
    payee(EsvAccount, TaxOffice);
    form->Memo1->setPlainText(Esv);
    QTRY_COMPARE(form->Label22->verdict().kind, Kind::Valid);
    // Compared without polling: once the purpose mark is Valid, the account mark has to be settled
    // as well.
    QCOMPARE(windowmarks::markOf(form.get(), u"ComboBox5"_qs)->verdict().kind, Kind::Valid);
    // Retyping the account and editing the purpose ask nothing again.
    form->ComboBox5->setText(QString());
    form->ComboBox5->setText(EsvAccount);
    form->Memo1->setPlainText(u"101 ЄСВ"_qs);
    payee(OtherAccount, TaxOffice);
    // With this payee's code EsvAccount gives Valid, so Invalid can only come from the answer for
    // OtherAccount. Waiting for it makes the counts below final.
    QTRY_COMPARE(windowmarks::markOf(form.get(), u"ComboBox5"_qs)->verdict().kind, Kind::Invalid);
    QCOMPARE(fake->count(lines::BUDN), 1);
    QCOMPARE(fake->count(lines::BUDR), 2); // the ЄСВ account, the other; never the empty one
    QCOMPARE(fake->count(lines::BUDY), 0);
}

void TestPayOrderBudget::dialogFillsThePurposeExactly_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed"); // into the cleared information box
    QTest::addColumn<QString>("after");
    QTest::newRow("an empty purpose, 101 offered")
        << QString() << QString() << u"ЄСВ за грудень 2025 р."_qs << u"101 ЄСВ за грудень 2025 р."_qs;
    QTest::newRow("another code, blanks around the information")
        << QString() << u"121"_qs << u"  штраф за постановою № 5  "_qs << u"121 штраф за постановою № 5"_qs;
    QTest::newRow("an ordinary purpose replaced")
        << u"Оплата за воду\nза січень"_qs << u"140"_qs << u"борг з ПДФО"_qs << u"140 борг з ПДФО"_qs;
    // A colon separates the fields of the stored order parts, so one inside the purpose would
    // split it; the information box leaves it out.
    QTest::newRow("a colon is not taken") << QString() << u"101"_qs << u"ПДФО: грудень"_qs << u"101 ПДФО грудень"_qs;
    QTest::newRow("a purpose in the new form edited")
        << u"101 ЄСВ за листопад"_qs << QString() << u"ЄСВ за грудень"_qs << u"101 ЄСВ за грудень"_qs;
}

void TestPayOrderBudget::dialogFillsThePurposeExactly()
{
    QFETCH(QString, before);
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QVERIFY(open());
    payee(EsvAccount, TaxOffice);
    form->Memo1->setPlainText(before);
    QString preview;
    QVERIFY(runDialog([&](payorder::BudgetPaymentDialog *dialog) {
        QCOMPARE(dialog->typeCode->itemData(0).toString(), u"101"_qs);
        // An empty code in a row means the dialog's own choice is kept, and it must be 101,
        // whether offered for an empty purpose or read from one in the new form.
        if (code.isEmpty())
            QCOMPARE(dialog->typeCode->currentData().toString(), u"101"_qs);
        else
            dialog->typeCode->setCurrentIndex(dialog->typeCode->findData(code));
        dialog->information->clear();
        type(dialog->information, typed);
        // Read before the insert button closes the dialog, then compared with the row's text after
        // it, as the purpose box is: both must be the same.
        preview = dialog->preview->text();
        QVERIFY(dialog->insertButton->isEnabled());
        dialog->insertButton->click();
    }));
    QCOMPARE(preview, after);
    QCOMPARE(form->Memo1->toPlainText(), after);
    // What the order keeps reads back as the same purpose.
    QCOMPARE(checks::purposeText(form->Memo1->lines()), after);
}

void TestPayOrderBudget::oldPurposeOfferedConverted_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("codeItem");
    QTest::addColumn<QString>("after");
    // Of "*;101;43141471;ЄСВ за грудень 2025 р.;;;" the code 101 and the text stay, joined by a
    // blank; the payee's code between them is dropped.
    QTest::newRow("a code of the list") << u"*;101;43141471;ЄСВ за грудень 2025 р.;;;"_qs
                                        << u"101 — "_qs + checks::paymentTypeMeaning(u"101"_qs)
                                        << u"101 ЄСВ за грудень 2025 р."_qs;
    // An unknown code is kept, not replaced by a listed one, and the line break inside the
    // information becomes a blank.
    QTest::newRow("a code the program does not list, over two lines")
        << u"*;058;43141471;збір за\nгрудень;;;"_qs << u"058 — немає в переліку програми"_qs
        << u"058 збір за грудень"_qs;
}

void TestPayOrderBudget::oldPurposeOfferedConverted()
{
    QFETCH(QString, before);
    QFETCH(QString, codeItem);
    QFETCH(QString, after);
    QVERIFY(open());
    payee(EsvAccount, TaxOffice);
    form->Memo1->setPlainText(before);
    QVERIFY(runDialog([&](payorder::BudgetPaymentDialog *dialog) {
        QVERIFY(dialog->converted->isVisible());
        QCOMPARE(dialog->typeCode->currentText(), codeItem);
        QCOMPARE(dialog->preview->text(), after);
        dialog->insertButton->click();
    }));
    QCOMPARE(form->Memo1->toPlainText(), after);

    // A purpose in the new form is not "converted".
    QVERIFY(runDialog([](payorder::BudgetPaymentDialog *dialog) { QVERIFY(!dialog->converted->isVisible()); }));
}

void TestPayOrderBudget::dialogShowsThePayee_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("hasList");
    QTest::addColumn<QString>("note");
    QTest::newRow("the payee's own account")
        << EsvAccount << true
        << u"За довідником бюджетних рахунків за 2026 рік рахунок належить отримувачу «ГУК у м. Києві», код "
           "43141471.\nКод класифікації доходів бюджету: 71010000 Єдиний соціальний внесок."_qs;
    // The sentence about the returned payment is added only when the directory's code, here
    // 37993783, differs from the 43141471 in the order.
    QTest::newRow("another payee's account")
        << OtherAccount << true
        << u"За довідником бюджетних рахунків за 2026 рік рахунок належить отримувачу «ГУК у Львівській обл.», код "
           "37993783.\nКод класифікації доходів бюджету: 11010100 ПДФО.\nУ дорученні код одержувача 43141471: "
           "Казначейство поверне платіж."_qs;
    QTest::newRow("not in the directory")
        << UnlistedAccount << true << u"Рахунку одержувача немає в довіднику бюджетних рахунків за 2026 рік."_qs;
    QTest::newRow("no directory for the year")
        << EsvAccount << false
        << u"Довідника бюджетних рахунків за 2026 рік немає: рахунок одержувача не перевірено."_qs;
}

void TestPayOrderBudget::dialogShowsThePayee()
{
    QFETCH(QString, account);
    QFETCH(bool, hasList);
    QFETCH(QString, note);
    this->hasList = hasList;
    QVERIFY(open());
    payee(account, TaxOffice);
    QString shown;
    QVERIFY(runDialog([&shown](payorder::BudgetPaymentDialog *dialog) { shown = dialog->payeeNote->text(); }));
    QCOMPARE(shown, note);
}

void TestPayOrderBudget::dialogRefusesWhatTheBoxCannotTake_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no information") << QString()
                                    << u"Впишіть додаткову інформацію запису: що сплачується і за який період."_qs;
    QTest::newRow("blanks only") << u"   "_qs
                                 << u"Впишіть додаткову інформацію запису: що сплачується і за який період."_qs;
    // Four words of 38 wide letters and three blanks make 155 characters, 159 with "101 ". That is
    // under the 195 counted below, so the refusal comes from the lines the box can show, not from
    // the number of characters.
    QTest::newRow("more than three lines of the box")
        << QString(38, u'Ш') + u' ' + QString(38, u'Ш') + u' ' + QString(38, u'Ш') + u' ' + QString(38, u'Ш')
        << u"Призначення не вміщається у 3 рядки поля; скоротіть додаткову інформацію"_qs;
}

void TestPayOrderBudget::dialogRefusesWhatTheBoxCannotTake()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QVERIFY(open());
    form->Memo1->setPlainText(u"Оплата за воду"_qs);
    QVERIFY(runDialog([&](payorder::BudgetPaymentDialog *dialog) {
        dialog->information->clear();
        QVERIFY(!dialog->insertButton->isEnabled());
        type(dialog->information, typed);
        QVERIFY(!dialog->insertButton->isEnabled());
        QVERIFY(dialog->problem->isVisible());
        // Only the beginning is compared, so the message may go on after it.
        QVERIFY2(dialog->problem->text().startsWith(problem), qPrintable(dialog->problem->text()));
        // The 4 is the code and its blank, "101 ". Blanks alone leave 195 - 4 - 0 = 191; the long
        // row leaves 195 - 4 - 155 = 36 and is refused all the same.
        QCOMPARE(dialog->room->text(), u"Поле призначення вмістить ще %1 симв."_qs.arg(
                                           195 - 4 - dialog->information->text().trimmed().size()));
        // Enter does not put it in either.
        QTest::keyClick(dialog->information, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
    }));
    QCOMPARE(form->Memo1->toPlainText(), u"Оплата за воду"_qs);
}

void TestPayOrderBudget::cancelLeavesThePurpose()
{
    QVERIFY(open());
    form->Memo1->setPlainText(u"*;101;43141471;ЄСВ;;;"_qs);
    fake->clearLog();
    // The dialog already previews the converted text, yet cancelling must leave the old form in
    // the box, and DOR, the line that stores an order, must not run.
    QVERIFY(runDialog([](payorder::BudgetPaymentDialog *dialog) {
        QCOMPARE(dialog->preview->text(), u"101 ЄСВ"_qs);
        dialog->cancelButton->click();
    }));
    QCOMPARE(form->Memo1->toPlainText(), u"*;101;43141471;ЄСВ;;;"_qs);
    QVERIFY(!fake->linesRun().contains(lines::DOR));
}

void TestPayOrderBudget::failedLookUpOpensNoDialog()
{
    QVERIFY(open());
    payee(EsvAccount, TaxOffice);
    // Set just before the click with no event loop turn between them, so that the dialog's own
    // question meets the failure and not a later one from the marks.
    fake->failNext(lines::BUDN, u"Сервер недоступний"_qs);
    QVERIFY(!runDialog([](payorder::BudgetPaymentDialog *) {}));
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY2(boxes->shown.at(0).text.contains(u"Сервер недоступний"_qs), qPrintable(boxes->shown.at(0).text));
}

// The windows under test are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TestPayOrderBudget)
#include "tst_payorder_budget.moc"
