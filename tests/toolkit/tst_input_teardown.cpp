#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TForm.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

using toolkit::TComboBox;
using toolkit::TEdit;
using toolkit::TMemo;

// Boxes that refuse characters taken down while they are in use: focused,
// under the mouse, with a refused character just typed. A box sees events
// while it is being destroyed (losing the focus, the mouse leaving), when it
// is a box no longer; the guard that filters its input must not treat it as
// one then. The fault is undefined behaviour that the sanitizer build catches.
class TstInputTeardown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void takenDown_data();
    void takenDown();
};

namespace {

const QString refused = QStringLiteral(":");

// The box of the given kind in `window`, refusing ':'; its text field is
// where typing goes (a combo box's line edit is where the guard watches).
QWidget *makeBox(const QString &kind, QWidget *window)
{
    if (kind == QLatin1String("edit")) {
        auto *edit = new TEdit(window);
        edit->setRefusedCharacters(refused);
        return edit;
    }
    if (kind == QLatin1String("memo")) {
        auto *memo = new TMemo(window);
        memo->setRefusedCharacters(refused);
        return memo;
    }
    auto *box = new TComboBox(window);
    box->setRefusedCharacters(refused);
    return box;
}

QString textOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
        return memo->toPlainText();
    return static_cast<TComboBox *>(box)->text();
}

void typeText(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

void TstInputTeardown::takenDown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    for (const char *kind : {"edit", "memo", "combo"}) {
        // The form closed by its close box (deleted on close), the form
        // deleted outright, and the box, or the panel holding it, deleted
        // from a form that stays (the ways that reach the fault here).
        for (const char *how : {"close", "delete window", "delete box", "delete panel"})
            QTest::addRow("%s, %s", kind, how) << QString::fromLatin1(kind) << QString::fromLatin1(how);
    }
}

void TstInputTeardown::takenDown()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);

    QPointer<QWidget> window = new toolkit::TForm;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(window);
    QPointer<QWidget> panel = new QWidget(window);
    auto *panelLayout = new QVBoxLayout(panel);
    QPointer<QWidget> box = makeBox(kind, panel);
    panelLayout->addWidget(box);
    layout->addWidget(panel);
    // A second box, so that the focus has somewhere to go when the first one goes.
    layout->addWidget(makeBox(kind, window));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::mouseMove(box);

    typeText(QApplication::focusWidget(), QStringLiteral("a:b"));
    QCOMPARE(textOf(box), QStringLiteral("ab"));

    if (how == QLatin1String("close")) {
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
    } else if (how == QLatin1String("delete window")) {
        delete window;
    } else {
        if (how == QLatin1String("delete box"))
            delete box;
        else
            delete panel;
        QVERIFY(window);
        QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget()->window() == window);
        delete window;
    }
    QVERIFY(box.isNull());
    QVERIFY(window.isNull());
}

QTEST_MAIN(TstInputTeardown)
#include "tst_input_teardown.moc"
