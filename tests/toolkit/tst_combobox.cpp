/*
 * Drives toolkit's combo box with real key, mouse, wheel and focus events and checks its text,
 * selected part, current item, list and signals. Most cases are rows of a table: each row names a
 * starting list and steps written as short strings, perform() carries the steps out one by one on
 * a fresh window, and rules() compares the final state and the whole log of signals with the row.
 * Cases that need a handler of their own, or that only look at the list, are separate slots using
 * the same window.
 */
#include <toolkit/TComboBox.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using toolkit::TComboBox;

namespace {

// Three items share the start "1" and two of them "12", so a further letter can move the
// completion from one item to the next; "2000" shares no start with them.
const QStringList codes = {QStringLiteral("1000"), QStringLiteral("1200"), QStringLiteral("1234"),
                           QStringLiteral("2000")};

// The box inside a window that has the focus, as on a form, with every event
// it raises written to a log.
struct Fixture {
    QWidget window;
    // Both fields are children of the window, which deletes them.
    TComboBox *box = nullptr;
    // A second place for the focus, so that the box can be left and entered again.
    QLineEdit *other = nullptr;
    // Holds "click" and "change" in the order they came, from the construction on; it is not
    // emptied between steps.
    QStringList log;

    explicit Fixture(const QStringList &items)
    {
        auto *layout = new QVBoxLayout(&window);
        box = new TComboBox(&window);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        // Filled before the signals are connected, so the log starts empty whatever the filling
        // does.
        for (const QString &item : items)
            box->addItemSilently(item);
        QObject::connect(box, &TComboBox::click, &window, [this]() { log.append(QStringLiteral("click")); });
        QObject::connect(box, &TComboBox::change, &window, [this]() { log.append(QStringLiteral("change")); });
        // The window may become active only later, through the event loop; a case that relies on
        // the focus has to wait with qWaitForWindowActive() before its first step.
        window.show();
        window.activateWindow();
        box->setFocus();
    }
};

// Sends the press and the release of one character. The key code is the upper-case character's own
// code, which agrees with Qt's codes for Latin letters and digits: '3' gives 0x33. A capital goes
// without Shift, its case carried by the text alone.
void typeCharacter(QWidget *target, QChar c)
{
    // QTest::keyClicks takes ASCII only: the character goes as the event's text.
    const auto key = Qt::Key(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
}

// Stops the whole program on a name it does not know: a misspelt step would otherwise look like a
// key that did nothing, which is what several rows expect. "Enter" is the main Return key, not the
// one on the number pad.
Qt::Key keyNamed(const QString &name)
{
    static const QHash<QString, Qt::Key> keys = {
        {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("PageUp"), Qt::Key_PageUp},
        {QStringLiteral("PageDown"), Qt::Key_PageDown},
        {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Delete"), Qt::Key_Delete},
        {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("V"), Qt::Key_V},
        {QStringLiteral("X"), Qt::Key_X},
        {QStringLiteral("Z"), Qt::Key_Z},
        {QStringLiteral("A"), Qt::Key_A},
    };
    const auto found = keys.find(name);
    if (found == keys.end())
        qFatal("unknown key %s", qPrintable(name));
    return found.value();
}

// One step of a case: "type:<text>", "key:<name>", "ctrl:<letter>",
// "clip:<text>" (clipboard), "refuse:<characters>", "controls" (control
// characters refused too), "wheel:<up|down>",
// "pick:<row>" (a click on an item of the open list), "listkeys:<a,b,..>" (keys
// pressed in the open list), "leave" (the focus goes to the next field), and
// the code's silent operations "text:<text>",
// "add:<item>", "remove:<index>", "index:<index>", "clearlist".
void perform(Fixture &f, const QString &step)
{
    // Split at the first colon only, so that an argument may hold colons itself: "refuse::"
    // refuses ":", and "clip:7:8" puts "7:8" on the clipboard. A step without a colon, such as
    // "leave", has an empty argument.
    const qsizetype colon = step.indexOf(u':');
    const QString verb = colon < 0 ? step : step.left(colon);
    const QString arg = colon < 0 ? QString() : step.mid(colon + 1);
    TComboBox *box = f.box;
    if (verb == QLatin1String("type")) {
        for (const QChar c : arg)
            typeCharacter(box, c);
    } else if (verb == QLatin1String("key")) {
        QTest::keyClick(box, keyNamed(arg));
    } else if (verb == QLatin1String("ctrl")) {
        QTest::keyClick(box, keyNamed(arg), Qt::ControlModifier);
    } else if (verb == QLatin1String("clip")) {
        // Only fills the clipboard; "ctrl:V" does the pasting. The clipboard outlives the row, so
        // a row that pastes must set it first.
        QGuiApplication::clipboard()->setText(arg);
    } else if (verb == QLatin1String("refuse")) {
        box->setRefusedCharacters(arg);
    } else if (verb == QLatin1String("controls")) {
        box->setRefusesControlCharacters(true);
    } else if (verb == QLatin1String("wheel")) {
        // An angle of 120 is one notch of an ordinary wheel, positive when turned up. The event
        // goes straight to the box, wherever the real pointer stands.
        const QPoint at = box->rect().center();
        const QPoint delta(0, arg == QLatin1String("up") ? 120 : -120);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(box, &wheel);
    } else if (verb == QLatin1String("pick")) {
        box->showPopup();
        QAbstractItemView *view = box->view();
        // The list may open only after some events have run, and its items can be clicked only
        // then. On a timeout this macro returns from perform() alone, not from the case that
        // called it.
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(arg.toInt(), 0));
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not
        // to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    } else if (verb == QLatin1String("listkeys")) {
        // The last key named must close the list, as Enter or Escape does; otherwise the wait at
        // the end runs out and the step fails.
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        for (const QString &name : arg.split(u','))
            QTest::keyClick(view, keyNamed(name));
        QTRY_VERIFY(!view->isVisible());
    } else if (verb == QLatin1String("leave")) {
        f.other->setFocus(Qt::TabFocusReason);
        // Checked at once: if the focus had stayed, the rows about leaving would pass without
        // testing anything.
        if (!f.other->hasFocus())
            QFAIL("the focus did not leave the box");
    } else if (verb == QLatin1String("text")) {
        box->setText(arg);
    } else if (verb == QLatin1String("add")) {
        box->addItemSilently(arg);
    } else if (verb == QLatin1String("remove")) {
        box->removeItemSilently(arg.toInt());
    } else if (verb == QLatin1String("index")) {
        box->setItemIndexSilently(arg.toInt());
    } else if (verb == QLatin1String("clearlist")) {
        box->clearList();
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
}

} // namespace

// Qt Test runs the private slots as cases in the order they are declared, initTestCase() before
// them all. rules_data() is no case: it supplies the rows, and rules() runs once for each.
class TstComboBox : public QObject {
    Q_OBJECT

private slots:
    // Sends the standard paths to places of their own for tests, away from the settings of the
    // person running them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rules_data();
    void rules();
    void keyDownComesBeforeTheBoxHandlesTheKey();
    void enteredOnFocusFromAnotherField();
    void listIsNeverSorted();
    void findExactIgnoresCase();
};

// The values of a row are streamed in the order of the columns here, and rules() fetches them by
// name, so a new column must be added in the same place in each row and fetched there with the
// same type.
void TstComboBox::rules_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected"); // the edit field's selected text
    // -1 when no item is selected, even if the text equals one.
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("itemsAfter");

    const QStringList none;
    // A row's expected log is put together from these pieces, one for each step that raises
    // something: a completion followed by a plain edit is chosen + changed, that is click, change,
    // change.
    const QStringList chosen = {QStringLiteral("click"), QStringLiteral("change")};
    const QStringList chosenTwice = chosen + chosen;
    const QStringList changed = {QStringLiteral("change")};
    // The steps are read as UTF-8 because some of them hold Cyrillic letters.
    auto steps = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *s : list)
            result.append(QString::fromUtf8(s));
        return result;
    };

    // Choosing from the list: text, then click, then change.
    QTest::newRow("mouse picks an item") << codes << steps({"pick:2"}) << "1234"
                                         << "1234" << 2 << chosen << codes;
    // Picking the item that is already current still counts as a choice: click and change come
    // again, and the whole text ends up selected.
    QTest::newRow("mouse picks the selected item again") << codes << steps({"index:2", "pick:2"}) << "1234"
                                                         << "1234" << 2 << chosen << codes;
    QTest::newRow("keys in the open list pick an item") << codes << steps({"index:0", "listkeys:Down,Enter"}) << "1200"
                                                        << "1200" << 1 << chosen << codes;
    // Down inside the open list moves only the highlight. After Escape the box still has row 0,
    // and nothing is logged.
    QTest::newRow("escape closes the list without a choice")
        << codes << steps({"index:0", "listkeys:Down,Escape"}) << "1000"
        << "" << 0 << none << codes;
    QTest::newRow("down with nothing selected picks the first item") << codes << steps({"key:Down"}) << "1000"
                                                                     << "1000" << 0 << chosen << codes;
    QTest::newRow("down twice") << codes << steps({"key:Down", "key:Down"}) << "1200"
                                << "1200" << 1 << chosenTwice << codes;
    QTest::newRow("up from the middle") << codes << steps({"index:2", "key:Up"}) << "1200"
                                        << "1200" << 1 << chosen << codes;
    // At either end of the list the key is no choice: no signal comes, and the text is not
    // selected as it is after a real move.
    QTest::newRow("up on the first item does nothing") << codes << steps({"index:0", "key:Up"}) << "1000"
                                                       << "" << 0 << none << codes;
    QTest::newRow("down on the last item does nothing") << codes << steps({"index:3", "key:Down"}) << "2000"
                                                        << "" << 3 << none << codes;
    // "12" begins both "1200" and "1234"; the first of them is taken. Down lands on that item
    // itself, not on the one after it.
    QTest::newRow("down with nothing selected starts at the text's item")
        << codes << steps({"text:12", "key:Down"}) << "1200"
        << "1200" << 1 << chosen << codes;
    QTest::newRow("page keys do not change the item")
        << codes << steps({"index:1", "key:PageDown", "key:PageUp"}) << "1200"
        << "" << 1 << none << codes;
    // One notch down and two up: had the wheel moved the item, it would have gone from row 1 to 2,
    // 1 and 0.
    QTest::newRow("wheel does not change the item of a closed box")
        << codes << steps({"index:1", "wheel:down", "wheel:up", "wheel:up"}) << "1200"
        << "" << 1 << none << codes;

    // Typing completes.
    QTest::newRow("typing completes to the first item") << codes << steps({"type:1"}) << "1000"
                                                        << "000" << 0 << chosen << codes;
    // "1" completes to "1000" (row 0), and "2" then replaces the selected "000" and moves on to
    // "1200" (row 1): two choices, with "00" left selected.
    QTest::newRow("each letter that moves to another item chooses it") << codes << steps({"type:12"}) << "1200"
                                                                       << "00" << 1 << chosenTwice << codes;
    QTest::newRow("a letter that keeps to the selected item raises nothing") << codes << steps({"type:120"}) << "1200"
                                                                             << "0" << 1 << chosenTwice << codes;
    // "1", "2" and "3" choose rows 0, 1 and 2; "4" stays on "1234" and raises nothing, so three
    // choices come from four letters.
    QTest::newRow("typing the whole item") << codes << steps({"type:1234"}) << "1234"
                                           << "" << 2 << chosenTwice + chosen << codes;
    // Down leaves all of "1000" selected, so the typed "1" replaces it and completes to the same
    // row. The only choice logged is the one made by Down.
    QTest::newRow("typing the start of the chosen item raises nothing")
        << codes << steps({"key:Down", "type:1"}) << "1000"
        << "000" << 0 << chosen << codes;

    // Nothing begins so: the character edits the text.
    QTest::newRow("a letter no item begins with edits the text") << codes << steps({"type:9"}) << "9"
                                                                 << "" << -1 << changed << codes;
    QTest::newRow("three letters no item begins with, three changes")
        << codes << steps({"type:987"}) << "987"
        << "" << -1 << changed + changed + changed << codes;
    // The "9" replaces the selected "000" of the completion, leaving "19"; no item begins so, and
    // the item chosen by "1" is given up.
    QTest::newRow("a letter that leaves the completed item") << codes << steps({"type:19"}) << "19"
                                                             << "" << -1 << chosen + changed << codes;
    // A text set by the code selects no item even when it equals one, and Enter does not make up
    // for that.
    QTest::newRow("enter on the text of an item chooses nothing")
        << codes << steps({"text:1234", "key:Enter"}) << "1234"
        << "" << -1 << none << codes;
    // An editable QComboBox by default inserts the entered text as a new item on Enter; here the
    // list must stay as it was.
    QTest::newRow("enter adds no item") << codes << steps({"type:99", "key:Enter"}) << "99"
                                        << "" << -1 << changed + changed << codes;

    // Deleting edits and raises change; the item is no longer selected.
    QTest::newRow("backspace removes the completed part") << codes << steps({"type:1", "key:Backspace"}) << "1"
                                                          << "" << -1 << chosen + changed << codes;
    // Backspace takes away only the selected "000", leaving "1" with no item. The "0" then makes
    // "10", which completes to row 0 once more and counts as a new choice.
    QTest::newRow("completing again after backspace chooses the item again")
        << codes << steps({"type:1", "key:Backspace", "type:0"}) << "1000"
        << "00" << 0 << chosen + changed + chosen << codes;
    // Home puts the cursor before the "1", so that Delete has a character to remove.
    QTest::newRow("delete") << codes << steps({"text:1234", "key:Home", "key:Delete"}) << "234"
                            << "" << -1 << changed << codes;
    QTest::newRow("cut") << codes << steps({"text:1234", "ctrl:A", "ctrl:X"}) << ""
                         << "" << -1 << changed << codes;
    QTest::newRow("paste") << codes << steps({"clip:77", "ctrl:V"}) << "77"
                           << "" << -1 << changed << codes;
    // Undo is an edit like the others: one change for the "9", another for taking it back.
    QTest::newRow("undo") << codes << steps({"type:9", "ctrl:Z"}) << ""
                          << "" << -1 << changed + changed << codes;

    // The code sets text, list and item without a word.
    QTest::newRow("code sets the text") << codes << steps({"text:abc"}) << "abc"
                                        << "" << -1 << none << codes;
    QTest::newRow("code selects an item") << codes << steps({"index:3"}) << "2000"
                                          << "" << 3 << none << codes;
    // "20" begins "2000", but completion belongs to typing: a text set by the code stays as given
    // and leaves no item selected.
    QTest::newRow("setting another text deselects the item") << codes << steps({"index:3", "text:20"}) << "20"
                                                             << "" << -1 << none << codes;
    QTest::newRow("code fills an empty list, the text stays")
        << QStringList() << steps({"text:5", "add:1", "add:2"}) << "5"
        << "" << -1 << none << QStringList({QStringLiteral("1"), QStringLiteral("2")});
    QTest::newRow("clearing the list keeps the text") << codes << steps({"index:1", "clearlist"}) << "1200"
                                                      << "" << -1 << none << QStringList();
    QTest::newRow("removing the selected item keeps the text")
        << codes << steps({"index:1", "remove:1"}) << "1200"
        << "" << -1 << none << QStringList({QStringLiteral("1000"), QStringLiteral("1234"), QStringLiteral("2000")});
    // The selected item moves up from row 2 to row 1 with its text unchanged, and the shift is not
    // reported as a choice.
    QTest::newRow("removing an item before the selected one")
        << codes << steps({"index:2", "remove:0"}) << "1234"
        << "" << 1 << none << QStringList({QStringLiteral("1200"), QStringLiteral("1234"), QStringLiteral("2000")});
    // Unlike removing the selected item or clearing the list, both of which keep the text, setting
    // the index to -1 empties it.
    QTest::newRow("deselecting from code empties the text") << codes << steps({"index:2", "index:-1"}) << ""
                                                            << "" << -1 << none << codes;

    // Leaving the box is no choice, whatever item its text equals; QComboBox
    // would make that item current and report it as chosen.
    QTest::newRow("leaving after the code set the text of another item")
        << codes << steps({"index:0", "text:1234", "leave"}) << "1234"
        << "" << -1 << none << codes;
    QTest::newRow("leaving after the code set the text of an item, none selected")
        << codes << steps({"text:2000", "leave"}) << "2000"
        << "" << -1 << none << codes;
    // The pasted text equals row 1, yet a paste is an edit: it raises a single change, and row 0
    // is no longer selected.
    QTest::newRow("leaving after pasting an item")
        << codes << steps({"index:0", "clip:1200", "ctrl:A", "ctrl:V", "leave"}) << "1200"
        << "" << -1 << changed << codes;
    // Each item begins the next, so deleting from the end of the longest passes through texts that
    // are items themselves. "1234" becomes "123" and then "12": two changes and no choice, either
    // then or on leaving.
    const QStringList nested = {QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1234")};
    QTest::newRow("leaving after backspace down to a shorter item")
        << nested << steps({"index:2", "key:End", "key:Backspace", "key:Backspace", "leave"}) << "12"
        << "" << -1 << changed + changed << nested;
    // The counterpart of the rows above: an item chosen by completion stays current on leaving,
    // and only the selection in the text is gone.
    QTest::newRow("leaving after typing that completed keeps the choice")
        << codes << steps({"type:12", "leave"}) << "1200"
        << "" << 1 << chosenTwice << codes;

    // Cyrillic, letter case ignored either way.
    const QStringList towns = {QStringLiteral("Київ"), QStringLiteral("Кременчук"), QStringLiteral("львів")};
    // The text takes the item's spelling: the typed "к" becomes the "К" of "Київ".
    QTest::newRow("lower-case Cyrillic completes a capitalised item") << towns << steps({"type:к"}) << "Київ"
                                                                      << "иїв" << 0 << chosen << towns;
    // "Л" chooses the item and "Ь" keeps to it, hence a single choice and "вів" left selected.
    QTest::newRow("capital Cyrillic completes a lower-case item") << towns << steps({"type:ЛЬ"}) << "львів"
                                                                  << "вів" << 2 << chosen << towns;
    QTest::newRow("a further Cyrillic letter moves to the next match") << towns << steps({"type:КР"}) << "Кременчук"
                                                                       << "еменчук" << 1 << chosenTwice << towns;
    // "к" completes to "Київ" and "ю" replaces the selected "иїв". The capital remains from the
    // item, which is why "Кю" is expected and not "кю".
    QTest::newRow("Cyrillic that no item begins with edits") << towns << steps({"type:кю"}) << "Кю"
                                                             << "" << -1 << chosen + changed << towns;

    // Refused characters.
    QTest::newRow("a refused character typed is ignored") << codes << steps({"refuse::", "type:1:"}) << "1000"
                                                          << "000" << 0 << chosen << codes;
    // The second step's argument is a single ":", the very character refused; the text, the item
    // and the log all stay empty.
    QTest::newRow("a refused character alone raises nothing") << codes << steps({"refuse::", "type::"}) << ""
                                                              << "" << -1 << none << codes;
    QTest::newRow("a paste drops refused characters") << codes << steps({"refuse::", "clip:7:8", "ctrl:V"}) << "78"
                                                      << "" << -1 << changed << codes;
    // "clip:::" puts "::" on the clipboard. Nothing is left to insert once the colons are dropped,
    // so the "5" stays and no change is raised.
    QTest::newRow("a paste of refused characters only changes nothing")
        << codes << steps({"refuse::", "text:5", "clip:::", "ctrl:V"}) << "5"
        << "" << -1 << none << codes;
    // NUL, TAB, line breaks and a half of a surrogate pair without the other; a whole pair stays.
    QTest::newRow("a paste drops control characters")
        << codes
        << QStringList{u"controls"_qs, u"clip:7\t8\n"_qs + QChar(0) + u'9' + QChar(0xD800) + u"😀"_qs, u"ctrl:V"_qs}
        << "789😀"
        << "" << -1 << changed << codes;
}

void TstComboBox::rules()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, itemIndex);
    QFETCH(QStringList, log);
    QFETCH(QStringList, itemsAfter);

    // A new window and box for each row, so no text, item or log entry carries over from the row
    // before.
    Fixture f(items);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    for (const QString &step : steps) {
        perform(f, step);
        // A check that fails inside perform() returns only from there; without this the remaining
        // steps would run on a box in an unexpected state and bury the first failure.
        if (QTest::currentTestFailed())
            return;
    }
    // Lets the events still waiting after the last step run, so that a late signal lands in the
    // log before it is compared.
    QCoreApplication::processEvents();

    QCOMPARE(f.box->text(), text);
    QCOMPARE(f.box->lineEdit()->selectedText(), selected);
    QCOMPARE(f.box->itemIndex(), itemIndex);
    QCOMPARE(f.log, log);
    QCOMPARE(f.box->items(), itemsAfter);
}

// Shows that keyDown comes first by noting the text at that moment, and that a handler may change
// the list while the key is still on its way. The later "3" completes to an item that exists only
// because the handler added it.
void TstComboBox::keyDownComesBeforeTheBoxHandlesTheKey()
{
    Fixture f(codes);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QStringList seen;
    QObject::connect(f.box, &TComboBox::keyDown, f.box, [&](QKeyEvent *event) {
        // A handler may refill the list here; the box's own handling follows.
        seen.append(QString::number(event->key(), 16) + u'/' + f.box->text());
        if (event->key() == Qt::Key_PageDown) {
            f.box->clearList();
            f.box->addItemSilently(QStringLiteral("3000"));
        }
    });
    QTest::keyClick(f.box, Qt::Key_Down);
    QTest::keyClick(f.box, Qt::Key_PageDown);
    typeCharacter(f.box, u'3');

    // Key in hexadecimal, then the text before the box acted on it: empty at Down, "1000" (chosen
    // by Down) at PageDown, and still "1000" when "3" (0x33) arrives.
    QCOMPARE(seen,
             QStringList({QStringLiteral("1000015/"), QStringLiteral("1000017/1000"), QStringLiteral("33/1000")}));
    QCOMPARE(f.box->text(), QStringLiteral("3000"));
    // One choice from Down and one from "3"; PageDown and the handler's refilling of the list add
    // nothing.
    QCOMPARE(f.log, QStringList({QStringLiteral("click"), QStringLiteral("change"), QStringLiteral("click"),
                                 QStringLiteral("change")}));
}

// The constructor already gives the box the focus, so the signal is connected only once the window
// is active, and the focus then goes to the other field and back to make one entry that counts.
void TstComboBox::enteredOnFocusFromAnotherField()
{
    Fixture f(codes);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    int entered = 0;
    QObject::connect(f.box, &TComboBox::entered, f.box, [&]() { ++entered; });
    f.other->setFocus(Qt::TabFocusReason);
    f.box->setFocus(Qt::TabFocusReason);
    QCOMPARE(entered, 1);

    // Its own list opening and closing is no new entry.
    f.box->showPopup();
    QTRY_VERIFY(f.box->view()->isVisible());
    f.box->hidePopup();
    QTRY_VERIFY(!f.box->view()->isVisible());
    QCoreApplication::processEvents();
    // (The offscreen platform leaves its activation on the hidden list.)
    f.window.activateWindow();
    // A widget has the focus only while its window is active, so the check that follows has to
    // wait for this.
    QTRY_COMPARE(QApplication::activeWindow(), &f.window);
    QVERIFY(f.box->hasFocus());
    QCOMPARE(entered, 1);

    // Nor is coming back to the window.
    f.other->setFocus(Qt::TabFocusReason);
    f.box->setFocus(Qt::MouseFocusReason);
    QCOMPARE(entered, 2);
}

// Equal items and items that differ only in case are all kept, in the order they were added. The
// typed "B" therefore chooses "b" in row 0, not the exact "B" in row 2.
void TstComboBox::listIsNeverSorted()
{
    Fixture f({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("a")});
    QCOMPARE(f.box->items(),
             QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("a")}));
    // Typing completes to the first in list order, not the first in sort order.
    typeCharacter(f.box, u'B');
    QCOMPARE(f.box->itemIndex(), 0);
}

// With "abc" in row 1 and "ABC" in row 2, "Abc" matches both and the first is returned. "ab" only
// begins them, which is not enough here, unlike in typing, and gives -1.
void TstComboBox::findExactIgnoresCase()
{
    Fixture f({QStringLiteral("Київ"), QStringLiteral("abc"), QStringLiteral("ABC")});
    QCOMPARE(f.box->findExact(QStringLiteral("КИЇВ")), 0);
    QCOMPARE(f.box->findExact(QStringLiteral("Abc")), 1);
    QCOMPARE(f.box->findExact(QStringLiteral("ab")), -1);
}

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// class.
QTEST_MAIN(TstComboBox)
#include "tst_combobox.moc"
