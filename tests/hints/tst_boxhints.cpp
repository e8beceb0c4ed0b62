// The marks beside boxes: they follow the text wherever it comes from, name
// the bank from the directory without ever calling the server inside a
// handler's run (only a moment later, from the event loop, once per code),
// and show nothing else: no question, no error box, no write into a box.
#include <hints/BankNames.h>
#include <hints/BoxHints.h>
#include <hints/CheckMark.h>

#include <record/ServerLines.h>
#include <support/FakeControl.h>
#include <support/RecordingMessageBoxes.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using checks::Kind;
using namespace record::lines;

// Lets QTest store this enum in a data table column and QFETCH read it back. It has to stand at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(checks::Kind)

namespace {

// After UA come two check digits, then the six-digit bank code: UA 84 899998 and so on. The fake
// in init() knows both banks used here.
const QString Treasury = u"UA848999980000031211811006076"_qs; // bank 899998
const QString Closed = u"UA413802360000000026001234567"_qs;   // bank 380236

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of a
// data-driven one, so bank names learned in one run don't carry over into the next.
class TestBoxHints : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void followsTheText_data();
    void followsTheText();
    void followsTypingAndTheWindowsOwnWrites();
    void namesTheBankOnceFromTheEventLoop();
    void bankStates_data();
    void bankStates();
    void bankCodeAgainstTheIban();
    void withoutADirectoryAsksOnce();
    void aFailedLookUpShowsNothing();
    void marksTakeNoFocusAndWriteNothing();

private:
    // The window's bank directory: whether it will ask anything more.
    hints::BankNames *banks() const
    {
        // The directory is found by searching the window's children. Stopping with qFatal keeps a
        // missing one from becoming a null pointer in the tests that call waiting() on it.
        auto *names = window->findChild<hints::BankNames *>();
        if (!names)
            qFatal("the window has no bank directory");
        return names;
    }

    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<QWidget> window;
    // The boxes are children of the window, which deletes them. These plain pointers dangle after
    // cleanup() until init() sets them again.
    QLineEdit *bankCode = nullptr;
    QComboBox *account = nullptr;
    QLineEdit *code = nullptr;
    hints::BoxHints *hints = nullptr;
    hints::CheckMark *bankCodeMark = nullptr;
    hints::CheckMark *accountMark = nullptr;
    hints::CheckMark *codeMark = nullptr;
};

void TestBoxHints::init()
{
    fake = std::make_unique<FakeControl>();
    fake->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    // BNKN must answer something other than 0 here: on 0 no bank is looked up, as
    // withoutADirectoryAsksOnce() shows.
    fake->respond(BNKN, [](const FakeControl::Call &) { return u"3"_qs; });
    // An answer is code, name and state joined by colons. A code the fake doesn't know gets an
    // empty string, which the mark reports as a bank the directory lacks.
    fake->respond(BNK, [](const FakeControl::Call &c) {
        if (c.p0 == u"899998"_qs)
            return u"899998:Казначейство України:Нормальний"_qs;
        if (c.p0 == u"380236"_qs)
            return u"380236:АТ \"ДЕЛЬТА БАНК\":Ліквідація"_qs;
        return QString();
    });
    window = std::make_unique<QWidget>();
    window->resize(400, 100);
    code = new QLineEdit(window.get());
    code->setGeometry(8, 8, 121, 21);
    bankCode = new QLineEdit(window.get());
    bankCode->setGeometry(8, 40, 73, 21);
    account = new QComboBox(window.get());
    account->setEditable(true);
    account->setGeometry(8, 72, 220, 21);
    hints = new hints::BoxHints(window.get());
    codeMark = hints->code(code);
    // The account box is passed as well because this mark compares the typed code with the bank
    // inside the IBAN, and has to change when either box does.
    bankCodeMark = hints->bankCode(bankCode, account);
    accountMark = hints->account(account);
}

void TestBoxHints::cleanup()
{
    // The window goes first and takes its bank directory with it, so no delayed look-up is left to
    // call the fake after that is gone.
    window.reset();
    boxes.reset();
    fake.reset();
}

void TestBoxHints::followsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("toolTip");
    // Spaces aren't counted: "UA84 8999" is nine characters with its space, hence the 8 in the
    // message.
    QTest::newRow("IBAN cut short") << u"UA84 8999"_qs << Kind::Invalid
                                    << u"Помилка: IBAN: має бути 29 символів, зараз 8"_qs;
    QTest::newRow("wrong checksum") << u"UA848999980000031211811006077"_qs << Kind::Invalid
                                    << u"Помилка: IBAN: контрольна сума не збігається"_qs;
    QTest::newRow("old account")
        << u"35418001002451"_qs << Kind::NotChecked
        << u"Не перевірено: старий номер рахунку (до IBAN): не перевіряється, банк прийме лише IBAN"_qs;
    QTest::newRow("empty") << u""_qs << Kind::NotChecked << u"Не перевірено: рахунок не заповнено"_qs;
}

void TestBoxHints::followsTheText()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QString, toolTip);
    // Starting from a valid IBAN makes every row a real change. Without it the empty row would set
    // an empty box to empty, raise no signal and prove nothing.
    account->setEditText(Treasury);
    account->setEditText(text);
    QCOMPARE(accountMark->verdict().kind, kind);
    QCOMPARE(accountMark->toolTip(), toolTip);
}

void TestBoxHints::followsTypingAndTheWindowsOwnWrites()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::keyClicks(code, u"3285596"_qs);
    QCOMPARE(codeMark->verdict().kind, Kind::NotChecked); // seven digits: neither rule
    QTest::keyClicks(code, u"8"_qs);
    // The check digit is a weighted sum modulo 11. For 3285596 the weights 7, 1, 2, 3, 4, 5, 6
    // give 155, and 155 leaves 1, so 8 is refused and 1 accepted below.
    QCOMPARE(codeMark->toolTip(), u"Помилка: ЄДРПОУ: контрольна цифра 8 не збігається (має бути 1)"_qs);
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, u"1"_qs);
    QCOMPARE(codeMark->verdict().kind, Kind::Valid);
    // setText raises textChanged but not textEdited, so a mark that listened just for typing would
    // miss this.
    code->setText(u"КВ123456"_qs); // a passport, set by the window's code
    QCOMPARE(codeMark->verdict().kind, Kind::NotChecked);
}

void TestBoxHints::namesTheBankOnceFromTheEventLoop()
{
    window->show();
    account->setEditText(Treasury);
    bankCode->setText(u"899998"_qs);
    // The check itself needs no server; the bank's name comes a moment later.
    QCOMPARE(accountMark->verdict().kind, Kind::Valid);
    // No event loop has run since the texts were set, so a call recorded here would have been made
    // inside a change handler.
    QVERIFY(fake->calls.isEmpty());
    QTRY_COMPARE(accountMark->toolTip(), u"Правильно: IBAN, банк 899998 — Казначейство України"_qs);
    QCOMPARE(bankCodeMark->toolTip(), u"Правильно: код банку 899998 — Казначейство України"_qs);
    // Two boxes name the same bank, yet BNK runs once.
    QCOMPARE(fake->linesRun(), (QStringList{BNKN, BNK}));

    // Known now: the same bank again asks nothing.
    account->setEditText(QString());
    account->setEditText(u"UA69 8999 9800 0003 5418 0010 0245 1"_qs);
    // Nothing is queued, so the unchanged list of calls below can't be just a look-up that hasn't
    // started yet.
    QVERIFY(!banks()->waiting());
    QCOMPARE(fake->linesRun(), (QStringList{BNKN, BNK}));
    QCOMPARE(accountMark->toolTip(), u"Правильно: IBAN, банк 899998 — Казначейство України"_qs);
}

void TestBoxHints::bankStates_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("bank in liquidation")
        << Closed << Kind::Warning
        << u"Попередження: IBAN, банк 380236 — АТ \"ДЕЛЬТА БАНК\": банк у стані «Ліквідація», платежів не приймає"_qs;
    // The bank code is 322313, for which the fake answers BNK with an empty string.
    QTest::newRow("bank the directory lacks")
        << u"UA213223130000026007233566001"_qs << Kind::Warning
        << u"Попередження: IBAN, банк 322313: такого банку немає в довіднику банків НБУ"_qs;
}

void TestBoxHints::bankStates()
{
    QFETCH(QString, iban);
    QFETCH(Kind, kind);
    QFETCH(QString, toolTip);
    window->show();
    account->setEditText(iban);
    // The verdict has to be waited for: it is Valid at first, on the IBAN alone, and turns to a
    // warning when the bank's answer arrives.
    QTRY_COMPARE(accountMark->verdict().kind, kind);
    QCOMPARE(accountMark->toolTip(), toolTip);
}

void TestBoxHints::bankCodeAgainstTheIban()
{
    account->setEditText(Treasury);
    bankCode->setText(u"820172"_qs);
    QCOMPARE(bankCodeMark->toolTip(), u"Помилка: не збігається з IBAN: 899998"_qs);
    // The account changes: the bank code's mark follows it too.
    account->setEditText(u"35418001002451"_qs);
    // An old account number carries no bank code to compare with, so 820172 is judged by its six
    // digits alone.
    QCOMPARE(bankCodeMark->verdict().kind, Kind::Valid);
    bankCode->setText(u"82017"_qs);
    QCOMPARE(bankCodeMark->toolTip(), u"Помилка: код банку: має бути 6 цифр, зараз 5"_qs);
}

void TestBoxHints::withoutADirectoryAsksOnce()
{
    // Replaces the answer from init(). With a count of 0 no BNK follows, and the next IBAN doesn't
    // ask for the count again.
    fake->respond(BNKN, [](const FakeControl::Call &) { return u"0"_qs; });
    window->show();
    account->setEditText(Treasury);
    QTRY_COMPARE(fake->linesRun(), QStringList{BNKN});
    account->setEditText(Closed);
    QVERIFY(!banks()->waiting());
    QCOMPARE(fake->linesRun(), QStringList{BNKN});
    QCOMPARE(accountMark->toolTip(), u"Правильно: IBAN, банк 380236"_qs);
}

void TestBoxHints::aFailedLookUpShowsNothing()
{
    // Fails one call; later ones get the answers from init().
    fake->failNext(BNKN, u"сервер недоступний"_qs);
    window->show();
    account->setEditText(Treasury);
    QTRY_COMPARE(fake->linesRun(), QStringList{BNKN});
    // A failed look-up isn't queued again by itself; it takes another change of text.
    QVERIFY(!banks()->waiting());
    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(accountMark->toolTip(), u"Правильно: IBAN, банк 899998"_qs);
    // The next change asks again.
    account->setEditText(Closed);
    // The warning comes from the state in the BNK answer, so reaching it proves that the directory
    // was asked again and replied.
    QTRY_COMPARE(accountMark->verdict().kind, Kind::Warning);
}

void TestBoxHints::marksTakeNoFocusAndWriteNothing()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    code->setFocus();
    account->setEditText(Treasury);
    bankCode->setText(u"300465"_qs);
    QTRY_VERIFY(!fake->calls.isEmpty());
    QVERIFY(!banks()->waiting());
    // 300465 contradicts the IBAN's 899998, and that mismatch needs no name: the single BNK is for
    // the account's bank.
    QCOMPARE(fake->linesRun(), (QStringList{BNKN, BNK}));
    QCOMPARE(account->currentText(), Treasury);
    QCOMPARE(bankCode->text(), u"300465"_qs);
    QCOMPARE(code->text(), QString());
    for (hints::CheckMark *mark : {codeMark, bankCodeMark, accountMark}) {
        QCOMPARE(mark->focusPolicy(), Qt::NoFocus);
        QCOMPARE(mark->parentWidget(), window.get());
    }
    // Placed just right of their boxes.
    QCOMPARE(accountMark->geometry().left(), account->geometry().right() + 4);
    QTest::keyClick(code, Qt::Key_Tab);
    QVERIFY(!qobject_cast<hints::CheckMark *>(QApplication::focusWidget()));
}

// Supplies a main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestBoxHints)
#include "tst_boxhints.moc"
