/*
 * Drives the payer and payee directory windows through key presses, mouse clicks and texts set in
 * their boxes, then checks which server lines ran with which P0 and what the window shows
 * afterwards. Before each test row, init() installs a fake control and a message box recorder; the
 * row queues the answers it needs, opens a window, acts on it and compares logs, box texts and
 * lists. The fake has to be installed and its code-list answers queued before a window is created,
 * because opening a window already reads the list. Most tests go through open(), which drops what
 * the opening logged, so that their comparisons cover only their own action. Expected server
 * traffic is written with the lines from the traits, which lets one test body serve both kinds of
 * window.
 */
#include "DirectoryTestKit.h"

#include <checks/Checks.h>
#include <hints/BoxHints.h>
#include <record/ServerLines.h>
#include <support/RecordingMessageBoxes.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>

using namespace directorytest;

// The payer and payee directory windows driven through their controls, with a
// recording fake in place of the database control.
class TestCounterpartyDirectory : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. Test mode sends QStandardPaths to separate locations, so
    // nothing the windows may keep there mixes with the real user's files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls init() and cleanup() around every data row, not just around every test
    // function, so no row inherits queued answers, log entries or a window from the row before.
    void init();
    void cleanup();

    // Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without
    // the suffix runs once per row of it. Renaming one of a pair without the other breaks the
    // link.
    void opening_readsTheCodeList_data();
    void opening_readsTheCodeList();
    void opening_failureLeavesTheWindowOpen();
    void choosingFromTheList_looksUpTwice_data();
    void choosingFromTheList_looksUpTwice();
    void typingACode_data();
    void typingACode();
    void lookUp_putsEveryFieldInItsBox_data();
    void lookUp_putsEveryFieldInItsBox();
    void lookUp_failingAccountWalkKeepsWhatWasSet();
    void lookUp_showsThePayersSigners_data();
    void lookUp_showsThePayersSigners();
    void choosingAnAccount_copiesItIntoTheAccountBox();
    void save_data();
    void save();
    void saveStoresThePayersSigners_data();
    void saveStoresThePayersSigners();
    void saveWithInvalidDetailsAsks_data();
    void saveWithInvalidDetailsAsks();
    void remove_data();
    void remove();
    void removeAUsedCodeAsks_data();
    void removeAUsedCodeAsks();
    void removeAccount_data();
    void removeAccount();
    void newControlsInFreeSpace_data();
    void newControlsInFreeSpace();
    void clear_data();
    void clear();
    void fieldBoxesRefuseTheSeparator_data();
    void fieldBoxesRefuseTheSeparator();
    void focusAndTabOrder_data();
    void focusAndTabOrder();
    void windowSize_data();
    void windowSize();

private:
    // Opens a window of the kind over a server that lists these codes; the log
    // starts empty afterwards.
    bool open(const QString &kind, const QStringList &codes = {});

    // The window talks to both fakes, so it has to go first. Declared last, it is also destroyed
    // first if the test object goes away while a window is still held.
    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<CounterpartyDirectoryForm> form;
};

// Installs fresh fakes for one row. No window is created here, because the answers to its code
// list depend on the row and must be queued first.
void TestCounterpartyDirectory::init()
{
    fake = std::make_unique<FakeControl>();
    // From here on the windows reach this fake instead of a real database control, so this has to
    // come before any createWindow().
    fake->install();
    // The code-list routines leave the code they return in P0, as the server's do.
    fake->setResultIntoP0(record::lines::PLRSP);
    // The payer window relies on this effect for its list: it writes P0 only once and lets the
    // routine move the key on. The payee window writes P0 itself each time.
    fake->setResultIntoP0(record::lines::ODRSP);
    boxes = std::make_unique<RecordingMessageBoxes>();
}

// Takes things down in the reverse order of init(): a window still open at the end of a row can
// reach the recorder and the control until it is gone.
void TestCounterpartyDirectory::cleanup()
{
    form.reset();
    boxes.reset();
    fake.reset();
}

// Returns false when the window does not become active, so callers wrap it in QVERIFY. Key events
// and focus checks depend on an active window.
bool TestCounterpartyDirectory::open(const QString &kind, const QStringList &codes)
{
    // The empty string ends the code list. For the codes K1 and K2 the queue holds "K1", "K2" and
    // "", which makes three runs of the line; with no codes the single empty answer ends the list
    // at once.
    fake->queue(traitsOf(kind).codeListLine, codes + QStringList{QString()});
    form = createWindow(kind);
    if (!showActive(form.get()))
        return false;
    // Drops the calls of the opening itself. Without this, every exact comparison of the log or of
    // the lines run would also have to list the code-list runs.
    fake->clearLog();
    return true;
}

// Each row spells out the whole conversation with the control, step by step. One run of a line is
// three entries: Code is set, ExecFlag is set to 1, and ReturnValue is read.
void TestCounterpartyDirectory::opening_readsTheCodeList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("expectedLog");

    // The entries are built from the same constants the fake was told about in init(), so the
    // expected text follows a change of a routine line.
    const QString pl = QStringLiteral("Code:=") + record::lines::PLRSP;
    const QString od = QStringLiteral("Code:=") + record::lines::ODRSP;
    const QString run = QStringLiteral("ExecFlag:=1");
    const QString read = QStringLiteral("ReturnValue?");
    const QString empty = QStringLiteral("P0:=");

    // The payer list: P0 once, then the routine advances it.
    QTest::newRow("payer, two codes") << QStringLiteral("payer")
                                      << QStringList{QStringLiteral("K1"), QStringLiteral("k2")}
                                      << QStringList{empty, pl, run, read, pl, run, read, pl, run, read};
    // Even an empty directory costs one run, because only an empty answer tells the window that
    // the list is over.
    QTest::newRow("payer, no codes") << QStringLiteral("payer") << QStringList{} << QStringList{empty, pl, run, read};
    // The payee list: every result goes back as the next P0.
    QTest::newRow("payee, two codes")
        << QStringLiteral("payee") << QStringList{QStringLiteral("K1"), QStringLiteral("k2")}
        << QStringList{empty, od,  run, read, QStringLiteral("P0:=K1"), od, run, read, QStringLiteral("P0:=k2"),
                       od,    run, read};
    QTest::newRow("payee, no codes") << QStringLiteral("payee") << QStringList{} << QStringList{empty, od, run, read};
}

// Checks the order of the steps as well as the outcome, since P0 has to be in place before
// ExecFlag starts the routine.
void TestCounterpartyDirectory::opening_readsTheCodeList()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, expectedLog);

    // Does by hand what open() does, because open() would clear the very log this test compares.
    fake->queue(traitsOf(kind).codeListLine, codes + QStringList{QString()});
    form = createWindow(kind);
    QVERIFY(showActive(form.get()));

    // Compares the complete log, so an extra write of P0 in the payer window fails here even
    // though the resulting list would be the same.
    QCOMPARE(fake->log, expectedLog);
    // The routine saw the key it had left in P0 each time.
    QStringList keys{QString()};
    // The keys are the empty string followed by every code. For K1 and k2 that is "", "K1", "k2":
    // the last run is asked with k2 and gets the empty answer.
    keys += codes;
    QCOMPARE(p0sOf(*fake, traitsOf(kind).codeListLine), keys);
    // The codes stay in the order and letter case in which the server gave them: K1 comes before
    // k2, and k2 is not raised to capitals.
    QCOMPARE(form->ComboBox1->items(), codes);
    // Filling the list selects nothing, so no look-up follows and the record boxes stay empty.
    QCOMPARE(form->ComboBox1->text(), QString());
    QCOMPARE(boxTexts(recordBoxes(*form)), QStringList(5, QString()));
    QVERIFY(form->ComboBox2->items().isEmpty());
    QVERIFY(boxes->shown.isEmpty());
}

// The server fails in the middle of the code list. The user gets the error text in a message box,
// and the window still opens with what was read up to then.
void TestCounterpartyDirectory::opening_failureLeavesTheWindowOpen()
{
    // The queued answer is served first and the responder takes over when the queue is empty: the
    // first run gives K1, the second one throws.
    fake->queue(record::lines::ODRSP, {QStringLiteral("K1")});
    fake->respond(record::lines::ODRSP,
                  [](const FakeControl::Call &) -> QString { throw std::runtime_error("сервер не відповідає"); });
    form = createWindow(QStringLiteral("payee"));
    QVERIFY(showActive(form.get()));

    QCOMPARE(boxes->log(), QStringList{QStringLiteral("error: сервер не відповідає")});
    // The code read before the failure is kept; a failed run does not roll the list back.
    QCOMPARE(form->ComboBox1->items(), QStringList{QStringLiteral("K1")});
}

// Choosing an item by keyboard and by mouse takes different paths through the combo box, yet both
// must lead to the same server calls, so each window is tried with both.
void TestCounterpartyDirectory::choosingFromTheList_looksUpTwice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::newRow("payer, arrow key") << QStringLiteral("payer") << QStringLiteral("key");
    QTest::newRow("payee, arrow key") << QStringLiteral("payee") << QStringLiteral("key");
    QTest::newRow("payer, mouse") << QStringLiteral("payer") << QStringLiteral("mouse");
    QTest::newRow("payee, mouse") << QStringLiteral("payee") << QStringLiteral("mouse");
}

// Pins the exact number and order of calls when an item is chosen. The fake answers from a small
// directory here instead of a queue, because the same questions come twice and must get the same
// answers.
void TestCounterpartyDirectory::choosingFromTheList_looksUpTwice()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    const CounterpartyDirectoryTraits &t = traitsOf(kind);
    FakeDirectory directory;
    directory.records[QStringLiteral("K2")] = QStringLiteral("K2:ТОВ Зоря:ПриватБанк:305299:26001");
    // Three accounts need four calls of the walk: "K2:" gives 26001, "K2:26001" gives 26002,
    // "K2:26002" gives 26003, and "K2:26003" gives "K2:", which has no account after the colon and
    // ends the walk.
    directory.accounts[QStringLiteral("K2")] = {QStringLiteral("26001"), QStringLiteral("26002"),
                                                QStringLiteral("26003")};
    directory.serve(*fake, t);
    QVERIFY(open(kind, {QStringLiteral("K1"), QStringLiteral("K2")}));
    form->ComboBox1->setFocus();

    if (how == QLatin1String("key")) {
        // With nothing selected, the first Down lands on K1 and looks it up too. Clearing the log
        // after it leaves only the calls for K2.
        QTest::keyClick(form->ComboBox1, Qt::Key_Down); // K1
        fake->clearLog();
        QTest::keyClick(form->ComboBox1, Qt::Key_Down); // K2
    } else {
        // The mouse path goes straight to K2, the item at row 1 counted from 0. The list must be
        // visible before its item rectangle can be clicked, and the test waits until it has closed
        // again before it compares anything.
        form->ComboBox1->showPopup();
        QAbstractItemView *view = form->ComboBox1->view();
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    }

    // Click, then change: the same look-up and account walk twice (and in the
    // payer window the payer's signers after them).
    QStringList once{t.lookUpLine, t.accountsLine, t.accountsLine, t.accountsLine, t.accountsLine};
    // Only the payer window asks for signers, and it does so at the end of each of the two rounds,
    // not once after both.
    if (t.hasSigners())
        once << t.signersLine;
    QCOMPARE(fake->linesRun(), once + once);
    const QStringList walk{QStringLiteral("K2:"), QStringLiteral("K2:26001"), QStringLiteral("K2:26002"),
                           QStringLiteral("K2:26003")};
    QCOMPARE(p0sOf(*fake, t.lookUpLine), QStringList(2, QStringLiteral("K2")));
    // The second walk starts again from "K2:" and does not go on from the last account of the
    // first one.
    QCOMPARE(p0sOf(*fake, t.accountsLine), walk + walk);

    // Edit5 takes the account of the record, 26001. The walked accounts go to ComboBox2 and leave
    // Edit5 alone.
    QCOMPARE(boxTexts(recordBoxes(*form)),
             (QStringList{QStringLiteral("K2"), QStringLiteral("ТОВ Зоря"), QStringLiteral("ПриватБанк"),
                          QStringLiteral("305299"), QStringLiteral("26001")}));
    // Two walks ran, yet each account is listed once. The list has to be emptied before it is
    // filled again, otherwise it would hold six entries here.
    QCOMPARE(form->ComboBox2->items(), directory.accounts[QStringLiteral("K2")]);
    QCOMPARE(form->ComboBox1->text(), QStringLiteral("K2"));
    QCOMPARE(form->ComboBox1->items(), (QStringList{QStringLiteral("K1"), QStringLiteral("K2")}));
}

// The column lookUps holds the P0 of every look-up in order. A listed code that gets completed
// appears twice, like a code chosen from the list; text that matches no listed code appears once
// per typed character.
void TestCounterpartyDirectory::typingACode_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lookUps");
    QTest::addColumn<QString>("textAfter");

    const QStringList ab{QStringLiteral("AB1"), QStringLiteral("AC2")};
    QTest::newRow("no listed code begins so")
        << ab << QStringLiteral("XYZ") << QStringList{QStringLiteral("X"), QStringLiteral("XY"), QStringLiteral("XYZ")}
        << QStringLiteral("XYZ");
    // Matching ignores letter case, and the box takes the spelling of the list: a typed "a"
    // becomes "AB1".
    QTest::newRow("first letter of a listed code")
        << ab << QStringLiteral("a") << QStringList(2, QStringLiteral("AB1")) << QStringLiteral("AB1");
    // After "a" the box already holds AB1. The letters "b" and "1" agree with it, so the selection
    // does not change and no further look-up runs: two in all, not six.
    QTest::newRow("further letters keep to the code")
        << ab << QStringLiteral("ab1") << QStringList(2, QStringLiteral("AB1")) << QStringLiteral("AB1");
    // "A" completes to AB1, the first match, and looks it up twice. "C" then makes the typed text
    // "AC", which fits only AC2, so the selection moves and two more look-ups follow.
    QTest::newRow("a letter that leads to another code")
        << ab << QStringLiteral("AC")
        << QStringList{QStringLiteral("AB1"), QStringLiteral("AB1"), QStringLiteral("AC2"), QStringLiteral("AC2")}
        << QStringLiteral("AC2");
    // "A" completes to AB and "B" stays on it. "X" fits no listed code any more, so the text
    // becomes the typed "ABX" and is looked up once, which makes three look-ups.
    QTest::newRow("typing past a listed code")
        << QStringList{QStringLiteral("AB")} << QStringLiteral("ABX")
        << QStringList{QStringLiteral("AB"), QStringLiteral("AB"), QStringLiteral("ABX")} << QStringLiteral("ABX");
    QTest::newRow("Cyrillic code") << QStringList{QStringLiteral("Ж1")} << QStringLiteral("ж")
                                   << QStringList(2, QStringLiteral("Ж1")) << QStringLiteral("Ж1");
}

// Types into the code box one character at a time and checks what is asked after each. No record
// is stored, so only the questions matter here, not the answers.
void TestCounterpartyDirectory::typingACode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, typed);
    QFETCH(QStringList, lookUps);
    QFETCH(QString, textAfter);
    const CounterpartyDirectoryTraits &t = traitsOf(QStringLiteral("payee"));
    QVERIFY(open(QStringLiteral("payee"), codes));

    typeInto(form->ComboBox1, typed);

    // Compares the order of the look-ups as well as their number, so a look-up for a partly typed
    // text in place of the completed code is noticed.
    QCOMPARE(p0sOf(*fake, t.lookUpLine), lookUps);
    // Every look-up is followed by its account walk (nothing stored here: one call each).
    QCOMPARE(fake->count(t.accountsLine), lookUps.size());
    QCOMPARE(form->ComboBox1->text(), textAfter);
    // Typing never adds to the list: a code that is not there, such as XYZ, stays only in the edit
    // field.
    QCOMPARE(form->ComboBox1->items(), codes);
}

// A record is five fields joined by colons: code, name, bank, bank code and account. Fields are
// told apart by position alone, so an empty one must keep its place.
void TestCounterpartyDirectory::lookUp_putsEveryFieldInItsBox_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("walkStart");

    QTest::newRow("whole record") << QStringLiteral("Q:Ім'я:Банк:300001:26001")
                                  << QStringList{QStringLiteral("Q"), QStringLiteral("Ім'я"), QStringLiteral("Банк"),
                                                 QStringLiteral("300001"), QStringLiteral("26001")}
                                  << QStringLiteral("Q:");
    // Stored with the name empty: the bank stays the bank.
    QTest::newRow("empty inner field") << QStringLiteral("Q::Банк:300001:26001")
                                       << QStringList{QStringLiteral("Q"), QString(), QStringLiteral("Банк"),
                                                      QStringLiteral("300001"), QStringLiteral("26001")}
                                       << QStringLiteral("Q:");
    // Two empty fields leave three colons in a row. The account still lands in Edit5, while Edit3
    // and Edit4 become empty.
    QTest::newRow("two empty fields") << QStringLiteral("Q:Ім'я:::26001")
                                      << QStringList{QStringLiteral("Q"), QStringLiteral("Ім'я"), QString(), QString(),
                                                     QStringLiteral("26001")}
                                      << QStringLiteral("Q:");
    // A record that stops early counts as having empty fields at the end. Their boxes are emptied
    // and do not keep the values of the record shown before.
    QTest::newRow("fewer fields") << QStringLiteral(
        "Q:Ім'я") << QStringList{QStringLiteral("Q"), QStringLiteral("Ім'я"), QString(), QString(), QString()}
                                  << QStringLiteral("Q:");
    // An unknown code: every box empties, Edit1 too, and the walk starts from ":".
    QTest::newRow("empty text") << QString() << QStringList(5, QString()) << QStringLiteral(":");
}

// Fills everything with old values first, so that a box which the look-up merely skips would be
// caught still holding its old text.
void TestCounterpartyDirectory::lookUp_putsEveryFieldInItsBox()
{
    QFETCH(QString, record);
    QFETCH(QStringList, expected);
    QFETCH(QString, walkStart);
    const CounterpartyDirectoryTraits &t = traitsOf(QStringLiteral("payer"));
    QVERIFY(open(QStringLiteral("payer")));
    for (toolkit::TEdit *box : recordBoxes(*form))
        box->setText(QStringLiteral("старе"));
    // An old account stands both in the list and in the edit field of ComboBox2. The two are
    // checked separately below, since emptying one does not prove the other empty.
    form->ComboBox2->addItemSilently(QStringLiteral("старий рахунок"));
    form->ComboBox2->setText(QStringLiteral("старий рахунок"));
    fake->queue(t.lookUpLine, {record});

    // The code list is empty here, so "Q" cannot be completed and the look-up runs once; the
    // single queued record is enough.
    typeInto(form->ComboBox1, QStringLiteral("Q"));

    QCOMPARE(p0sOf(*fake, t.lookUpLine), QStringList{QStringLiteral("Q")});
    QCOMPARE(boxTexts(recordBoxes(*form)), expected);
    // The walk takes its code from the record and not from the typed text. For an unknown code the
    // typed text is Q, yet the walk is asked with ":".
    QCOMPARE(p0sOf(*fake, t.accountsLine), QStringList{walkStart});
    QVERIFY(form->ComboBox2->items().isEmpty());
    QCOMPARE(form->ComboBox2->text(), QString());
    // The code box keeps what was typed even when the record comes back empty, so the user can go
    // on typing.
    QCOMPARE(form->ComboBox1->text(), QStringLiteral("Q"));
}

// The look-up succeeds and the account walk after it fails. The two steps are not undone together:
// the fields of the record stay on show and the error is reported once.
void TestCounterpartyDirectory::lookUp_failingAccountWalkKeepsWhatWasSet()
{
    const CounterpartyDirectoryTraits &t = traitsOf(QStringLiteral("payee"));
    QVERIFY(open(QStringLiteral("payee")));
    form->ComboBox2->addItemSilently(QStringLiteral("старий рахунок"));
    fake->queue(t.lookUpLine, {QStringLiteral("Q:Ім'я:Банк:300001:26001")});
    fake->failNext(t.accountsLine, QStringLiteral("обрив зв'язку"));

    typeInto(form->ComboBox1, QStringLiteral("Q"));

    QCOMPARE(boxes->log(), QStringList{QStringLiteral("error: обрив зв'язку")});
    QCOMPARE(form->Edit2->text(), QStringLiteral("Ім'я"));
    // The old account must not survive the failure, or the list would offer an account of another
    // record next to the new name.
    QVERIFY(form->ComboBox2->items().isEmpty());
}

// The signers line answers "code:head:chief accountant", and an empty answer means that no signers
// are kept. The column asked tells whether the line is run at all.
void TestCounterpartyDirectory::lookUp_showsThePayersSigners_data()
{
    QTest::addColumn<QString>("record");  // what the look-up gives
    QTest::addColumn<QString>("signers"); // what the payer's signers line gives
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("asked");
    const QString record = u"Q:Школа:ДКСУ:899998:UA01"_qs;
    QTest::newRow("both") << record << u"Q:Іваненко Іван:Петренко Ольга"_qs
                          << QStringList{u"Іваненко Іван"_qs, u"Петренко Ольга"_qs} << true;
    // The empty middle field keeps the second name in second place. Dropping it would show the
    // chief accountant as the head.
    QTest::newRow("the chief accountant only")
        << record << u"Q::Петренко Ольга"_qs << QStringList{QString(), u"Петренко Ольга"_qs} << true;
    QTest::newRow("none") << record << QString() << QStringList(2, QString()) << true;
    // An unknown code empties Edit1: no code, nothing to ask.
    QTest::newRow("unknown code") << QString() << QString() << QStringList(2, QString()) << false;
}

// The look-up shows the payer's own signers beside its record, in place of
// whatever the boxes held.
void TestCounterpartyDirectory::lookUp_showsThePayersSigners()
{
    QFETCH(QString, record);
    QFETCH(QString, signers);
    QFETCH(QStringList, shown);
    QFETCH(bool, asked);
    const CounterpartyDirectoryTraits &t = traitsOf(u"payer"_qs);
    QVERIFY(open(u"payer"_qs));
    // Old names make the emptying visible. For an unknown code the signers line is not run, yet
    // both boxes must still lose what they held.
    form->Edit6->setText(u"старий керівник"_qs);
    form->Edit7->setText(u"старий бухгалтер"_qs);
    fake->queue(t.lookUpLine, {record});
    // In the row with the unknown code this answer is never fetched, which does no harm because
    // the fake is replaced before the next row.
    fake->queue(t.signersLine, {signers});

    typeInto(form->ComboBox1, u"Q"_qs);

    QCOMPARE(boxTexts({form->Edit6, form->Edit7}), shown);
    // The signers are asked for by the plain code, without the trailing colon that the account
    // walk uses.
    QCOMPARE(p0sOf(*fake, t.signersLine), asked ? QStringList{u"Q"_qs} : QStringList{});
    // After the record and its accounts.
    if (asked)
        QCOMPARE(fake->linesRun().last(), t.signersLine);
    QVERIFY(boxes->shown.isEmpty());
}

// ComboBox2 only offers accounts, while Edit5 holds the one that belongs to the record. Choosing
// from the list copies the account over; typing in the list's edit field does not.
void TestCounterpartyDirectory::choosingAnAccount_copiesItIntoTheAccountBox()
{
    const CounterpartyDirectoryTraits &t = traitsOf(QStringLiteral("payer"));
    FakeDirectory directory;
    directory.records[QStringLiteral("K1")] = QStringLiteral("K1:Ім'я:Банк:300001:26001");
    directory.accounts[QStringLiteral("K1")] = {QStringLiteral("26001"), QStringLiteral("26002")};
    directory.serve(*fake, t);
    QVERIFY(open(QStringLiteral("payer"), {QStringLiteral("K1")}));
    // "K" completes to K1, which looks up the record and fills the account list the rest of the
    // test works with.
    typeInto(form->ComboBox1, QStringLiteral("K"));
    const QStringList before = boxTexts(recordBoxes(*form));
    fake->clearLog();

    form->ComboBox2->setFocus();
    // The look-up leaves no account selected, so the first Down reaches 26001 and the second
    // 26002.
    QTest::keyClick(form->ComboBox2, Qt::Key_Down);
    QTest::keyClick(form->ComboBox2, Qt::Key_Down);
    QCOMPARE(form->Edit5->text(), QStringLiteral("26002"));
    QStringList expected = before;
    // Starting from the texts seen before and changing only the fifth shows that the other four
    // boxes were left alone.
    expected[4] = QStringLiteral("26002");
    QCOMPARE(boxTexts(recordBoxes(*form)), expected);

    // Typing into the account box copies nothing.
    typeInto(form->ComboBox2, QStringLiteral("9"));
    QCOMPARE(form->Edit5->text(), QStringLiteral("26002"));
    // Neither choosing nor typing an account runs anything on the server; the copied account is
    // stored only when the record is saved.
    QVERIFY(fake->calls.isEmpty());
}

// Only the exact answer "1" counts as stored. "0", an empty answer and "1 " with a blank all leave
// the code list as it was.
void TestCounterpartyDirectory::save_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expectedRecord");
    QTest::addColumn<QStringList>("expectedCodes");

    const QStringList k1{QStringLiteral("K1")};
    const QStringList fields{QStringLiteral("K2"), QStringLiteral("Ім'я"), QStringLiteral("Банк"),
                             QStringLiteral("300001"), QStringLiteral("26001")};
    const QString record = QStringLiteral("K2:Ім'я:Банк:300001:26001");

    QTest::newRow("payer, stored: appended") << QStringLiteral("payer") << k1 << fields << QStringLiteral("1") << record
                                             << QStringList{QStringLiteral("K1"), QStringLiteral("K2")};
    QTest::newRow("payee, stored: appended") << QStringLiteral("payee") << k1 << fields << QStringLiteral("1") << record
                                             << QStringList{QStringLiteral("K1"), QStringLiteral("K2")};
    // In the server's key order (code points: capitals first).
    QTest::newRow("stored, listed in other letter case")
        << QStringLiteral("payer") << QStringList{QStringLiteral("K3"), QStringLiteral("k2")} << fields
        << QStringLiteral("1") << record << QStringList{QStringLiteral("K3"), QStringLiteral("k2")};
    // The server refused the record. Nothing is added to the list, the boxes keep their contents
    // for another try, and no message appears.
    QTest::newRow("result 0") << QStringLiteral("payer") << k1 << fields << QStringLiteral("0") << record << k1;
    QTest::newRow("empty result") << QStringLiteral("payee") << k1 << fields << QString() << record << k1;
    QTest::newRow("result 1 with a blank")
        << QStringLiteral("payer") << k1 << fields << QStringLiteral("1 ") << record << k1;
    QTest::newRow("empty name: two separators in a row")
        << QStringLiteral("payee") << k1
        << QStringList{QStringLiteral("K2"), QString(), QStringLiteral("Банк"), QStringLiteral("300001"),
                       QStringLiteral("26001")}
        << QStringLiteral("1") << QStringLiteral("K2::Банк:300001:26001")
        << QStringList{QStringLiteral("K1"), QStringLiteral("K2")};
    // Five empty fields give four colons. The window sends such a record too and leaves the
    // refusal to the server.
    QTest::newRow("nothing filled in") << QStringLiteral("payer") << k1 << QStringList(5, QString())
                                       << QStringLiteral("0") << QStringLiteral("::::") << k1;
}

// Presses the save button and compares the full conversation with the control, including the
// payer's second request for the signers.
void TestCounterpartyDirectory::save()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, fields);
    QFETCH(QString, result);
    QFETCH(QString, expectedRecord);
    QFETCH(QStringList, expectedCodes);
    QVERIFY(open(kind, codes));
    const QList<toolkit::TEdit *> edits = recordBoxes(*form);
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(fields.at(i));
    // A text that differs from Edit1 shows where the saved code comes from: the record must start
    // with K2 from Edit1, and the code box must keep its own text.
    form->ComboBox1->setText(QStringLiteral("інший"));
    fake->queue(traitsOf(kind).saveLine, {result});
    // Only a payer that was stored fetches this answer. In the other rows it stays queued, and the
    // log comparison shows that the line was not run.
    fake->queue(record::lines::PLRPS, {u"1"_qs});

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    QStringList expectedLog{QStringLiteral("P0:=") + expectedRecord, QStringLiteral("Code:=") + traitsOf(kind).saveLine,
                            QStringLiteral("ExecFlag:=1"), QStringLiteral("ReturnValue?")};
    // A payer stored: then its signers (none typed here), under its code.
    if (kind == u"payer"_qs && result == u"1"_qs) {
        // With both signer boxes empty, P0 is the code and two empty fields, "K2::". The request
        // is sent all the same, which lets emptied boxes replace names kept earlier.
        expectedLog << u"P0:="_qs + fields.first() + u"::"_qs << u"Code:="_qs + record::lines::PLRPS
                    << u"ExecFlag:=1"_qs << u"ReturnValue?"_qs;
    }
    QCOMPARE(fake->log, expectedLog);
    QCOMPARE(form->ComboBox1->items(), expectedCodes);
    QCOMPARE(boxTexts(edits), fields);
    QCOMPARE(form->ComboBox1->text(), QStringLiteral("інший"));
    QVERIFY(boxes->shown.isEmpty());
}

// Storing a payer takes two requests that can end differently. The rows cover both stored, the
// record refused, the signers failing with an error, and the signers answered with "0".
void TestCounterpartyDirectory::saveStoresThePayersSigners_data()
{
    QTest::addColumn<QString>("saved");   // the record's store answers
    QTest::addColumn<QString>("signers"); // the signers' store answers; empty: it fails
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("error");
    QTest::newRow("both stored") << u"1"_qs << u"1"_qs << true << QString();
    QTest::newRow("the record not stored: the signers not sent") << u"0"_qs << u"1"_qs << false << QString();
    // Both failures of the second request open with the same sentence, which tells the user that
    // the record itself was stored; only the reason after it differs.
    const QString said = u"Запис платника 32855961 збережено, а керівника й головного бухгалтера — ні: на сервері "
                         u"вони лишилися такими, як були.\n"_qs;
    QTest::newRow("the signers refused") << u"1"_qs << QString() << true
                                         << said + u"Не записано: поле «керівник» має 101 символів."_qs;
    QTest::newRow("the payer gone in between")
        << u"1"_qs << u"0"_qs << true << said + u"платника з кодом 32855961 на сервері вже немає."_qs;
}

// "Записати" stores the payer's signers under its code once the record is
// stored; when they are not stored, the user learns what was and what was not.
void TestCounterpartyDirectory::saveStoresThePayersSigners()
{
    QFETCH(QString, saved);
    QFETCH(QString, signers);
    QFETCH(bool, sent);
    QFETCH(QString, error);
    const CounterpartyDirectoryTraits &t = traitsOf(u"payer"_qs);
    QVERIFY(open(u"payer"_qs, {u"K1"_qs}));
    const QStringList record{u"32855961"_qs, u"Школа № 3"_qs, u"ДКСУ, м. Київ"_qs, u"899998"_qs, QString()};
    const QList<toolkit::TEdit *> edits = recordBoxes(*form);
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(record.at(i));
    // These names must come through the save unchanged, whatever the server answers, so that the
    // user can correct them and try again.
    form->Edit6->setText(u"Іваненко Іван"_qs);
    form->Edit7->setText(u"Петренко Ольга"_qs);
    fake->queue(t.saveLine, {saved});
    // An empty value in this column does not stand for an empty answer: it makes the line fail
    // with an error text, which the message has to pass on.
    if (signers.isEmpty())
        fake->failNext(t.storeSignersLine, u"Не записано: поле «керівник» має 101 символів."_qs);
    else
        fake->queue(t.storeSignersLine, {signers});

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    // The order matters: the signers belong to a stored payer, so they go only after the record
    // was answered with "1".
    QCOMPARE(fake->linesRun(), (sent ? QStringList{t.saveLine, t.storeSignersLine} : QStringList{t.saveLine}));
    if (sent)
        QCOMPARE(fake->calls.last().p0, u"32855961:Іваненко Іван:Петренко Ольга"_qs);
    // When the record itself is answered with "0", no message is expected; the message boxes speak
    // only about the signers here.
    QCOMPARE(boxes->log(), error.isEmpty() ? QStringList{} : QStringList{u"error: "_qs + error});
    // The record was stored either way when it answered "1": its code is listed.
    QCOMPARE(form->ComboBox1->items(),
             (saved == u"1"_qs ? QStringList{u"K1"_qs, u"32855961"_qs} : QStringList{u"K1"_qs}));
    QCOMPARE(boxTexts({form->Edit6, form->Edit7}), (QStringList{u"Іваненко Іван"_qs, u"Петренко Ольга"_qs}));
}

// Rows with an empty list of captions must save without a question. Fields that are empty, and an
// account in the old short form, are not reported as invalid.
void TestCounterpartyDirectory::saveWithInvalidDetailsAsks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("named"); // the boxes the question names, by caption
    // The bank code is part of the IBAN: after "UA" and the two check digits "21" come the six
    // digits 322313, which the valid rows give as their bank code.
    const QString iban = QStringLiteral("UA213223130000026007233566001");
    // Differs from the valid number in the last digit only, which is enough to break the IBAN
    // checksum. The bank code inside it is untouched, so only the account gets named.
    const QString badIban = QStringLiteral("UA213223130000026007233566002");
    QTest::newRow("payer, all valid") << u"payer"_qs << u"32855961"_qs << u"322313"_qs << iban << QStringList{};
    QTest::newRow("payer, old account, nothing checked")
        << u"payer"_qs << QString() << QString() << u"26001"_qs << QStringList{};
    QTest::newRow("payer, an IBAN one digit off")
        << u"payer"_qs << u"32855961"_qs << u"322313"_qs << badIban << QStringList{u"Дебет"_qs};
    QTest::newRow("payee, a bank code the IBAN does not hold")
        << u"payee"_qs << u"32855961"_qs << u"300465"_qs << iban << QStringList{u"Код банку"_qs};
    // Two invalid boxes give one question with two lines, in the order of the boxes. The bank code
    // is not named, because it still agrees with the IBAN.
    QTest::newRow("payee, a code with a wrong check digit and a bad IBAN")
        << u"payee"_qs << u"32855962"_qs << u"322313"_qs << badIban << QStringList{u"Код одержувача"_qs, u"Кредит"_qs};
}

// Plays each invalid case twice with a new window, first answering no and then yes, and expects
// the record to be sent only after yes.
void TestCounterpartyDirectory::saveWithInvalidDetailsAsks()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, bankCode);
    QFETCH(QString, account);
    QFETCH(QStringList, named);
    for (const bool yes : {false, true}) {
        QVERIFY(open(kind));
        form->Edit1->setText(code);
        form->Edit2->setText(u"Назва"_qs);
        form->Edit4->setText(bankCode);
        form->Edit5->setText(account);
        boxes->clear();
        boxes->answerNext(yes);
        // The pass answered with no does not fetch this. Both passes queue the same "1", so it
        // makes no difference which of them the second pass is given.
        fake->queue(traitsOf(kind).saveLine, {u"1"_qs});
        fake->queue(record::lines::PLRPS, {u"1"_qs});

        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

        QStringList expected;
        for (const QString &caption : named) {
            // Picks the check by the caption of the box. "Код банку" has to be compared first,
            // because it also begins with "Код" and would otherwise be taken for a payer or payee
            // code.
            const checks::Verdict verdict = caption == u"Код банку"_qs      ? checks::checkBankCode(bankCode, account)
                                            : caption.startsWith(u"Код"_qs) ? checks::checkPayerCode(code)
                                                                            : checks::checkAccount(account);
            // Guards the test itself: if the sample details stopped being invalid, the expected
            // question would be built from a meaningless reason.
            QCOMPARE(verdict.kind, checks::Kind::Invalid);
            expected << caption + u": "_qs + verdict.reason;
        }
        QCOMPARE(boxes->log(), named.isEmpty()
                                   ? QStringList{}
                                   : QStringList{u"question: "_qs + expected.join(u'\n')
                                                 + u"\n\nБанк не прийме такого доручення. Записати все одно?"_qs});
        // Without a question the record is sent once, although the answer prepared in the first
        // pass is no; with a question, the answer decides.
        QCOMPARE(fake->count(traitsOf(kind).saveLine), named.isEmpty() || yes ? 1 : 0);
        form.reset();
        fake->clearLog();
        // With nothing to ask, the prepared answer plays no part, so a second pass would only
        // repeat the first.
        if (named.isEmpty())
            break;
    }
}

// The code to delete is either an item reached with the arrow keys or a typed text. The number of
// Down presses is also the position of the item: two presses select K2.
void TestCounterpartyDirectory::remove_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("downKeys"); // items stepped through with the arrow key
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expectedP0");
    QTest::addColumn<QStringList>("expectedCodes");

    const QStringList three{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};
    QTest::newRow("payer, selected item")
        << QStringLiteral("payer") << three << 2 << QString() << QStringLiteral("1") << QStringLiteral("K2")
        << QStringList{QStringLiteral("K1"), QStringLiteral("K3")};
    // The item goes whatever the server answered.
    QTest::newRow("payee, selected item, result 0")
        << QStringLiteral("payee") << three << 3 << QString() << QStringLiteral("0") << QStringLiteral("K3")
        << QStringList{QStringLiteral("K1"), QStringLiteral("K2")};
    // No listed code begins with "Z", so the text stays Z9 with nothing selected. The server is
    // still asked to delete it, and no item leaves the list.
    QTest::newRow("typed code, nothing selected") << QStringLiteral("payer") << three << 0 << QStringLiteral("Z9")
                                                  << QStringLiteral("1") << QStringLiteral("Z9") << three;
    // With no code at all the delete line is still sent, with an empty P0, but the question about
    // orders is skipped.
    QTest::newRow("empty list") << QStringLiteral("payee") << QStringList{} << 0 << QString() << QString() << QString()
                                << QStringList{};
}

// Deletes through the button and checks that the window is emptied afterwards, whatever the server
// answered to the delete.
void TestCounterpartyDirectory::remove()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, codes);
    QFETCH(int, downKeys);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QString, expectedP0);
    QFETCH(QStringList, expectedCodes);
    const CounterpartyDirectoryTraits &t = traitsOf(kind);
    QVERIFY(open(kind, codes));
    form->ComboBox1->setFocus();
    for (int i = 0; i < downKeys; ++i)
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    // In the rows without typed text this only sets the focus again, so the item chosen with the
    // arrow keys stays selected.
    typeInto(form->ComboBox1, typed);
    // Edit1 differs from the code box: the code box's text is what goes.
    for (toolkit::TEdit *box : recordBoxes(*form))
        box->setText(QStringLiteral("щось"));
    // Edit6 and Edit7 exist only where the traits have signers, so they may not be touched in the
    // payee window.
    if (t.hasSigners()) {
        form->Edit6->setText(u"Іваненко"_qs);
        form->Edit7->setText(u"Петренко"_qs);
    }
    form->ComboBox2->addItemSilently(QStringLiteral("26001"));
    form->ComboBox2->setText(QStringLiteral("26001"));
    // Drops the look-ups that the arrow keys and the typing caused. The comparison below is meant
    // to hold only what the button does.
    fake->clearLog();
    fake->queue(t.deleteLine, {result});

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);

    // Which orders name the code is asked first (no order names it here).
    QCOMPARE(fake->linesRun(),
             (expectedP0.isEmpty() ? QStringList{t.deleteLine} : QStringList{t.useLine, t.deleteLine}));
    // The delete is the last call, and its P0 is the text of the code box and not the "щось" that
    // was put into Edit1.
    QCOMPARE(fake->calls.last().p0, expectedP0);
    QCOMPARE(form->ComboBox1->items(), expectedCodes);
    QCOMPARE(form->ComboBox1->text(), QString());
    QCOMPARE(boxTexts(recordBoxes(*form)), QStringList(5, QString()));
    if (t.hasSigners())
        QCOMPARE(boxTexts({form->Edit6, form->Edit7}), QStringList(2, QString()));
    QCOMPARE(form->ComboBox2->text(), QString());
    QVERIFY(form->ComboBox2->items().isEmpty());
    QVERIFY(boxes->shown.isEmpty());
}

// The reply is a flat list of pairs: "2025:3:2026:12" means 3 orders in 2025 and 12 in 2026, and
// the question lists them in that order. An empty reply means no order names the code.
void TestCounterpartyDirectory::removeAUsedCodeAsks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("used"); // the server's reply: year:count...
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::newRow("payer used in two years, no")
        << u"payer"_qs << u"2025:3:2026:12"_qs << false
        << u"Платника K2 вказано в записаних дорученнях: 2025 р. — 3, 2026 р. — 12. Знищити все одно?"_qs;
    QTest::newRow("payee used in one year, yes")
        << u"payee"_qs << u"2026:1"_qs << true
        << u"Одержувача K2 вказано в записаних дорученнях: 2026 р. — 1. Знищити все одно?"_qs;
    // The prepared answer is no, yet the code must go: with no orders there is no question, so the
    // answer is never fetched.
    QTest::newRow("payee not used") << u"payee"_qs << QString() << false << QString();
}

// The orders keep their copies of the details; the question says what the
// code is still used by, and only "yes" deletes it.
void TestCounterpartyDirectory::removeAUsedCodeAsks()
{
    QFETCH(QString, kind);
    QFETCH(QString, used);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    const CounterpartyDirectoryTraits &t = traitsOf(kind);
    const QStringList codes{u"K1"_qs, u"K2"_qs};
    QVERIFY(open(kind, codes));
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    // The second Down selects K2. Both the question and the P0 of the request about orders have to
    // name this code.
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    form->Edit2->setText(u"Назва"_qs);
    if (t.hasSigners())
        form->Edit6->setText(u"Іваненко"_qs);
    fake->clearLog();
    fake->queue(t.useLine, {used});
    fake->queue(t.deleteLine, {u"1"_qs});
    boxes->answerNext(yes);

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);

    QCOMPARE(boxes->log(), question.isEmpty() ? QStringList{} : QStringList{u"question: "_qs + question});
    QCOMPARE(p0sOf(*fake, t.useLine), QStringList{u"K2"_qs});
    // One condition covers everything that follows: the delete request, the list and the boxes
    // either all change or all stay as they were.
    const bool deleted = question.isEmpty() || yes;
    QCOMPARE(fake->count(t.deleteLine), deleted ? 1 : 0);
    QCOMPARE(form->ComboBox1->items(), deleted ? QStringList{u"K1"_qs} : codes);
    QCOMPARE(form->Edit2->text(), deleted ? QString() : u"Назва"_qs);
    if (t.hasSigners())
        QCOMPARE(form->Edit6->text(), deleted ? QString() : u"Іваненко"_qs);
}

// The request is the code and the account joined by a colon. The rows separate what leaves the
// account list from what happens to Edit5, which changes only when it held the deleted account.
void TestCounterpartyDirectory::removeAccount_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");    // Edit1
    QTest::addColumn<QString>("chosen");  // ComboBox2's text
    QTest::addColumn<QString>("result");  // the server's answer
    QTest::addColumn<QString>("request"); // P0 sent; empty: nothing sent
    QTest::addColumn<QStringList>("accountsAfter");
    QTest::addColumn<QString>("edit5After");
    QTest::addColumn<QString>("error");
    const QString a = u"UA213223130000026007233566001"_qs;
    const QString b = u"UA903004650000026001234567890"_qs;
    const QStringList both{a, b};
    // The second account goes, while Edit5 holds the first one, so the record shown keeps its
    // account.
    QTest::newRow("payer, another account than the record's")
        << u"payer"_qs << u"K1"_qs << b << u"1"_qs << u"K1:"_qs + b << QStringList{a} << a << QString();
    // The deleted account is also the one in Edit5. That box is emptied, so a later save does not
    // bring the account back.
    QTest::newRow("payee, the record's own account")
        << u"payee"_qs << u"K1"_qs << a << u"1"_qs << u"K1:"_qs + a << QStringList{b} << QString() << QString();
    // The answer "0" means the server had no such account under the code. The list and the boxes
    // stay as they were, and the message names both the account and the code.
    QTest::newRow("not kept any more") << u"payee"_qs << u"K1"_qs << b << u"0"_qs << u"K1:"_qs + b << both << a
                                       << u"Рахунку "_qs + b + u" серед рахунків коду K1 немає: нічого не видалено."_qs;
    // The button needs both a code and an account. If either is missing, the window explains what
    // to choose and sends nothing.
    QTest::newRow("no account chosen") << u"payer"_qs << u"K1"_qs << QString() << QString() << QString() << both << a
                                       << u"Спершу виберіть код і його рахунок у списку рахунків."_qs;
    QTest::newRow("no code") << u"payee"_qs << QString() << b << QString() << QString() << both << a
                             << u"Спершу виберіть код і його рахунок у списку рахунків."_qs;
}

// Deletes one account of a code through its button. The code itself must stay, both in Edit1 and
// in the code list.
void TestCounterpartyDirectory::removeAccount()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    QFETCH(QString, request);
    QFETCH(QStringList, accountsAfter);
    QFETCH(QString, edit5After);
    QFETCH(QString, error);
    const CounterpartyDirectoryTraits &t = traitsOf(kind);
    QVERIFY(open(kind, {u"K1"_qs}));
    const QString a = u"UA213223130000026007233566001"_qs;
    // ComboBox1 has no text in this test, so the "K1" in the request can only come from Edit1.
    form->Edit1->setText(code);
    form->Edit5->setText(a);
    form->ComboBox2->addItemsSilently({a, u"UA903004650000026001234567890"_qs});
    form->ComboBox2->setText(chosen);
    fake->queue(t.removeAccountLine, {result});

    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);

    QCOMPARE(fake->linesRun(), request.isEmpty() ? QStringList{} : QStringList{t.removeAccountLine});
    QCOMPARE(p0sOf(*fake, t.removeAccountLine), request.isEmpty() ? QStringList{} : QStringList{request});
    QCOMPARE(form->ComboBox2->items(), accountsAfter);
    // After a success the edit field is emptied along with the item; after an error it keeps the
    // account, so the user still sees what the message is about.
    QCOMPARE(form->ComboBox2->text(), error.isEmpty() ? QString() : chosen);
    QCOMPARE(form->Edit5->text(), edit5After);
    QCOMPARE(form->Edit1->text(), code);
    QCOMPARE(form->ComboBox1->items(), QStringList{u"K1"_qs});
    QCOMPARE(boxes->log(), error.isEmpty() ? QStringList{} : QStringList{u"error: "_qs + error});
}

// The names are object names, by which the test finds the controls. Only the payer window has the
// two captions and boxes for signers.
void TestCounterpartyDirectory::newControlsInFreeSpace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("payer") << u"payer"_qs
                           << QStringList{u"BitBtn4"_qs, u"Kerivnyk"_qs, u"Edit6"_qs, u"HolBukh"_qs, u"Edit7"_qs};
    QTest::newRow("payee") << u"payee"_qs << QStringList{u"BitBtn4"_qs};
}

// Every control of the window keeps its place; the ones added since keep to
// space no other control takes, inside the window.
void TestCounterpartyDirectory::newControlsInFreeSpace()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, added);
    QVERIFY(open(kind));
    const CounterpartyDirectoryTraits &t = traitsOf(kind);
    // The two combo boxes share one left edge, which differs between the windows, as do the places
    // of the save and delete buttons. Those come from the traits, while the other numbers are the
    // same for both.
    const int right = t.comboBoxLeft;
    const QList<std::pair<QWidget *, QRect>> places{
        {form->Edit1, QRect(128, 16, 121, 21)},
        {form->Edit2, QRect(128, 48, 233, 21)},
        {form->Edit3, QRect(128, 80, 233, 21)},
        {form->Edit4, QRect(128, 112, 73, 21)},
        {form->Edit5, QRect(128, 144, hints::IbanEditWidth, 21)},
        {form->ComboBox1, QRect(right, 16, 145, 21)},
        {form->ComboBox2, QRect(right, 144, hints::IbanComboWidth, 21)},
        {form->BitBtn1, QRect(t.saveLeft, 208, t.saveWidth, 25)},
        {form->BitBtn3, QRect(280, 208, 97, 25)},
        {form->BitBtn2, QRect(t.deleteLeft, 208, 97, 25)},
    };
    for (const auto &[control, place] : places)
        QCOMPARE(control->geometry(), place);

    // The geometry of a child is relative to the client area of its parent, so the window is
    // represented by a rectangle starting at 0, 0 and not by its place on the screen.
    const QRect client(QPoint(0, 0), form->size());
    // In the payee window the pointer must be null. Other tests rely on hasSigners() to decide
    // whether they may use Edit6 and Edit7.
    QCOMPARE(bool(form->Edit6), t.hasSigners());
    for (const QString &name : added) {
        auto *control = form->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(client.contains(control->geometry()), qPrintable(name));
        // Takes direct children only. A combo box has widgets of its own inside it, whose geometry
        // is relative to the combo box and cannot be compared with that of the window's controls.
        for (QWidget *other : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == control || !other->isVisibleTo(form.get()))
                continue;
            // Two rectangles intersect only if they share a pixel, so controls that merely touch
            // pass. The message names both of them.
            QVERIFY2(!control->geometry().intersects(other->geometry()),
                     qPrintable(name + u" covers "_qs + other->objectName()));
        }
    }
    QCOMPARE(form->BitBtn4->text(), u"Видалити рахунок"_qs);
    if (t.hasSigners()) {
        QCOMPARE(form->Kerivnyk->text(), u"Керівник"_qs);
        QCOMPARE(form->HolBukh->text(), u"Головний бухгалтер"_qs);
        QCOMPARE(form->Edit6->geometry(), QRect(8, 264, 225, 21));
        QCOMPARE(form->Edit7->geometry(), QRect(280, 264, 233, 21));
    }
}

void TestCounterpartyDirectory::clear_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("payer") << u"payer"_qs;
    QTest::newRow("payee") << u"payee"_qs;
}

// Clearing empties the record boxes, the account list and the signers, but leaves the code box and
// its list alone and asks the server nothing.
void TestCounterpartyDirectory::clear()
{
    QFETCH(QString, kind);
    const bool signers = traitsOf(kind).hasSigners();
    const QStringList codes{QStringLiteral("K1"), QStringLiteral("K2")};
    QVERIFY(open(kind, codes));
    form->ComboBox1->setFocus();
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    // The arrow keys have looked up K1 and K2 by now. Clearing the log here is what makes the
    // final check for an empty log meaningful.
    fake->clearLog();
    for (toolkit::TEdit *box : recordBoxes(*form))
        box->setText(QStringLiteral("щось"));
    form->ComboBox2->addItemSilently(QStringLiteral("26001"));
    form->ComboBox2->setText(QStringLiteral("26001"));
    if (signers) {
        form->Edit6->setText(u"Іваненко"_qs);
        form->Edit7->setText(u"Петренко"_qs);
    }

    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);

    QCOMPARE(boxTexts(recordBoxes(*form)), QStringList(5, QString()));
    if (signers)
        QCOMPARE(boxTexts({form->Edit6, form->Edit7}), QStringList(2, QString()));
    QCOMPARE(form->ComboBox2->text(), QString());
    QVERIFY(form->ComboBox2->items().isEmpty());
    // The selected code survives the clearing, unlike in remove(), where the code box is emptied
    // too.
    QCOMPARE(form->ComboBox1->text(), QStringLiteral("K2"));
    QCOMPARE(form->ComboBox1->items(), codes);
    QVERIFY(fake->log.isEmpty());
}

// A colon separates the fields of a record, so one inside a field would push every later field one
// place along. Each box is tried with the keyboard and with the clipboard, since text arrives by a
// different path in each.
void TestCounterpartyDirectory::fieldBoxesRefuseTheSeparator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("paste");
    for (const QString &kind : {QStringLiteral("payer"), QStringLiteral("payee")}) {
        QStringList names{QStringLiteral("Edit1"),    QStringLiteral("Edit2"), QStringLiteral("Edit3"),
                          QStringLiteral("Edit4"),    QStringLiteral("Edit5"), QStringLiteral("ComboBox1"),
                          QStringLiteral("ComboBox2")};
        // Signer names travel in a colon-separated request as well, so their boxes follow the same
        // rule.
        if (traitsOf(kind).hasSigners())
            names << QStringLiteral("Edit6") << QStringLiteral("Edit7");
        for (const QString &box : names) {
            // The row names are built from the window and the box, which keeps them distinct and
            // shows in a failure which box let the colon through.
            QTest::addRow("%s %s typed", qPrintable(kind), qPrintable(box)) << kind << box << false;
            QTest::addRow("%s %s pasted", qPrintable(kind), qPrintable(box)) << kind << box << true;
        }
    }
}

// The sample has one colon inside the word and one at its end. Only the colons may be dropped:
// "Ба:нк:" has to become "Банк", and a paste must not be refused as a whole.
void TestCounterpartyDirectory::fieldBoxesRefuseTheSeparator()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(bool, paste);
    QVERIFY(open(kind));
    auto *target = form->findChild<QWidget *>(box);
    QVERIFY(target);

    if (paste) {
        QGuiApplication::clipboard()->setText(QStringLiteral("Ба:нк:"));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeInto(target, QStringLiteral("Ба:нк:"));
    }

    // The two kinds of box have separate text() functions, so the cast is chosen by name. It is
    // valid because the names beginning with "Edit" are edit boxes and the other names in the
    // table are combo boxes.
    const QString text = box.startsWith(QLatin1String("Edit")) ? static_cast<toolkit::TEdit *>(target)->text()
                                                               : static_cast<toolkit::TComboBox *>(target)->text();
    QCOMPARE(text, QStringLiteral("Банк"));
}

// The first name in each row is the control that has the focus when the window opens: Edit5 for
// payers, ComboBox1 for payees. The order does not follow the places of the controls on the
// window.
void TestCounterpartyDirectory::focusAndTabOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("payer") << QStringLiteral(
        "payer") << QStringList{QStringLiteral("Edit5"),     QStringLiteral("BitBtn1"), QStringLiteral("BitBtn3"),
                                QStringLiteral("Edit1"),     QStringLiteral("Edit2"),   QStringLiteral("Edit3"),
                                QStringLiteral("Edit4"),     QStringLiteral("BitBtn2"), QStringLiteral("ComboBox1"),
                                QStringLiteral("ComboBox2"), QStringLiteral("BitBtn4"), QStringLiteral("Edit6"),
                                QStringLiteral("Edit7")};
    QTest::newRow("payee") << QStringLiteral(
        "payee") << QStringList{QStringLiteral("ComboBox1"), QStringLiteral("Edit2"),  QStringLiteral("Edit3"),
                                QStringLiteral("Edit4"),     QStringLiteral("Edit5"),  QStringLiteral("ComboBox2"),
                                QStringLiteral("BitBtn1"),   QStringLiteral("Edit1"),  QStringLiteral("BitBtn2"),
                                QStringLiteral("BitBtn3"),   QStringLiteral("BitBtn4")};
}

// Presses Tab once for each control in the row and expects to end where it started, so a control
// missing from the row or a dead end in the chain is noticed.
void TestCounterpartyDirectory::focusAndTabOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, order);
    QVERIFY(open(kind));

    // The named control that holds the focus (a combo box's edit field counts as the box).
    const auto focused = []() {
        // Climbs from the focused widget to the first parent with a name of its own, passing over
        // Qt's internal "qt_" names. The window is excluded, so a focus outside the named controls
        // gives an empty string.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && !w->isWindow())
                return w->objectName();
        }
        return QString();
    };
    QStringList seen{focused()};
    // The loop includes order.size() itself, because the last press must return to the first
    // control: 13 controls in the payer window give 14 names seen.
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << focused();
    }
    QCOMPARE(seen, order + QStringList{order.first()});
    // Moving the focus through the boxes must not start a look-up, not even when it passes the
    // code box.
    QVERIFY(fake->calls.isEmpty());
}

void TestCounterpartyDirectory::windowSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    // The payer window is resizable and its size is the outer one; the
    // payee's is a fixed client size. Both grew to the right (from 529 and
    // 532) when the account list became wide enough for a whole IBAN; the
    // payer's grew down (from 272) for its signers' boxes.
    QTest::addColumn<bool>("resizableOuter");
    // The outer size includes the frame. With a frame of 4 pixels on each side, a payer window 633
    // wide would have a client area 625 wide.
    QTest::newRow("payer") << QStringLiteral("payer") << QSize(633, 328) << true;
    QTest::newRow("payee") << QStringLiteral("payee") << QSize(636, 243) << false;
}

// The two windows state their size differently, so the frame is added for the payer window only
// before the comparison.
void TestCounterpartyDirectory::windowSize()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(bool, resizableOuter);
    QVERIFY(open(kind));

    // Once the frame is known the client is what is left of the outer size.
    const QMargins frame = form->windowHandle()->frameMargins();
    // The comparison is repeated for a while because the window may correct its size only after it
    // has been shown and its frame is known.
    QTRY_COMPARE(resizableOuter ? form->size().grownBy(frame) : form->size(), size);
    // A window of fixed size has equal minimum and maximum sizes; a resizable one has not.
    QCOMPARE(form->minimumSize() != form->maximumSize(), resizableOuter);
    // Close box only: neither minimise nor maximise.
    QCOMPARE(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
    // Checked separately, since the comparison above would also hold for a window with no buttons
    // at all.
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    if (resizableOuter) {
        // The window is the user's once settled: a size the user gives it stays.
        QTRY_VERIFY(!form->isSettling());
        // Both sides change, and by different amounts, so a correction in just one direction would
        // show as well.
        const QSize dragged = form->size() + QSize(40, 30);
        form->resize(dragged);
        // Lets pending events run before the check. A late correction that put the old size back
        // would otherwise happen after the comparison and go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(form->size(), dragged);
        QVERIFY(!form->isSettling());
    }
}

// Supplies main() with an application object, which widgets need, and runs the slots of the class.
// The class with Q_OBJECT stands in a source file, so the moc output has to be included after it.
QTEST_MAIN(TestCounterpartyDirectory)
#include "tst_counterpartydirectory.moc"
