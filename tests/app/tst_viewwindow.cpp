// The viewer window: an empty grid until the tab changes, then the same five
// titles in the top row for either tab; opened from N12Click like the others.

#include "ShellTestKit.h"

#include <app/TFormMain.h>
#include <app/TFormView.h>
#include <support/RecordingMessageBoxes.h>

#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace shelltest;

namespace {

// Collects the texts of row r from left to right. Each cell must hold an item, because item()
// returns null for a cell that was not set and the text is read straight from the result.
QStringList row(const QTableWidget *grid, int r)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->item(r, c)->text();
    return texts;
}

// Every cell below the top row.
bool restIsEmpty(const QTableWidget *grid)
{
    // Counting from 1 leaves out the title row but keeps column 0, so the fixed column must be
    // blank as well.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (const QString &text : row(grid, r))
            if (!text.isEmpty())
                return false;
    return true;
}

} // namespace

class TestViewWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void titlesAfterATabChange()
    {
        RecordingMessageBoxes boxes;
        TFormView view;
        view.show();
        QTableWidget *grid = view.StringGrid1;
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->columnCount(), 5);
        QCOMPARE(row(grid, 0), QStringList(5, QString()));
        QVERIFY(restIsEmpty(grid));

        // The first title is one space, so even column 0 differs from the blank row compared
        // above.
        const QStringList titles{QStringLiteral(" "), QStringLiteral("Платник"), QStringLiteral("Код платника"),
                                 QStringLiteral("Назва банку"), QStringLiteral("Код")};
        // QTabBar reports a change only when the current index differs, so the first click goes to
        // tab 1; the later click on tab 0 is then a real change too.
        QTest::mouseClick(view.TabControl1, Qt::LeftButton, {}, view.TabControl1->tabRect(1).center());
        QCOMPARE(view.TabControl1->currentIndex(), 1);
        QCOMPARE(row(grid, 0), titles);
        QVERIFY(restIsEmpty(grid));

        QTest::mouseClick(view.TabControl1, Qt::LeftButton, {}, view.TabControl1->tabRect(0).center());
        QCOMPARE(view.TabControl1->currentIndex(), 0);
        QCOMPARE(row(grid, 0), titles);
        QCOMPARE(boxes.log(), QStringList());
    }

    // Read-only: a double click or typing on a cell opens no editor; the
    // fixed row and column cannot be selected.
    void gridIsReadOnly()
    {
        TFormView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTableWidget *grid = view.StringGrid1;
        const QRect cell = grid->visualItemRect(grid->item(1, 1));
        // The click is aimed at the viewport, whose coordinates visualItemRect() uses.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(grid->viewport(), QStringLiteral("abc"));
        QCOMPARE(grid->item(1, 1)->text(), QString());
        // An open editor would be a child of the viewport; when there is none, the loop has
        // nothing to check and passes.
        for (const QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
            QVERIFY(!editor->isVisible());
        QVERIFY(!(grid->item(0, 2)->flags() & Qt::ItemIsSelectable));
        QVERIFY(!(grid->item(3, 0)->flags() & Qt::ItemIsSelectable));
    }

    void openedByN12Click()
    {
        RecordingMessageBoxes boxes;
        // Otherwise closing the last window could ask the application to quit in the middle of the
        // test.
        QApplication::setQuitOnLastWindowClosed(false);
        TFormMain main;
        bool isGlobal = false;
        // FormView is compared while the modal window is still open, since after closing both
        // pointers are expected to be empty.
        const ModalResult modal =
            withModal([&]() { main.N12Click(); }, [&](QWidget *window) { isGlobal = FormView.data() == window; });
        QVERIFY(modal.appeared);
        QCOMPARE(modal.className, QStringLiteral("TFormView"));
        QVERIFY(isGlobal);
        QVERIFY(!modal.window); // freed on closing
        QVERIFY(!FormView);
        QCOMPARE(boxes.log(), QStringList());
    }
};

QTEST_MAIN(TestViewWindow)
#include "tst_viewwindow.moc"
