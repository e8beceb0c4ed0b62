/*
 * Drives the toolkit's edit box, combo box and memo with key events, the clipboard and direct
 * calls, then compares their text, change signals, cursor and wrapped lines with what is expected.
 * The edit and memo typing tests are table-driven: a row holds a list of small text steps, which
 * perform() carries out for the edit box and memoTyping() reads itself for the memo, since the two
 * know different steps. Rows share the application's clipboard, so a row that pastes first sets
 * it. MemoFixture gives the memo tests one fixed size, and words are measured in the font at hand
 * so that wrapping does not depend on the machine.
 */
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

using toolkit::TEdit;
using toolkit::TMemo;

namespace {

// Sends a press and a release for each UTF-16 unit. The text of the event is what gets inserted;
// the key code is only the upper-case character's number, which for Latin letters equals Qt's own
// key. A character outside the basic plane would arrive as two separate halves, so the rows paste
// such characters instead of typing them.
void typeText(QWidget *target, const QString &text)
{
    // QTest::keyClicks takes ASCII only: each character goes as the event's text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The Paste of the context menu, as the user picks it.
void pasteFromContextMenu(QWidget *target)
{
    // A keyboard-type event asks for the menu without any mouse press, which could move the cursor
    // or the selection before the paste.
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &menuEvent);
    // sendEvent() returns only when the handler does, so this works only while the box pops its
    // menu up without blocking. The check leaves this helper alone on failure; edit() has to
    // notice that itself.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // Compared by its beginning because Qt may append the shortcut to the action's text after
        // a tab, and through QLineEdit::tr so that a loaded translation still matches.
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    }
    QVERIFY(paste);
    // Nothing returns to the event loop between the close and the trigger: a menu that deletes
    // itself on closing does so by deleteLater(), so its action is still alive on the next line.
    menu->close();
    paste->trigger();
}

// Steps: "type:<text>", "text:<text>" (the code sets it), "clip:<text>",
// "paste" (Ctrl+V), "menupaste", "backspace", "refuse:<characters>",
// "controls" (control characters refused too).
void perform(QWidget *target, const QString &step)
{
    // Only the first colon separates, so the argument may hold colons itself: "clip:1:2:" puts
    // "1:2:" on the clipboard and "refuse::" refuses ":". A step without a colon is all verb.
    const qsizetype colon = step.indexOf(u':');
    const QString verb = colon < 0 ? step : step.left(colon);
    const QString arg = colon < 0 ? QString() : step.mid(colon + 1);
    if (verb == QLatin1String("type"))
        typeText(target, arg);
    else if (verb == QLatin1String("text"))
        qobject_cast<TEdit *>(target)->setText(arg);
    else if (verb == QLatin1String("clip"))
        QGuiApplication::clipboard()->setText(arg);
    else if (verb == QLatin1String("paste"))
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    else if (verb == QLatin1String("menupaste"))
        pasteFromContextMenu(target);
    else if (verb == QLatin1String("backspace"))
        QTest::keyClick(target, Qt::Key_Backspace);
    else if (verb == QLatin1String("refuse"))
        qobject_cast<TEdit *>(target)->setRefusedCharacters(arg);
    else if (verb == QLatin1String("controls"))
        qobject_cast<TEdit *>(target)->setRefusesControlCharacters(true);
    else
        qFatal("unknown step %s", qPrintable(step));
}

// A step or line written this way cannot contain "|". An empty string gives a list of one empty
// string, not an empty list, so rows that expect no lines at all use QStringList().
QStringList split(const char *steps) { return QString::fromUtf8(steps).split(u'|'); }

// The memo of the payment order window: 425 x 49, fixed.
struct MemoFixture {
    // Declared before the memo because the memo is created as its child; the window also deletes
    // it.
    QWidget window;
    TMemo *memo;
    MemoFixture()
        : memo(new TMemo(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        memo->setFixedSize(425, 49);
    }
    // About the width the text has between the memo's frame and margins.
    int textWidth() const
    {
        return memo->width() - 2 * memo->frameWidth() - 2 * int(memo->document()->documentMargin());
    }
    // A word of one letter repeated, wider than `share` of the text width.
    QString wideWord(QChar letter, double share) const
    {
        // Grows the word until it passes the share, so it overshoots by less than one letter. If
        // the text width is 415, a share of 0.55 stops just above 228 pixels; two such words need
        // over 456 and can never fit on one line.
        const QFontMetrics metrics(memo->font());
        QString word(letter);
        while (metrics.horizontalAdvance(word) <= share * textWidth())
            word.append(letter);
        return word;
    }
};

} // namespace

class TstEditMemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void edit_data();
    void edit();
    void textSetByCodeShowsItsBeginning_data();
    void textSetByCodeShowsItsBeginning();

    void memoLines_data();
    void memoLines();
    void memoLongWordBreaksAnywhere();
    void memoAddLine();
    void memoTyping_data();
    void memoTyping();
};

void TstEditMemo::edit_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    // How many times the change signal must come over all the steps, not only the last one.
    QTest::addColumn<int>("changes");

    QTest::newRow("the code sets a new text") << split("text:abc") << "abc" << 1;
    QTest::newRow("the code sets the text it already has") << split("text:abc|text:abc") << "abc" << 1;
    QTest::newRow("the code empties an empty box") << split("text:") << "" << 0;
    QTest::newRow("each typed character") << split("type:Київ") << "Київ" << 4;
    // Two typed characters and one deletion make three changes.
    QTest::newRow("backspace") << split("type:ab|backspace") << "a" << 3;
    QTest::newRow("a paste is one change") << split("clip:a:b|paste") << "a:b" << 1;
    QTest::newRow("a refused character typed alone") << split("refuse::|type::") << "" << 0;
    QTest::newRow("a refused character between others") << split("refuse::|type:a:b") << "ab" << 2;
    QTest::newRow("a paste takes the rest") << split("refuse::|clip:1:2:|paste") << "12" << 1;
    // The one change is the code setting "x". Nothing is left of the pasted "::", so the paste
    // must neither alter the text nor signal.
    QTest::newRow("a paste of refused characters only") << split("refuse::|text:x|clip:::|paste") << "x" << 1;
    QTest::newRow("the context menu's paste takes the rest") << split("refuse::|clip:1:2|menupaste") << "12" << 1;
    // NUL, TAB, line breaks and a half of a surrogate pair without the other; a whole pair stays.
    const QString controls = u"clip:1\t2\r\n"_qs + QChar(0) + u'3' + QChar(0xDC00) + u"😀"_qs + QChar(0xD800);
    // Built as a list because split() takes a C string in UTF-8: a NUL would end it there, and
    // half a surrogate pair has no valid UTF-8 form. The lone low half stands before the whole
    // pair and the lone high half after it, so neither can be taken for part of the pair.
    QTest::newRow("a paste drops control characters")
        << QStringList{u"controls"_qs, controls, u"paste"_qs} << "123😀" << 1;
    QTest::newRow("the context menu's paste drops them too")
        << QStringList{u"refuse::"_qs, u"controls"_qs, controls + u':', u"menupaste"_qs} << "123😀" << 1;
}

void TstEditMemo::edit()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, changes);

    QWidget window;
    auto *edit = new TEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    int changed = 0;
    // Connected before the first step, so changes made by the code count as well as those made by
    // the user.
    QObject::connect(edit, &TEdit::change, edit, [&]() { ++changed; });
    for (const QString &step : steps) {
        perform(edit, step);
        // A failed check inside a helper returns from the helper only. Without this the remaining
        // steps would run on and bury the first failure under later ones.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(edit->text(), text);
    QCOMPARE(changed, changes);
}

void TstEditMemo::textSetByCodeShowsItsBeginning_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("focused");
    QTest::newRow("edit box") << QStringLiteral("edit") << false;
    QTest::newRow("combo box text") << QStringLiteral("combo") << false;
    QTest::newRow("combo box item") << QStringLiteral("item") << false;
    // The box the user is typing in: the cursor stays where the typing goes on.
    QTest::newRow("edit box with the focus") << QStringLiteral("edit") << true;
    QTest::newRow("combo box with the focus") << QStringLiteral("combo") << true;
}

// A text wider than its box, put there by the window's code, shows its
// beginning (a name, an account), not its end.
void TstEditMemo::textSetByCodeShowsItsBeginning()
{
    QFETCH(QString, how);
    QFETCH(bool, focused);
    const QString text = QStringLiteral("Відділ освіти Білоцерківської міської ради");

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TEdit(&window);
    auto *combo = new toolkit::TComboBox(&window);
    combo->addItemSilently(text);
    auto *elsewhere = new QLineEdit(&window);
    for (QWidget *w :
         {static_cast<QWidget *>(edit), static_cast<QWidget *>(combo), static_cast<QWidget *>(elsewhere)}) {
        w->setFixedWidth(105);
        layout->addWidget(w);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const bool inEdit = how == QLatin1String("edit");
    QWidget *box = inEdit ? static_cast<QWidget *>(edit) : combo;
    QLineEdit *shown = inEdit ? edit : combo->lineEdit();
    // A text that fits would show its beginning wherever the cursor stood, and the test would
    // prove nothing.
    QVERIFY(shown->fontMetrics().horizontalAdvance(text) > shown->width());
    (focused ? box : elsewhere)->setFocus();

    if (inEdit)
        edit->setText(text);
    else if (how == QLatin1String("combo"))
        combo->setText(text);
    else
        combo->setItemIndexSilently(0);

    QCOMPARE(shown->text(), text);
    // The cursor tells which part is visible, since a line edit scrolls to keep it in view.
    // QLineEdit's own setText() leaves it at the end; the box without the focus has to bring it
    // back to 0.
    QCOMPARE(shown->cursorPosition(), focused ? text.size() : 0);
}

void TstEditMemo::memoLines_data()
{
    // W, X and Y stand for words each wider than half the memo: two never
    // share a line, whatever the font.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("short lines stay whole") << "один\nдва\nтри" << split("один|два|три");
    QTest::newRow("wide words wrap, one to a line") << "W X Y" << split("W|X|Y");
    QTest::newRow("the blanks at a wrap point belong to no line") << "W   X" << split("W|X");
    QTest::newRow("paragraphs and wrapped lines together") << "коротко\nW X\n\nкінець" << split("коротко|W|X||кінець");
    QTest::newRow("blanks that end a paragraph stay") << "a  \nb" << split("a  |b");
    QTest::newRow("leading blanks stay") << "  a" << split("  a");
    QTest::newRow("a final line break adds no line") << "a\n" << split("a");
    QTest::newRow("an empty memo has no lines") << "" << QStringList();
}

void TstEditMemo::memoLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    MemoFixture f;
    const QString w = f.wideWord(u'ж', 0.55);
    const QString x = f.wideWord(u'ш', 0.55);
    const QString y = f.wideWord(u'щ', 0.55);
    // The placeholders are Latin capitals and the words are Cyrillic, so a word already put in is
    // never replaced again.
    auto expand = [&](QString s) { return s.replace(u'W', w).replace(u'X', x).replace(u'Y', y); };
    for (QString &line : lines)
        line = expand(line);

    f.memo->setPlainText(expand(text));
    // Read before the memo was ever shown, as a form does in its creation.
    QCOMPARE(f.memo->lines(), lines);

    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.memo->lines(), lines);
    for (int n = 1; n <= lines.size(); ++n)
        QCOMPARE(f.memo->line(n), lines.at(n - 1));
    QCOMPARE(f.memo->line(lines.size() + 1), QString());
    QCOMPARE(f.memo->line(0), QString());
}

void TstEditMemo::memoLongWordBreaksAnywhere()
{
    MemoFixture f;
    const QString word = f.wideWord(u'ю', 1.5);
    f.memo->setPlainText(QStringLiteral("до ") + word);
    const QStringList lines = f.memo->lines();
    // One line for "до" and at least two for a word one and a half times the width. It also keeps
    // first() below from being called on an empty list.
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.first(), QStringLiteral("до"));
    // Joined without a separator: breaking inside a word must neither lose nor add a character.
    QCOMPARE(lines.mid(1).join(QString()), word);
}

void TstEditMemo::memoAddLine()
{
    MemoFixture f;
    const QString wide = f.wideWord(u'ж', 0.55);
    const QString other = f.wideWord(u'ш', 0.55);

    f.memo->addLine(QStringLiteral("перший"));
    QCOMPARE(f.memo->lines(), split("перший"));
    f.memo->addLine(wide + u' ' + other);
    f.memo->addLine(QString());
    f.memo->addLine(QStringLiteral("останній"));
    // The second line wraps on the screen, so the memo holds five lines.
    QCOMPARE(f.memo->lines(),
             QStringList({QStringLiteral("перший"), wide, other, QString(), QStringLiteral("останній")}));
    QCOMPARE(f.memo->line(3), other);

    f.memo->clear();
    QCOMPARE(f.memo->lines(), QStringList());
    // After clear() the memo counts as empty again, so the first line added must not leave a blank
    // one above it.
    f.memo->addLine(QStringLiteral("знову"));
    QCOMPARE(f.memo->line(1), QStringLiteral("знову"));
    QCOMPARE(f.memo->line(2), QString());
}

void TstEditMemo::memoTyping_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("before"); // set from the code
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");

    QTest::newRow("typing stops at the limit") << 5 << ""
                                               << "" << split("type:абвгдеє") << "абвгд";
    QTest::newRow("a line break counts as one") << 3 << ""
                                                << "" << split("type:a|enter|type:bcd") << "a\nb";
    QTest::newRow("enter at the limit adds no line") << 2 << ""
                                                     << "" << split("type:ab|enter") << "ab";
    QTest::newRow("a paste is cut at the limit") << 5 << ""
                                                 << "" << split("clip:1234567|paste") << "12345";
    QTest::newRow("typing over a selection replaces it at the limit")
        << 3 << ""
        << "" << split("type:abc|selectall|type:xy") << "xy";
    QTest::newRow("text from the code is not cut") << 3 << ""
                                                   << "0123456" << split("type:z") << "0123456";
    QTest::newRow("no limit") << 0 << ""
                              << "" << split("type:абвгдеє") << "абвгдеє";
    QTest::newRow("a refused character typed") << 0 << ":"
                                               << "" << split("type:a:b") << "ab";
    QTest::newRow("a paste drops refused characters") << 0 << ":"
                                                      << "" << split("clip:1:2:3|paste") << "123";
    QTest::newRow("a paste drops control characters but keeps line breaks")
        << 0 << ""
        << "" << QStringList{u"controls"_qs, u"clip:a\tb\nc"_qs + QChar(0) + u'd' + QChar(0xD800), u"paste"_qs}
        << "ab\ncd";
    // Filtering comes before cutting: "1:2:3:4" becomes "1234" and then "123". Cut first, it would
    // be "1:2" and end as "12".
    QTest::newRow("refused characters do not count against the limit") << 3 << ":"
                                                                       << "" << split("clip:1:2:3:4|paste") << "123";
}

void TstEditMemo::memoTyping()
{
    QFETCH(int, maxLength);
    QFETCH(QString, refused);
    QFETCH(QString, before);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);

    MemoFixture f;
    f.memo->setMaxLength(maxLength);
    f.memo->setRefusedCharacters(refused);
    f.memo->setPlainText(before);
    // setPlainText() leaves the cursor at the start, while the steps are meant to continue after
    // the text.
    f.memo->moveCursor(QTextCursor::End);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.memo->setFocus();
    for (const QString &step : steps) {
        if (step == QLatin1String("enter"))
            QTest::keyClick(f.memo, Qt::Key_Return);
        else if (step == QLatin1String("selectall"))
            f.memo->selectAll();
        else if (step.startsWith(QLatin1String("type:")))
            typeText(f.memo, step.mid(5));
        else if (step.startsWith(QLatin1String("clip:")))
            QGuiApplication::clipboard()->setText(step.mid(5));
        else if (step == QLatin1String("paste"))
            QTest::keyClick(f.memo, Qt::Key_V, Qt::ControlModifier);
        else if (step == QLatin1String("controls"))
            f.memo->setRefusesControlCharacters(true);
        else
            QFAIL(qPrintable(step));
    }
    // The text itself, with "\n" only where a paragraph ends, so wrapping on the screen plays no
    // part here.
    QCOMPARE(f.memo->toPlainText(), text);
}

QTEST_MAIN(TstEditMemo)
#include "tst_edit_memo.moc"
