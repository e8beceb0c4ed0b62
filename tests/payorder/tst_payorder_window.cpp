/*
 * Drives the payment order window with key presses, mouse clicks and direct settings, and checks
 * both what it asks of the database control and what it then shows. A scripted office supplies the
 * answers through a fake control that logs every run, and a recorder takes the place of message
 * boxes. A test first adjusts the script, then calls open(), which creates the window, lets its
 * first activation load an order and empties the log. Whatever creation or activation reads must
 * therefore be scripted before open(). After that the test acts and compares the logged calls, the
 * texts and the lists.
 */
#include "OfficeScript.h"

#include <payorder/TFormPayOrder.h>
#include <support/FakeControl.h>
#include <support/RecordingMessageBoxes.h>
#include <support/Settled.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

// Lets Qt Test carry a StoredOrder in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(StoredOrder)

namespace lines = record::lines;

namespace {

// Expected and recorded calls go through the same formatting, so a failed comparison prints
// readable lines. An empty P0 shows as "<>".
QString call(const QString &line, const QString &p0) { return line + u" <"_qs + p0 + u'>'; }

// The runs of the control, as "line <P0>", optionally of some lines only.
QStringList trace(const FakeControl &fake, const QStringList &only = {})
{
    // An empty filter lets all runs through. A filtered trace hides the other lines, so it cannot
    // prove that nothing else ran.
    QStringList result;
    for (const FakeControl::Call &c : fake.calls) {
        if (only.isEmpty() || only.contains(c.line))
            result << call(c.line, c.p0);
    }
    return result;
}

QStringList p0s(const FakeControl &fake, const QString &line)
{
    // Order and repeats are kept, because some tests count on seeing the same P0 twice in a row.
    QStringList result;
    for (const FakeControl::Call &c : fake.calls) {
        if (c.line == line)
            result << c.p0;
    }
    return result;
}

// A null pointer or any other kind of widget gives an empty text, so a misspelled control name
// shows up as an empty value and not as a crash.
QString textOf(const QWidget *w)
{
    if (auto *edit = qobject_cast<const toolkit::TEdit *>(w))
        return edit->text();
    if (auto *box = qobject_cast<const toolkit::TComboBox *>(w))
        return box->text();
    if (auto *memo = qobject_cast<const toolkit::TMemo *>(w))
        return memo->toPlainText();
    return QString();
}

// The eight blanks before the second and third lines of a history entry. A line holding only these
// blanks stands for an empty purpose line.
const QString Indent(8, u' ');

} // namespace

// The payment order window driven through its controls, against a recording
// fake of the database control: which lines run, with which P0, in which
// order, and what the controls show afterwards.
class TestPayOrderWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void creation();
    void activationLoadsTheProposal();
    void typingANumberLoadsEachPrefix_data();
    void typingANumberLoadsEachPrefix();
    void loading_data();
    void loading();
    void loadedTextsShowTheirBeginning();
    void sumInWordsAtEveryKeystroke();
    void counterpartyChosen_data();
    void counterpartyChosen();
    void yearChange();
    void save_data();
    void save();
    void failedSaveKeepsTheList();
    void saveOverTheLoadedOrderAsksNothing();
    void saveOverAStoredProposalAsks_data();
    void saveOverAStoredProposalAsks();
    void replaceQuestion_data();
    void replaceQuestion();
    void samePaymentQuestion_data();
    void samePaymentQuestion();
    void clearFields();
    void deleteOrder();
    void historyKeys_data();
    void historyKeys();
    void copyFromHistory_data();
    void copyFromHistory();
    void historyEntryOfAnyNumber_data();
    void historyEntryOfAnyNumber();
    void historyDropDownHeight();
    void colonRefused_data();
    void colonRefused();

private:
    // Returns false when the window does not become active, loads nothing or loads more than once,
    // so callers wrap it in QVERIFY to stop there.
    bool open();
    void typeInto(QWidget *w, const QString &text);
    // The order's fields in record order, then the memo's text.
    QStringList fields() const;
    QWidget *control(const QString &name) const;

    // These four are built anew for each data row, since Qt Test calls init() and cleanup() around
    // every row. No row sees the calls, boxes or stored orders of another.
    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<OfficeScript> office;
    std::unique_ptr<TFormPayOrder> form;
};

// Points Qt's standard paths at test locations before a window exists, so that the user's own
// settings and files there are not touched.
void TestPayOrderWindow::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void TestPayOrderWindow::init()
{
    fake = std::make_unique<FakeControl>();
    // Must come before a window is created, because the window's constructor already runs lines on
    // the control.
    fake->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    office = std::make_unique<OfficeScript>();
    OfficeScript &o = *office;
    // Three numbers make 4 the proposal for 2026, and two make 3 the proposal for 2025. The tests
    // rely on both values.
    o.numbers[u"2026"_qs] = QStringList{u"1"_qs, u"2"_qs, u"3"_qs};
    o.numbers[u"2025"_qs] = QStringList{u"1"_qs, u"2"_qs};
    o.payerCodes = {u"11111111"_qs, u"22222222"_qs};
    o.payers[u"11111111"_qs] = u"11111111:Школа № 1:АТ Ощадбанк:300465:UA01"_qs;
    // The name is left empty so that choosing this payer shows whether the bank and the later
    // fields stay in their places.
    o.payers[u"22222222"_qs] = u"22222222::АТ Приватбанк:305299:UA03"_qs;
    // The first account equals the one in the payer's own record; the second can reach the window
    // only through the walk over the accounts.
    o.accounts[u"11111111"_qs] = QStringList{u"UA01"_qs, u"UA02"_qs};
    o.accounts[u"22222222"_qs] = QStringList{u"UA03"_qs};
    o.payeeCodes = {u"33333333"_qs};
    o.payees[u"33333333"_qs] = u"33333333:Водоканал:АТ Укрексімбанк:322313:UA09"_qs;
    o.accounts[u"33333333"_qs] = QStringList{u"UA09"_qs, u"UA10"_qs};
    // Only number 2 has contents. Numbers 1 and 3 are listed without an order, and loading them or
    // the proposal 4 finds nothing stored.
    o.orders[u"2026:2"_qs] =
        StoredOrder{u"01.02.2026:Школа № 1:11111111:АТ Ощадбанк:300465:UA01:150.00"_qs,
                    u"Водоканал:33333333:11111111:АТ Укрексімбанк:322313:UA09:сто п'ятдесят гривень"_qs,
                    u"Оплата за воду:за січень:рахунок № 7"_qs};
    // The page for opening and for Home. Its second entry has a single purpose line, so both full
    // and mostly empty entries are covered.
    o.history[lines::DOWSZPR] = {OfficeScript::historyRecord(1, u"12"_qs, u"   12 Оплата за воду"_qs,
                                                             Indent + u"за січень"_qs, Indent + u"рахунок № 7"_qs),
                                 OfficeScript::historyRecord(2, u"13"_qs, u"   13 Оплата газу"_qs, Indent, Indent)};
    // Each paging line has a page with its own number, 20, 5 or 25, so the list's contents reveal
    // which line filled it.
    o.history[lines::DOWEND] = {OfficeScript::historyRecord(1, u"20"_qs, u"   20 Кінець"_qs, Indent + u"б"_qs, Indent)};
    o.history[lines::DOWPUP] = {OfficeScript::historyRecord(1, u"5"_qs, u"    5 Початок"_qs, Indent, Indent)};
    o.history[lines::DOWDOWN] = {OfficeScript::historyRecord(1, u"25"_qs, u"   25 Далі"_qs, Indent, Indent)};
    // Tests go on changing the script after this call, some even after open(), and expect the new
    // answers, so the fake has to answer from the script's current contents.
    o.answer(*fake);
}

void TestPayOrderWindow::cleanup()
{
    // The window goes first, while the control and the boxes it may still use exist. The script
    // goes last, since the fake answers from it.
    form.reset();
    boxes.reset();
    fake.reset();
    office.reset();
}

// Creates the window, shows it and waits for its first activation (which
// loads an order); the log then starts empty.
bool TestPayOrderWindow::open()
{
    // Creation fills the lists and logs many runs. They are dropped before show(), so that the
    // counts below concern activation only.
    form = std::make_unique<TFormPayOrder>();
    fake->clearLog();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        return false;
    // DOWSPPL is the first line of a load, so its appearance shows that the activation has begun
    // to load the proposal.
    if (!QTest::qWaitFor([this]() { return fake->count(lines::DOWSPPL) > 0; }))
        return false;
    // Exactly one load is accepted once the window has settled. A late second one would overwrite
    // what a test has typed and add calls to its log.
    if (!testsupport::settled(form.get()) || fake->count(lines::DOWSPPL) != 1)
        return false;
    fake->clearLog();
    return true;
}

// Sends one key event per character, so the window's change handlers run after each, as with a
// real keyboard. The key code is unknown and the character travels as text, which lets Cyrillic
// letters and ':' be typed alike. Text already in the box is not cleared here: callers that want
// to replace it empty the box or select all first.
void TestPayOrderWindow::typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The payer half's seven texts, the payee half's six without the repeated payer code, and the
// purpose: 14 in all. Edit10 stands before Edit8 because the bank's name precedes its code in the
// record. The number, the year and the history box are not included and need checks of their own.
QStringList TestPayOrderWindow::fields() const
{
    return {form->Edit1->text(),     form->Edit2->text(),       form->ComboBox2->text(), form->Edit3->text(),
            form->Edit4->text(),     form->ComboBox3->text(),   form->Edit6->text(),     form->Edit7->text(),
            form->ComboBox4->text(), form->Edit10->text(),      form->Edit8->text(),     form->ComboBox5->text(),
            form->Edit11->text(),    form->Memo1->toPlainText()};
}

// Finds a control by its object name and returns null when there is none.
QWidget *TestPayOrderWindow::control(const QString &name) const { return form->findChild<QWidget *>(name); }

void TestPayOrderWindow::creation()
{
    // The window is created but never shown, so the trace ends with the history and holds no load
    // of an order.
    form = std::make_unique<TFormPayOrder>();

    // The lists are filled by walks: the first run asks from the start and each answer becomes the
    // P0 of the next, until an ending answer. Three stored numbers thus take four runs of DOWN,
    // from "2026:" to "2026:3". The history walk hands back the whole record it received, not only
    // the number.
    QCOMPARE(trace(*fake), (QStringList{
                               call(lines::DR, {}),
                               call(lines::DDMR, {}),
                               call(lines::DOWR, {}),
                               call(lines::DOWR, u"2025"_qs),
                               call(lines::DOWR, u"2026"_qs),
                               call(lines::DOWN, u"2026:"_qs),
                               call(lines::DOWN, u"2026:1"_qs),
                               call(lines::DOWN, u"2026:2"_qs),
                               call(lines::DOWN, u"2026:3"_qs),
                               call(lines::PLRSP, {}),
                               call(lines::PLRSP, u"11111111"_qs),
                               call(lines::PLRSP, u"22222222"_qs),
                               call(lines::ODRSP, {}),
                               call(lines::ODRSP, u"33333333"_qs),
                               call(lines::DOWSZPR, u"2026:"_qs),
                               call(lines::DOWSZPR, office->history[lines::DOWSZPR].at(0)),
                               call(lines::DOWSZPR, office->history[lines::DOWSZPR].at(1)),
                           }));
    QCOMPARE(form->ComboBox7->text(), u"2026"_qs);
    QCOMPARE(form->ComboBox7->items(), (QStringList{u"2025"_qs, u"2026"_qs}));
    QCOMPARE(form->Edit1->text(), u"05.03.2026"_qs);
    QCOMPARE(form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    // Three numbers are listed for 2026, so the box proposes the fourth without adding it to the
    // items.
    QCOMPARE(form->ComboBox1->text(), u"4"_qs);
    QCOMPARE(form->ComboBox2->items(), (QStringList{u"11111111"_qs, u"22222222"_qs}));
    QCOMPARE(form->ComboBox4->items(), QStringList{u"33333333"_qs});
    // Two entries, the ending record's four items trimmed off.
    QCOMPARE(form->ComboBox6->items(),
             (QStringList{u"   12 Оплата за воду"_qs, Indent + u"за січень"_qs, Indent + u"рахунок № 7"_qs, u""_qs,
                          u"   13 Оплата газу"_qs, Indent, Indent, u""_qs}));
    QCOMPARE(form->Memo1->toPlainText(), u""_qs);
    // The label's starting text. Other tests take it as the sign that no status has been written.
    QCOMPARE(form->Label21->text(), u"Excel"_qs);
}

void TestPayOrderWindow::activationLoadsTheProposal()
{
    // open() is not used here, because it empties the log that this test examines.
    form = std::make_unique<TFormPayOrder>();
    fake->clearLog();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_COMPARE(trace(*fake), (QStringList{call(lines::DOWSPPL, u"2026:4"_qs), call(lines::DOWSPOD, u"2026:4"_qs),
                                            call(lines::DOWSPPR, u"2026:4"_qs), call(lines::DDMR, {})}));
    // Nothing is stored under 4, so the load clears the boxes. The date alone is filled, from the
    // DDMR run that ends the trace.
    QCOMPARE(fields(), (QStringList{u"05.03.2026"_qs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
}

void TestPayOrderWindow::typingANumberLoadsEachPrefix_data()
{
    // Besides the stored numbers, each row gives the P0 values that the three loading lines must
    // all have received, in order and with repeats.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("keys");

    // "1" is an item: completing to it chooses it, which raises click and change.
    QTest::newRow("1 is in the list") << QStringList{u"1"_qs, u"2"_qs, u"3"_qs}
                                      << QStringList{u"2026:1"_qs, u"2026:1"_qs, u"2026:12"_qs};
    QTest::newRow("empty list") << QStringList{} << QStringList{u"2026:1"_qs, u"2026:12"_qs};
}

void TestPayOrderWindow::typingANumberLoadsEachPrefix()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, keys);
    // The list of numbers is read at creation, so it must be replaced before open().
    office->numbers[u"2026"_qs] = stored;
    // Only the full number has an order behind it. The name in Edit2 at the end therefore shows
    // that the last load was that of 12 and not of 1.
    office->orders[u"2026:12"_qs] = StoredOrder{u"02.03.2026:Ліцей:::::"_qs, u"::::::"_qs, u"::"_qs};
    QVERIFY(open());

    // The box holds the proposal 4, which would otherwise stay in front of the typed digits.
    // Emptying it this way loads nothing: the expected keys begin with "2026:1".
    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"12"_qs);

    QCOMPARE(p0s(*fake, lines::DOWSPPL), keys);
    QCOMPARE(p0s(*fake, lines::DOWSPOD), keys);
    QCOMPARE(p0s(*fake, lines::DOWSPPR), keys);
    QCOMPARE(form->ComboBox1->text(), u"12"_qs);
    QCOMPARE(form->Edit2->text(), u"Ліцей"_qs);
}

void TestPayOrderWindow::loading_data()
{
    QTest::addColumn<StoredOrder>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("lines");

    // The three runs of every load. Rows add DS when a sum is set and DDMR when the stored date is
    // empty.
    const QStringList loadLines{lines::DOWSPPL, lines::DOWSPOD, lines::DOWSPPR};
    // Setting the sum 150.00 runs DS at once, between the two halves. The payee half arrives after
    // it, so the words stored with the order are what Edit11 shows in the end.
    QTest::newRow("stored words replace the computed ones")
        << StoredOrder{u"01.02.2026:Школа № 1:11111111:АТ Ощадбанк:300465:UA01:150.00"_qs,
                       u"Водоканал:33333333:11111111:АТ Укрексімбанк:322313:UA09:сто п'ятдесят гривень"_qs,
                       u"Оплата за воду:за січень:рахунок № 7"_qs}
        << QStringList{u"01.02.2026"_qs,
                       u"Школа № 1"_qs,
                       u"11111111"_qs,
                       u"АТ Ощадбанк"_qs,
                       u"300465"_qs,
                       u"UA01"_qs,
                       u"150.00"_qs,
                       u"Водоканал"_qs,
                       u"33333333"_qs,
                       u"АТ Укрексімбанк"_qs,
                       u"322313"_qs,
                       u"UA09"_qs,
                       u"сто п'ятдесят гривень"_qs,
                       u"Оплата за воду\nза січень\nрахунок № 7"_qs}
        << QStringList{lines::DOWSPPL, lines::DS, lines::DOWSPOD, lines::DOWSPPR};
    // ComboBox2 ends with field 3 of the payee half, whatever the payer half said.
    QTest::newRow("empty payer name, payer code from the payee half")
        << StoredOrder{u"01.02.2026::22222222:АТ Приватбанк::UA03:"_qs, u":33333333:99999999::::"_qs, u"::"_qs}
        << QStringList{u"01.02.2026"_qs,
                       {},
                       u"99999999"_qs,
                       u"АТ Приватбанк"_qs,
                       {},
                       u"UA03"_qs,
                       {},
                       {},
                       u"33333333"_qs,
                       {},
                       {},
                       {},
                       {},
                       {}}
        << loadLines;
    // The empty first purpose line survives as a leading line break, so "за січень" stays on the
    // second line, while the empty third line adds nothing.
    QTest::newRow("empty date: today's")
        << StoredOrder{u":Школа № 1::::::"_qs, u"::::::"_qs, u":за січень:"_qs}
        << QStringList{u"05.03.2026"_qs, u"Школа № 1"_qs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, u"\nза січень"_qs}
        << (loadLines + QStringList{lines::DDMR});
    // Three empty answers must clear all the fields in the same way as a record made only of
    // separators.
    QTest::newRow("nothing stored") << StoredOrder{}
                                    << QStringList{u"05.03.2026"_qs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}
                                    << (loadLines + QStringList{lines::DDMR});
}

void TestPayOrderWindow::loading()
{
    QFETCH(StoredOrder, order);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, lines);
    // With no numbers listed, typing a number raises one change and loads once.
    office->numbers[u"2026"_qs].clear();
    // The number 9 is not in the list and has one digit, so a single keystroke gives the exact set
    // of runs to compare.
    office->orders[u"2026:9"_qs] = order;
    QVERIFY(open());

    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"9"_qs);

    // The whole sequence is compared, so an extra run or a changed order of the three reads fails
    // here even when the fields come out right.
    QCOMPARE(fake->linesRun(), lines);
    QCOMPARE(fields(), expected);
}

// The texts of a loaded order that are wider than their boxes show their
// beginning: a name, a bank, an account reads from its start.
void TestPayOrderWindow::loadedTextsShowTheirBeginning()
{
    const QString name = u"Відділ освіти виконавчого комітету Білоцерківської міської ради Київської області"_qs;
    // The account boxes hold a whole IBAN, so the account here is one written
    // in groups with a note after it.
    const QString account = u"UA21 3052 9900 0002 6007 2335 6600 1 (рахунок для виплати заробітної плати)"_qs;
    // Stored under the proposal, so the load at the first activation brings it in and nothing has
    // to be typed.
    office->orders[u"2026:4"_qs] =
        StoredOrder{u"01.02.2026:"_qs + name + u":11111111:"_qs + name + u":300465:"_qs + account + u":150.00"_qs,
                    name + u":33333333:11111111:"_qs + name + u":322313:"_qs + account + u":"_qs + name, u"::"_qs};
    QVERIFY(open());

    // Names are collected and compared at the end, so one failure lists every box that shows the
    // wrong part of its text.
    QStringList showingTheirEnd;
    for (QWidget *w : {control(u"Edit2"_qs), control(u"Edit3"_qs), control(u"ComboBox3"_qs), control(u"Edit7"_qs),
                       control(u"Edit10"_qs), control(u"ComboBox5"_qs), control(u"Edit11"_qs)}) {
        auto *box = qobject_cast<QLineEdit *>(w);
        // The combo boxes keep their text in an inner line edit, and the cursor has to be looked
        // up there.
        if (auto *combo = qobject_cast<toolkit::TComboBox *>(w))
            box = combo->lineEdit();
        // A text that fits its box would show its beginning whatever the cursor did. This check
        // keeps the next one meaningful if a box is widened or a font changes.
        QVERIFY2(box && box->fontMetrics().horizontalAdvance(box->text()) > box->width(), qPrintable(w->objectName()));
        // A line edit scrolls so that its cursor is visible, so a cursor at 0 means that the text
        // is shown from its start.
        if (box->cursorPosition() != 0)
            showingTheirEnd << w->objectName();
    }
    QCOMPARE(showingTheirEnd, QStringList{});
}

void TestPayOrderWindow::sumInWordsAtEveryKeystroke()
{
    QVERIFY(open());
    // Earlier words are put in first, so that the check below shows them replaced and not merely
    // filled in.
    form->Edit11->setText(u"попередні"_qs);

    typeInto(form->Edit6, u"125"_qs);
    QCOMPARE(p0s(*fake, lines::DS), (QStringList{u"1"_qs, u"12"_qs, u"125"_qs}));
    QCOMPARE(form->Edit11->text(), u"слова 125"_qs);

    fake->clearLog();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form->Edit6, Qt::Key_Backspace);
    // The empty sum asks nothing and leaves the last words.
    QCOMPARE(p0s(*fake, lines::DS), (QStringList{u"12"_qs, u"1"_qs}));
    // The log holds two runs for three Backspaces: 125 becomes 12, then 1, then nothing. The last
    // step must run no other line either.
    QCOMPARE(fake->linesRun(), (QStringList{lines::DS, lines::DS}));
    QCOMPARE(form->Edit11->text(), u"слова 1"_qs);
}

void TestPayOrderWindow::counterpartyChosen_data()
{
    // `controls` names the five boxes that a choice fills and `texts` what they must hold,
    // position by position. `accounts` is the resulting list, and `walkLine` is the line that
    // fetches it.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QString>("walkLine");

    // The account box must stay last in both lists, since the test finds it with last().
    const QStringList payerControls{u"ComboBox2"_qs, u"Edit2"_qs, u"Edit3"_qs, u"Edit4"_qs, u"ComboBox3"_qs};
    const QStringList payeeControls{u"ComboBox4"_qs, u"Edit7"_qs, u"Edit10"_qs, u"Edit8"_qs, u"ComboBox5"_qs};
    QTest::newRow("payer") << u"ComboBox2"_qs << u"11111111"_qs << payerControls
                           << QStringList{u"11111111"_qs, u"Школа № 1"_qs, u"АТ Ощадбанк"_qs, u"300465"_qs, u"UA01"_qs}
                           << QStringList{u"UA01"_qs, u"UA02"_qs} << lines::PLWSPK;
    // The empty name has to clear the name left by the loaded order, not leave it standing beside
    // another payer's code.
    QTest::newRow("payer with an empty name")
        << u"ComboBox2"_qs << u"22222222"_qs << payerControls
        << QStringList{u"22222222"_qs, {}, u"АТ Приватбанк"_qs, u"305299"_qs, u"UA03"_qs} << QStringList{u"UA03"_qs}
        << lines::PLWSPK;
    QTest::newRow("payee") << u"ComboBox4"_qs << u"33333333"_qs << payeeControls
                           << QStringList{u"33333333"_qs, u"Водоканал"_qs, u"АТ Укрексімбанк"_qs, u"322313"_qs,
                                          u"UA09"_qs}
                           << QStringList{u"UA09"_qs, u"UA10"_qs} << lines::ODWSPK;
}

void TestPayOrderWindow::counterpartyChosen()
{
    QFETCH(QString, box);
    QFETCH(QString, code);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, accounts);
    QFETCH(QString, walkLine);

    // An order with every field filled, and account lists left by an earlier choice.
    office->orders[u"2026:4"_qs] = StoredOrder{u"d:n:c:b:k:a:7"_qs, u"n:c:p:b:k:a:w"_qs, u"x:y:z"_qs};
    QVERIFY(open());
    // Marks a list as left over from before. The chosen party's list must lose this item, and the
    // other party's must still have it.
    form->ComboBox3->addItemSilently(u"OLD"_qs);
    form->ComboBox5->addItemSilently(u"OLD"_qs);
    QStringList others;
    // Sixteen boxes in all. The five filled by the choice are taken out below, and the other
    // eleven must keep their texts.
    const QStringList all{u"Edit1"_qs,  u"Edit2"_qs, u"ComboBox2"_qs, u"Edit3"_qs,    u"Edit4"_qs, u"ComboBox3"_qs,
                          u"Edit6"_qs,  u"Edit7"_qs, u"ComboBox4"_qs, u"Edit10"_qs,   u"Edit8"_qs, u"ComboBox5"_qs,
                          u"Edit11"_qs, u"Memo1"_qs, u"ComboBox1"_qs, u"ComboBox7"_qs};
    for (const QString &name : all) {
        if (!controls.contains(name))
            others << name;
    }
    QStringList before;
    for (const QString &name : others)
        before << textOf(control(name));

    auto *combo = qobject_cast<toolkit::TComboBox *>(control(box));
    combo->setText(QString());
    typeInto(combo, code);

    QStringList after;
    for (const QString &name : controls)
        after << textOf(control(name));
    QCOMPARE(after, texts);
    auto *accountBox = qobject_cast<toolkit::TComboBox *>(control(controls.last()));
    QCOMPARE(accountBox->items(), accounts);
    // The walk begins with the code and an empty account. The full code being the first P0 shows
    // that shorter typed parts, such as "1", started no walk. value(0) gives an empty text instead
    // of an assertion when there was no run.
    QCOMPARE(p0s(*fake, walkLine).value(0), code + u':');
    QStringList othersAfter;
    for (const QString &name : others)
        othersAfter << textOf(control(name));
    QCOMPARE(othersAfter, before);
    // The other party's account list is not touched either.
    auto *otherAccounts = box == u"ComboBox2"_qs ? form->ComboBox5 : form->ComboBox3;
    QCOMPARE(otherAccounts->items(), QStringList{u"OLD"_qs});
    // Choosing a party must not read the order again, which would undo the choice.
    QCOMPARE(fake->count(lines::DOWSPPL), 0);
}

void TestPayOrderWindow::yearChange()
{
    // An order under the proposal fills the fields at activation, so the final comparison has real
    // texts to protect.
    office->orders[u"2026:4"_qs] = office->orders.value(u"2026:2"_qs);
    QVERIFY(open());
    const QStringList before = fields();

    form->ComboBox7->setFocus();
    // Selected text is replaced by the first typed digit, so the box goes through "2", "20" and
    // "202". None of these may start a walk, as the trace has runs for 2025 only.
    form->ComboBox7->lineEdit()->selectAll();
    typeInto(form->ComboBox7, u"2025"_qs);

    const QStringList history = office->history[lines::DOWSZPR];
    QCOMPARE(trace(*fake), (QStringList{call(lines::DOWN, u"2025:"_qs), call(lines::DOWN, u"2025:1"_qs),
                                        call(lines::DOWN, u"2025:2"_qs), call(lines::DOWSZPR, u"2025:"_qs),
                                        call(lines::DOWSZPR, history.at(0)), call(lines::DOWSZPR, history.at(1))}));
    QCOMPARE(form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs}));
    // Two orders in 2025 give 3. The number is put in without loading an order, and the trace has
    // no such run.
    QCOMPARE(form->ComboBox1->text(), u"3"_qs);
    // Not trimmed after a year change: the ending record's four empty items stay.
    QCOMPARE(form->ComboBox6->count(), 12);
    // Items 7 to 11: the blank that closes the second entry and the four of the ending record,
    // five empty texts in all.
    QCOMPARE(form->ComboBox6->items().mid(7), QStringList(5, QString()));
    QCOMPARE(fields(), before);
}

// Each row gives the stored numbers, the number and memo to save, the purpose as it must be sent,
// and the list and proposal expected afterwards.
void TestPayOrderWindow::save_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("proposal");

    const QStringList three{u"1"_qs, u"2"_qs, u"3"_qs};
    QTest::newRow("the proposal, empty purpose")
        << three << u"4"_qs << QString() << u"::"_qs << QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs} << u"5"_qs;
    // Four numbers are stored after the save, so 5 is proposed. The jump to 7 does not carry the
    // proposal on to 8.
    QTest::newRow("7 beside 1 2 3, one line") << three << u"7"_qs << u"Оплата за воду"_qs << u"Оплата за воду::"_qs
                                              << QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"7"_qs} << u"5"_qs;
    QTest::newRow("three lines") << QStringList{} << u"1"_qs << u"а\nб\nв"_qs << u"а:б:в"_qs << QStringList{u"1"_qs}
                                 << u"2"_qs;
    // The empty first line keeps its separator, so "б" is sent as the second line of the purpose
    // and comes back there when loaded.
    QTest::newRow("empty first line") << QStringList{} << u"1"_qs << u"\nб"_qs << u":б:"_qs << QStringList{u"1"_qs}
                                      << u"2"_qs;
    // The new number goes to the end of the list, after 4, and is not sorted in. Four are stored
    // now, so 5 follows.
    QTest::newRow("filling a gap") << QStringList{u"1"_qs, u"2"_qs, u"4"_qs} << u"3"_qs << QString() << u"::"_qs
                                   << QStringList{u"1"_qs, u"2"_qs, u"4"_qs, u"3"_qs} << u"5"_qs;
}

void TestPayOrderWindow::save()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, number);
    QFETCH(QString, memo);
    QFETCH(QString, purpose);
    QFETCH(QStringList, list);
    QFETCH(QString, proposal);
    office->numbers[u"2026"_qs] = stored;
    office->orders.clear(); // the stored numbers hold no orders worth replacing here
    QVERIFY(open());

    form->Edit2->setText(u"Школа № 1"_qs);
    form->ComboBox2->setText(u"11111111"_qs);
    form->Edit3->setText(u"АТ Ощадбанк"_qs);
    form->Edit4->setText(u"300465"_qs);
    form->ComboBox3->setText(u"UA01"_qs);
    // Setting the sum runs DS, and its answer lands in Edit11. This is where the words "слова
    // 100.00" of the expected payee half come from.
    form->Edit6->setText(u"100.00"_qs);
    form->Edit7->setText(u"Водоканал"_qs);
    form->ComboBox4->setText(u"33333333"_qs);
    form->Edit10->setText(u"АТ Укрексімбанк"_qs);
    form->Edit8->setText(u"322313"_qs);
    form->ComboBox5->setText(u"UA09"_qs);
    form->Memo1->setPlainText(memo);
    // Setting the text does not load the order, so the fields filled above stay. Typing the number
    // would read it and overwrite them.
    form->ComboBox1->setText(number);
    fake->clearLog();

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    const QString key = u"2026:"_qs + number;
    const QString payer = u"05.03.2026:Школа № 1:11111111:АТ Ощадбанк:300465:UA01:100.00"_qs;
    const QString payee = u"Водоканал:33333333:11111111:АТ Укрексімбанк:322313:UA09:слова 100.00"_qs;
    // Whether an order is stored under the key is asked first (nothing is),
    // then whether the same payment is (it is not), then the save: no read after it.
    const QString same = key + u":33333333:UA09:100.00:"_qs + purpose;
    // The raw log is compared because the order of the property accesses matters: parameters and
    // Code come before ExecFlag in each run, and an answer is read only after it. The payer half
    // goes in P1, the payee half in P2 and the purpose in P3.
    QCOMPARE(fake->log,
             (QStringList{u"P0:="_qs + key, u"Code:="_qs + lines::DOWSPPL, u"ExecFlag:=1"_qs, u"ReturnValue?"_qs,
                          u"P0:="_qs + same, u"Code:="_qs + lines::DOWSAME, u"ExecFlag:=1"_qs, u"ReturnValue?"_qs,
                          u"P0:="_qs + key, u"P1:="_qs + payer, u"P2:="_qs + payee, u"P3:="_qs + purpose,
                          u"Code:="_qs + lines::DOR, u"ExecFlag:=1"_qs}));
    QCOMPARE(form->ComboBox1->items(), list);
    QCOMPARE(form->ComboBox1->text(), proposal);
    QVERIFY(boxes->shown.isEmpty());

    // A second press stores the same contents under the new proposal (the
    // script keeps no saved order, so nothing is the same payment).
    fake->clearLog();
    // The save leaves the fields filled and moves only the number on, so a second press without
    // any typing sends the same three texts under the next key.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(fake->calls.last().line, lines::DOR);
    QCOMPARE(fake->calls.last().p0, u"2026:"_qs + proposal);
    QCOMPARE((QStringList{fake->calls.last().p1, fake->calls.last().p2, fake->calls.last().p3}),
             (QStringList{payer, payee, purpose}));
}

void TestPayOrderWindow::failedSaveKeepsTheList()
{
    QVERIFY(open());
    // Makes the coming save fail, with this text as its error.
    fake->failNext(lines::DOR, u"Сервер недоступний"_qs);

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::ErrorBox), QStringList{u"Сервер недоступний"_qs});
    // The number 4 must neither join the list nor give way to 5: nothing was stored, and a
    // repeated save has to go under the same number.
    QCOMPARE(form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    QCOMPARE(form->ComboBox1->text(), u"4"_qs);
}

void TestPayOrderWindow::saveOverTheLoadedOrderAsksNothing()
{
    QVERIFY(open());
    form->ComboBox1->setText(QString());
    // Typing loads order 2, after which the window holds 2026:2 as the order being edited. The
    // save can then skip the question about replacing it, and the trace shows no DOWSPPL run.
    typeInto(form->ComboBox1, u"2"_qs);
    form->Edit6->setText(u"200.00"_qs);
    fake->clearLog();

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    QVERIFY(boxes->shown.isEmpty());
    // The order itself is no other order of the same payment.
    QCOMPARE(trace(*fake),
             (QStringList{call(lines::DOWSAME, u"2026:2:33333333:UA09:200.00:Оплата за воду:за січень:рахунок № 7"_qs),
                          call(lines::DOR, u"2026:2"_qs)}));
    // P1 ends with the sum, so this shows that the changed 200.00 was sent and not the loaded
    // 150.00.
    QVERIFY(fake->calls.last().p1.endsWith(u":200.00"_qs));
    // Saving over a listed number must not list it twice. With three numbers still stored, the
    // proposal is 4 again.
    QCOMPARE(form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    QCOMPARE(form->ComboBox1->text(), u"4"_qs);
}

void TestPayOrderWindow::saveOverAStoredProposalAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no stores nothing") << false;
    QTest::newRow("yes replaces") << true;
}

void TestPayOrderWindow::saveOverAStoredProposalAsks()
{
    QFETCH(bool, yes);
    QVERIFY(open());
    // Someone else in the office stores order 4 while this window proposes it.
    office->orders[u"2026:4"_qs] = office->orders.value(u"2026:2"_qs);
    // Text typed by the user after the load. Reading order 4 into the window again would replace
    // it, which the last check would show.
    form->Edit2->setText(u"Інша школа"_qs);
    // The answer has to be queued before the press, because the question is put while the click is
    // being handled.
    boxes->answerNext(yes);
    fake->clearLog();

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    QCOMPARE(boxes->log(),
             QStringList{u"question: Платіжне доручення № 4 за 2026 рік уже записане. Замінити його?"_qs});
    // A refusal must leave no trace: no DOR run, no new item and the same number in the box.
    // Agreement behaves as an ordinary save and moves on to 5.
    QCOMPARE(fake->count(lines::DOR), yes ? 1 : 0);
    QCOMPARE(form->ComboBox1->items(),
             yes ? (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}) : (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    QCOMPARE(form->ComboBox1->text(), yes ? u"5"_qs : u"4"_qs);
    // The question is no other window: answering it reloads nothing.
    QVERIFY(testsupport::settled(form.get()));
    // The one DOWSPPL run is the save's own look at the key. When the question closes, the window
    // becomes active again, and a reload then would make it two.
    QCOMPARE(fake->count(lines::DOWSPPL), 1);
    QCOMPARE(form->Edit2->text(), u"Інша школа"_qs);
}

void TestPayOrderWindow::replaceQuestion_data()
{
    // Steps: "load N" types a number (the window loads it), "number N" puts
    // it in without loading, "clear" presses "Очистити поля", "year Y" types
    // another year, "save" presses "Записати" (answered no).
    QTest::addColumn<QStringList>("steps");
    // The complete expected log of the boxes for the whole row, so a question of another kind
    // would fail it too.
    QTest::addColumn<QStringList>("questions");
    const QString ask2026 = u"question: Платіжне доручення № 2 за 2026 рік уже записане. Замінити його?"_qs;
    const QString ask2025 = u"question: Платіжне доручення № 2 за 2025 рік уже записане. Замінити його?"_qs;
    QTest::newRow("loaded, saved") << QStringList{u"load 2"_qs, u"save"_qs} << QStringList{};
    // Clearing ends the editing of order 2, though its number stays in the box. A save from there
    // would put new contents over a stored order, so it must ask.
    QTest::newRow("loaded, cleared, saved")
        << QStringList{u"load 2"_qs, u"clear"_qs, u"save"_qs} << QStringList{ask2026};
    QTest::newRow("cleared, loaded again, saved")
        << QStringList{u"load 2"_qs, u"clear"_qs, u"load 2"_qs, u"save"_qs} << QStringList{};
    // The order being edited is known by year and number together. Having loaded 2026:2 gives no
    // leave to replace 2025:2.
    QTest::newRow("loaded, year changed, same number")
        << QStringList{u"load 2"_qs, u"year 2025"_qs, u"number 2"_qs, u"save"_qs} << QStringList{ask2025};
    // The number is put in without reading its order, so the user has not seen what the save would
    // replace.
    QTest::newRow("proposal, number typed over a stored one")
        << QStringList{u"number 2"_qs, u"save"_qs} << QStringList{ask2026};
    // The first save stores 4 and moves the box to 5. Typing 4 loads that order, and saving it
    // again is an ordinary edit.
    QTest::newRow("proposal saved, its number loaded, saved")
        << QStringList{u"save"_qs, u"load 4"_qs, u"save"_qs} << QStringList{};
}

void TestPayOrderWindow::replaceQuestion()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, questions);
    // Gives 2025 an order 2 as well, so that the row which changes the year meets a stored one.
    office->orders[u"2025:2"_qs] = office->orders.value(u"2026:2"_qs);
    // A save stores into the script, as the server would.
    fake->respond(lines::DOR, [this](const FakeControl::Call &c) {
        // The three parameters are the three texts of an order, so a later load under the same key
        // gets back exactly what was saved.
        office->orders[c.p0] = StoredOrder{c.p1, c.p2, c.p3};
        return QString();
    });
    QVERIFY(open());
    for (const QString &step : steps) {
        // Everything after the first blank, so "load 2" gives "2" and "save" gives an empty text.
        const QString argument = step.section(u' ', 1);
        if (step.startsWith(u"load "_qs)) {
            form->ComboBox1->setText(QString());
            typeInto(form->ComboBox1, argument);
        } else if (step.startsWith(u"number "_qs)) {
            form->ComboBox1->setText(argument);
        } else if (step.startsWith(u"year "_qs)) {
            form->ComboBox7->setFocus();
            form->ComboBox7->lineEdit()->selectAll();
            typeInto(form->ComboBox7, argument);
        } else if (step == u"clear"_qs) {
            QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
            form->Edit2->setText(u"Інша школа"_qs);
        } else if (step == u"save"_qs) {
            // Each question is refused, so a row that asks stores nothing; rows that ask nothing
            // still go through with the save.
            boxes->answerNext(false);
            QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        } else {
            // A misspelled step ends the row as a failure. If it were skipped, a row that expects
            // no question could pass without doing anything.
            QFAIL(qPrintable(u"unknown step "_qs + step));
        }
    }
    QCOMPARE(boxes->log(), questions);
}

void TestPayOrderWindow::samePaymentQuestion_data()
{
    // Order 2 of 2026 is stored: 150.00 to 33333333, account UA09, "Оплата за
    // воду / за січень / рахунок № 7". The window loads it, then one box is
    // changed (or none) and it is saved under the proposal, 4.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asked");
    QTest::newRow("the same order") << QString() << QString() << true;
    // Sums count as amounts and not as texts: 150 and 150.00 are the same payment, while 150.01 is
    // another.
    QTest::newRow("the sum written another way") << u"Edit6"_qs << u"150"_qs << true;
    // The payer takes no part in the comparison. The payee's code and account, the sum, the
    // purpose and the year do.
    QTest::newRow("another payer, the same payment") << u"ComboBox2"_qs << u"22222222"_qs << true;
    QTest::newRow("another sum") << u"Edit6"_qs << u"150.01"_qs << false;
    QTest::newRow("another payee code") << u"ComboBox4"_qs << u"33333334"_qs << false;
    QTest::newRow("another payee account") << u"ComboBox5"_qs << u"UA10"_qs << false;
    QTest::newRow("another purpose") << u"Memo1"_qs << u"Оплата за воду\nза лютий"_qs << false;
    QTest::newRow("another year") << u"ComboBox7"_qs << u"2025"_qs << false;
}

void TestPayOrderWindow::samePaymentQuestion()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, asked);
    QVERIFY(open());
    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"2"_qs);
    // The year is typed, because its handler has to run as it does for a user. This also puts the
    // proposal for that year, 3, into the number box.
    if (box == u"ComboBox7"_qs) {
        form->ComboBox7->setFocus();
        form->ComboBox7->lineEdit()->selectAll();
        typeInto(form->ComboBox7, text);
    } else if (box == u"Memo1"_qs) {
        form->Memo1->setPlainText(text);
    } else if (!box.isEmpty()) {
        QWidget *w = control(box);
        // Stops at a name that matches no control, before the casts below use the pointer.
        QVERIFY(w);
        if (auto *edit = qobject_cast<toolkit::TEdit *>(w))
            edit->setText(text);
        else
            qobject_cast<toolkit::TComboBox *>(w)->setText(text);
    }
    const QString year = form->ComboBox7->text();
    // Set after the year, whose change replaces the number. No order 4 is stored in either year,
    // so the question about replacing one cannot come before the question examined here.
    form->ComboBox1->setText(u"4"_qs);

    // The save is first tried with "no" and then with "yes". Rows that expect no question store on
    // the first pass and leave the loop.
    for (const bool yes : {false, true}) {
        boxes->clear();
        fake->clearLog();
        boxes->answerNext(yes);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(boxes->log(), asked ? QStringList{u"question: Таке саме доручення вже записане: № 2 від 01.02.2026. "
                                                   "Записати ще одне?"_qs}
                                     : QStringList{});
        // A run is expected when nothing is asked or when the answer is yes. In an asked row that
        // gives 0 on the first pass and 1 on the second.
        QCOMPARE(fake->count(lines::DOR), !asked || yes ? 1 : 0);
        if (fake->count(lines::DOR) == 1) {
            QCOMPARE(fake->calls.last().p0, year + u":4"_qs);
            // After a successful save the box shows another proposal, so a further pass would no
            // longer concern order 4.
            break;
        }
        QCOMPARE(form->ComboBox1->text(), u"4"_qs); // nothing stored, nothing moved on
    }
}

void TestPayOrderWindow::clearFields()
{
    QVERIFY(open());
    form->ComboBox2->setText(QString());
    // Choosing the payer fills the account list with UA01 and UA02. Without this there would be no
    // account items to see surviving the clearing.
    typeInto(form->ComboBox2, u"11111111"_qs);
    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"2"_qs);
    form->ComboBox6->setText(u"вибране"_qs);
    const QStringList lists[] = {form->ComboBox1->items(), form->ComboBox2->items(), form->ComboBox3->items(),
                                 form->ComboBox4->items(), form->ComboBox6->items(), form->ComboBox7->items()};
    // Loading order 2 must leave the account list of the payer chosen before it, or the comparison
    // after the clearing would start from an empty list.
    QCOMPARE(form->ComboBox3->items(), (QStringList{u"UA01"_qs, u"UA02"_qs}));
    fake->clearLog();

    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);

    // The date alone keeps its value, here that of the loaded order and not today's.
    QCOMPARE(fields(), (QStringList{u"01.02.2026"_qs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
    QCOMPARE(form->ComboBox6->text(), QString());
    QCOMPARE(form->ComboBox1->text(), u"2"_qs);
    QCOMPARE(form->ComboBox7->text(), u"2026"_qs);
    const QStringList listsAfter[] = {form->ComboBox1->items(), form->ComboBox2->items(), form->ComboBox3->items(),
                                      form->ComboBox4->items(), form->ComboBox6->items(), form->ComboBox7->items()};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(listsAfter[i], lists[i]);
    // Clearing is local to the window. Emptying the sum must not run DS, nor emptying the codes
    // look anything up.
    QVERIFY(fake->calls.isEmpty());
}

void TestPayOrderWindow::deleteOrder()
{
    QVERIFY(open());
    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"2"_qs);
    const QStringList before = fields();
    fake->clearLog();

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);

    // The key is the year and the number in the boxes, and nothing is read afterwards.
    QCOMPARE(trace(*fake), QStringList{call(lines::DORK, u"2026:2"_qs)});
    QCOMPARE(form->Label21->text(), u"знищено 2026:2"_qs);
    QCOMPARE(fields(), before);
    // Deleting leaves the window as it was: the number stays in the list and in the box, and the
    // fields still hold the deleted order.
    QCOMPARE(form->ComboBox1->items(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    QCOMPARE(form->ComboBox1->text(), u"2"_qs);
}

// `firstP0` is where the walk starts, `status` tells whether Label21 takes the control's
// ErrorName, and `listOpen` sends the key to the open drop-down instead of the box. An empty
// `line` means that the key must not page at all.
void TestPayOrderWindow::historyKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("emptyHistory");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("firstP0");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("listOpen");

    const int none = Qt::NoModifier;
    QTest::newRow("End") << int(Qt::Key_End) << none << false << lines::DOWEND << u"2026:"_qs << true << false;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << false << lines::DOWSZPR << u"2026:"_qs << true << false;
    // Both page keys start from the number of the first entry in the list, 12, not from the last
    // one shown. Page Up is the one paging key that leaves the status label alone.
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << false << lines::DOWPUP << u"2026:12"_qs << false
                             << false;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << false << lines::DOWDOWN << u"2026:12"_qs << true
                               << false;
    // Modifiers do not matter: the line and its start are those of the bare key.
    QTest::newRow("Shift+Page Down") << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << false << lines::DOWDOWN
                                     << u"2026:12"_qs << true << false;
    QTest::newRow("Ctrl+Alt+End") << int(Qt::Key_End) << int(Qt::ControlModifier | Qt::AltModifier) << false
                                  << lines::DOWEND << u"2026:"_qs << true << false;
    // With no entry to take a number from, the key is the year with an empty number, the same as
    // for End and Home.
    QTest::newRow("Page Up, empty list") << int(Qt::Key_PageUp) << none << true << lines::DOWPUP << u"2026:"_qs << false
                                         << false;
    QTest::newRow("Page Down, empty list")
        << int(Qt::Key_PageDown) << none << true << lines::DOWDOWN << u"2026:"_qs << true << false;
    QTest::newRow("Home, empty year") << int(Qt::Key_Home) << none << true << lines::DOWSZPR << u"2026:"_qs << true
                                      << false;
    QTest::newRow("letter") << int(Qt::Key_A) << none << false << QString() << QString() << false << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << false << QString() << QString() << false << false;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << false << QString() << QString() << false << false;
    // The list is one page high so that it can be paged while it is open.
    QTest::newRow("End, list open") << int(Qt::Key_End) << none << false << lines::DOWEND << u"2026:"_qs << true
                                    << true;
    QTest::newRow("Home, list open") << int(Qt::Key_Home) << none << false << lines::DOWSZPR << u"2026:"_qs << true
                                     << true;
    QTest::newRow("Page Up, list open") << int(Qt::Key_PageUp) << none << false << lines::DOWPUP << u"2026:12"_qs
                                        << false << true;
    QTest::newRow("Page Down, list open")
        << int(Qt::Key_PageDown) << none << false << lines::DOWDOWN << u"2026:12"_qs << true << true;
    QTest::newRow("Down, list open") << int(Qt::Key_Down) << none << false << QString() << QString() << false << true;
}

void TestPayOrderWindow::historyKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, emptyHistory);
    QFETCH(QString, line);
    QFETCH(QString, firstP0);
    QFETCH(bool, status);
    QFETCH(bool, listOpen);
    // Must precede open(), as the first page is read at creation.
    if (emptyHistory)
        office->history[lines::DOWSZPR].clear();
    QVERIFY(open());
    // Two entries of four items each; the ending record's items are already trimmed off.
    QCOMPARE(form->ComboBox6->count(), emptyHistory ? 0 : 8);
    const QStringList before = form->ComboBox6->items();
    // Set after open(), so the label still shows its starting text and any change to it comes from
    // the key pressed below.
    fake->errorNameAfterRun = u"сторінка"_qs;

    form->ComboBox6->setFocus();
    if (listOpen) {
        form->ComboBox6->showPopup();
        QTRY_VERIFY(form->ComboBox6->view()->isVisible());
        QTest::keyClick(form->ComboBox6->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Paging refills the items under the open list, which must stay open so that the user can
        // page on.
        QVERIFY(form->ComboBox6->view()->isVisible());
    } else {
        QTest::keyClick(form->ComboBox6, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }

    const QStringList historyLines{lines::DOWSZPR, lines::DOWEND, lines::DOWPUP, lines::DOWDOWN};
    // Keys that do not page must leave the items and the label alone as well as the control. Arrow
    // keys may still move the selection, which is not compared here.
    if (line.isEmpty()) {
        QCOMPARE(trace(*fake, historyLines), QStringList{});
        QCOMPARE(form->ComboBox6->items(), before);
        QCOMPARE(form->Label21->text(), u"Excel"_qs);
        return;
    }
    const QStringList page = office->history.value(line);
    // The first run carries the starting key and every later one the record just received, so a
    // page of n records takes n + 1 runs. For Home that is three runs for two entries.
    QStringList expectedCalls{call(line, firstP0)};
    QStringList expectedItems;
    for (const QString &record : page) {
        expectedCalls << call(line, record);
        // A record holds a header, the number and the three display lines, so fields 2 to 4,
        // counted from 0, become items. A blank closes the entry.
        expectedItems << record.section(u':', 2, 2) << record.section(u':', 3, 3) << record.section(u':', 4, 4)
                      << QString();
    }
    QCOMPARE(trace(*fake, historyLines), expectedCalls);
    QCOMPARE(form->ComboBox6->items(), expectedItems);
    QCOMPARE(form->Label21->text(), status ? u"сторінка"_qs : u"Excel"_qs);
    // ErrorName is read after each call of the walk, not once.
    QCOMPARE(fake->log.count(u"ErrorName?"_qs), status ? int(expectedCalls.size()) : 0);
}

void TestPayOrderWindow::copyFromHistory_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("memo");

    QTest::newRow("first item") << 0 << u"Оплата за воду\nза січень\nрахунок № 7"_qs;
    // A chosen item is always cut as if it were a first line, from its 7th character, so two of
    // its eight blanks remain.
    QTest::newRow("second item") << 1 << u"  за січень\nрахунок № 7"_qs;
    // From the 9th character of the next entry's first line: its number's prefix is 6 long.
    QTest::newRow("blank item") << 3 << u"\nлата газу"_qs;
    QTest::newRow("entry with one line") << 4 << u"Оплата газу"_qs;
}

void TestPayOrderWindow::copyFromHistory()
{
    QFETCH(int, index);
    QFETCH(QString, memo);
    QVERIFY(open());
    // Old text is put in so that the checks show it replaced as a whole, including a second line
    // where the new purpose has only one.
    form->Memo1->setPlainText(u"старе\nпризначення"_qs);
    // Bring the chosen item's predecessor up, then choose the item with the Down key.
    form->ComboBox6->setFocus();
    // Moving to the preceding item silently copies nothing, so the memo's final text comes from
    // the Down key alone. For item 0 the box starts with nothing chosen.
    if (index > 0)
        form->ComboBox6->setItemIndexSilently(index - 1);
    QTest::keyClick(form->ComboBox6, Qt::Key_Down);

    QCOMPARE(form->ComboBox6->itemIndex(), index);
    QCOMPARE(form->Memo1->toPlainText(), memo);
    // The purpose comes from the items already in the list, without asking the control.
    QCOMPARE(fake->calls.size(), 0);
}

void TestPayOrderWindow::historyEntryOfAnyNumber_data()
{
    // The number as stored; the next column sets it to the right in five places with a blank after
    // it. Up to five characters the prefix is six long, but "123456 " takes seven and "2026 A-17 "
    // ten, so a fixed cut at six would leave part of the number or a blank in the memo.
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shown"); // the first line as the server shows it
    QTest::newRow("one digit") << u"7"_qs << u"    7 Оплата за воду"_qs;
    QTest::newRow("five digits") << u"12345"_qs << u"12345 Оплата за воду"_qs;
    QTest::newRow("six digits") << u"123456"_qs << u"123456 Оплата за воду"_qs;
    QTest::newRow("seven digits") << u"1234567"_qs << u"1234567 Оплата за воду"_qs;
    QTest::newRow("a blank in the number") << u"12 3"_qs << u" 12 3 Оплата за воду"_qs;
    QTest::newRow("a long number with a blank") << u"2026 A-17"_qs << u"2026 A-17 Оплата за воду"_qs;
}

// Whatever the number, choosing the entry copies exactly its stored purpose,
// and the next page is asked for from that number.
void TestPayOrderWindow::historyEntryOfAnyNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, shown);
    // Replaces the whole first page with one entry, so item 0 belongs to the number under test.
    office->history[lines::DOWSZPR] = {
        OfficeScript::historyRecord(1, number, shown, Indent + u"за січень"_qs, Indent + u"рахунок № 7"_qs)};
    QVERIFY(open());
    QCOMPARE(form->ComboBox6->itemText(0), shown);

    form->ComboBox6->setFocus();
    QTest::keyClick(form->ComboBox6, Qt::Key_Down);
    QCOMPARE(form->ComboBox6->itemIndex(), 0);
    QCOMPARE(form->Memo1->toPlainText(), u"Оплата за воду\nза січень\nрахунок № 7"_qs);

    QTest::keyClick(form->ComboBox6, Qt::Key_PageDown);
    // The number in P0 must be the stored one, without the blanks set before it on display and
    // with those inside it kept: " 12 3 " asks from "12 3".
    QCOMPARE(p0s(*fake, lines::DOWDOWN).value(0), u"2026:"_qs + number);
}

void TestPayOrderWindow::historyDropDownHeight()
{
    QVERIFY(open());
    // Sets a different height first, so that the 44 below can only come from the box receiving the
    // focus.
    form->ComboBox6->setMaxVisibleItems(10);
    // The focus has to be elsewhere before it arrives, or no focus event would reach the history
    // box.
    form->Edit2->setFocus();
    form->ComboBox6->setFocus(Qt::TabFocusReason);
    QCOMPARE(form->ComboBox6->maxVisibleItems(), 44);
}

void TestPayOrderWindow::colonRefused_data()
{
    // The boxes whose texts go into a record or a key joined with ':'. A colon inside one of them
    // would split it and move every later field by one. The history box is not among them, as its
    // lines are only copied from.
    QTest::addColumn<QString>("name");
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit6", "Edit7", "Edit8", "Edit10", "Edit11",
                             "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox7", "Memo1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPayOrderWindow::colonRefused()
{
    QFETCH(QString, name);
    // Codes that the directories know, so that choosing them keeps the typed text.
    for (const QString &code : {u"a"_qs, u"ab"_qs}) {
        // A record with the code and four empty fields, enough for the lookups that run while "a"
        // and then "ab" are typed into a code box.
        office->payers[code] = code + u"::::"_qs;
        office->payees[code] = code + u"::::"_qs;
    }
    QVERIFY(open());
    QWidget *w = control(name);
    QVERIFY(w);
    // The casts sort the controls by kind. A combo box is not itself a line edit, so just one of
    // the three branches applies to a given control.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->clear();
    if (auto *box = qobject_cast<toolkit::TComboBox *>(w))
        box->setText(QString());
    if (auto *memo = qobject_cast<toolkit::TMemo *>(w))
        memo->clear();

    typeInto(w, u"a:b"_qs);

    // Only the colon is dropped: the letter typed after it must still arrive, so the refusal may
    // not end the input or clear the box.
    QCOMPARE(textOf(w), u"ab"_qs);
}

// Creates a full QApplication, which widgets, focus and window activation need.
QTEST_MAIN(TestPayOrderWindow)
#include "tst_payorder_window.moc"
