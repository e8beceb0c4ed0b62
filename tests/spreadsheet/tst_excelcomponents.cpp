// The three spreadsheet components' connection rules, against the recording fake.

#include <spreadsheet/Errors.h>
#include <spreadsheet/OpenWorkbooks.h>
#include <spreadsheet/TExcelApplication.h>
#include <spreadsheet/TExcelWorkbook.h>
#include <spreadsheet/TExcelWorksheet.h>
#include <spreadsheet/Worksheet.h>
#include <support/FakeSpreadsheet.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using namespace spreadsheet;

namespace {

// Most tests need no file at this path on disk: init() registers it with the fake, whose log then
// calls the workbook [Mivanta.xls].
const QString templateFile = QStringLiteral("/data/Mivanta.xls");

// Keeps just the log lines that begin with "connect ", so a test can count or compare connections
// whatever other calls were logged between them.
QStringList connects(const QStringList &log) { return log.filter(QRegularExpression(QStringLiteral("^connect "))); }

} // namespace

// Qt Test runs init() before and cleanup() after each test method, so each one starts with a fresh
// fake, an empty log and no application started. The checks compare log lines literally, so a
// changed wording or order of the fake's log breaks them.
class TestExcelComponents : public QObject {
    Q_OBJECT

private:
    // Held in an optional so that init() can build a new fake for each test and cleanup() can
    // destroy it; it is empty between tests.
    std::optional<FakeSpreadsheet> fake;

    // A template open in the running application, as the print's set-up leaves it.
    void openTemplate()
    {
        {
            // The component lives in a block of its own so that its release is logged before
            // clearLog() wipes the log. The application stays running with the workbook open, and
            // the test sees none of the set-up's lines.
            TExcelApplication app;
            app.WorkbooksOpen(OpenArguments{templateFile});
        }
        fake->clearLog();
    }

private slots:
    void init()
    {
        // The fake must exist before the next two calls, because an empty optional must not be
        // dereferenced.
        fake.emplace();
        fake->install();
        fake->addFile(templateFile, {QStringLiteral("Tivan")});
    }
    void cleanup() { fake.reset(); }

    void constructingConnectsNothing()
    {
        TExcelApplication app;
        TExcelWorkbook book;
        TExcelWorksheet sheet;
        QVERIFY(!app.Connected() && !book.Connected() && !sheet.Connected());
        QVERIFY(fake->log().isEmpty());
        QCOMPARE(fake->applicationsStarted(), 0);
    }

    void firstUseConnects_data()
    {
        // The column names and types must match the QFETCH lines in firstUseConnects() exactly, or
        // the fetch fails at run time.
        QTest::addColumn<std::function<void(TExcelApplication &, TExcelWorkbook &, TExcelWorksheet &)>>("use");
        QTest::addColumn<QStringList>("expected");
        using Use = std::function<void(TExcelApplication &, TExcelWorkbook &, TExcelWorksheet &)>;

        QTest::newRow("application caption")
            << Use([](TExcelApplication &a, TExcelWorkbook &, TExcelWorksheet &) { a.setCaption(QStringLiteral("P")); })
            << QStringList{QStringLiteral("connect Application: new"), QStringLiteral("Application.Caption:=P")};
        QTest::newRow("application quit")
            << Use([](TExcelApplication &a, TExcelWorkbook &, TExcelWorksheet &) { a.Quit(); })
            << QStringList{QStringLiteral("connect Application: new"), QStringLiteral("Application.Quit")};
        // An unattached workbook connects to a new one, [Book1], with no application line in the
        // log. Its expected name is empty, so the line ends right after the arrow.
        QTest::newRow("workbook full name")
            << Use([](TExcelApplication &, TExcelWorkbook &b, TExcelWorksheet &) { b.FullName(); })
            << QStringList{QStringLiteral("connect Workbook: [Book1]"), QStringLiteral("[Book1].FullName -> ")};
        QTest::newRow("worksheet write") << Use([](TExcelApplication &, TExcelWorkbook &, TExcelWorksheet &s) {
            s.setCellsItemValue(2, 4, QStringLiteral("17"));
        })
                                         << QStringList{QStringLiteral("connect Worksheet: [Book1]Sheet1"),
                                                        QStringLiteral("[Book1]Sheet1.Cells.Item(2,4).Value:=17")};
        QTest::newRow("worksheet read") << Use(
            [](TExcelApplication &, TExcelWorkbook &, TExcelWorksheet &s) { s.CellsItemValue(2, 4); })
                                        << QStringList{QStringLiteral("connect Worksheet: [Book1]Sheet1"),
                                                       QStringLiteral("[Book1]Sheet1.Cells.Item(2,4).Value -> ")};
    }

    // Any use of an unconnected component connects it by running-or-new first,
    // once; the connection stays for the next use.
    void firstUseConnects()
    {
        QFETCH(std::function<void(TExcelApplication &, TExcelWorkbook &, TExcelWorksheet &)>, use);
        QFETCH(QStringList, expected);
        TExcelApplication app;
        TExcelWorkbook book;
        TExcelWorksheet sheet;
        use(app, book, sheet);
        QCOMPARE(fake->log(), expected);
        // Each flag counts as 0 or 1, so a sum of 1 means the use connected its own component and
        // left the other two alone.
        QCOMPARE(int(app.Connected()) + int(book.Connected()) + int(sheet.Connected()), 1);
        fake->clearLog();
        // Six Connect calls follow, but one component is already connected and the second round
        // finds all three connected, so just two connect lines may appear.
        app.Connect();
        book.Connect();
        sheet.Connect();
        app.Connect();
        book.Connect();
        sheet.Connect();
        // Only the two components that had no connection connect, once each.
        QCOMPARE(connects(fake->log()).size(), 2);
    }

    // A second application component reaches the running application; once it
    // quit, the next connect starts a new one.
    void runningOrNew()
    {
        TExcelApplication first;
        first.Connect();
        TExcelApplication second;
        second.Connect();
        QCOMPARE(connects(fake->log()), (QStringList{QStringLiteral("connect Application: new"),
                                                     QStringLiteral("connect Application: running")}));
        QCOMPARE(fake->applicationsStarted(), 1);

        // Quit alone does not drop the component's connection. Without the Disconnect, the later
        // setVisible() would go to the application that quit, as the call on the first component
        // does below.
        second.Quit();
        second.Disconnect();
        QVERIFY(!fake->running());
        fake->clearLog();
        second.setVisible(true);
        QCOMPARE(fake->log().first(), QStringLiteral("connect Application: new"));
        QCOMPARE(fake->applicationsStarted(), 2);
        // The first component still holds the application that quit: it is not
        // reconnected behind the caller's back, its calls fail.
        QVERIFY_THROWS_EXCEPTION(Error, first.setCaption(QStringLiteral("x")));
    }

    // Attaching releases the previous connection first; writes then go to
    // the attached object only.
    void connectToReleasesThePrevious()
    {
        openTemplate();
        TExcelApplication app;
        TExcelWorksheet sheet;
        // This first use gives the sheet a connection to release later. It lands on [Book1]Sheet1
        // although the template is open, which is why the template's sheet has to be attached
        // explicitly.
        sheet.Activate();
        // The argument is evaluated before ConnectTo runs, so the log shows the application
        // connecting and the sheet being looked up before the old sheet is released.
        sheet.ConnectTo(app.WorksheetsItem(QStringLiteral("Tivan")));
        sheet.setCellsItemValue(7, 2, QStringLiteral("Платник"));
        QCOMPARE(
            fake->log(),
            (QStringList{QStringLiteral("connect Worksheet: [Book1]Sheet1"),
                         QStringLiteral("[Book1]Sheet1.Activate(0)"), QStringLiteral("connect Application: running"),
                         QStringLiteral("Application.Worksheets.Item(\"Tivan\") -> [Mivanta.xls]Tivan"),
                         QStringLiteral("release [Book1]Sheet1"),
                         QStringLiteral("[Mivanta.xls]Tivan.Cells.Item(7,2).Value:=Платник")}));
        // Reads the cell from the fake itself, by file, sheet, row and column, so the check does
        // not depend on the component that wrote it.
        QCOMPARE(fake->cell(templateFile, QStringLiteral("Tivan"), 7, 2).toString(), QStringLiteral("Платник"));

        // Attaching to nothing just releases.
        sheet.ConnectTo(nullptr);
        QVERIFY(!sheet.Connected());
        QCOMPARE(fake->log().last(), QStringLiteral("release [Mivanta.xls]Tivan"));
    }

    void disconnectWithoutConnectionDoesNothing()
    {
        TExcelApplication app;
        TExcelWorksheet sheet;
        // Disconnect is the exception to connecting on first use: on an unconnected component it
        // must not start an application just to release it.
        app.Disconnect();
        sheet.Disconnect();
        QVERIFY(fake->log().isEmpty());

        app.Connect();
        app.Disconnect();
        app.Disconnect();
        // Three calls leave two lines, since the second Disconnect finds nothing to release.
        QCOMPARE(fake->log(),
                 (QStringList{QStringLiteral("connect Application: new"), QStringLiteral("release Application")}));
        QVERIFY(!app.Connected());
    }

    // Freeing the components (the window closing) releases every connection
    // and leaves the application running and shown, with its workbook.
    void destroyingReleasesWithoutQuitting()
    {
        openTemplate();
        {
            TExcelApplication app;
            TExcelWorkbook book;
            TExcelWorksheet sheet;
            book.ConnectTo(app.WorkbooksItem(1));
            sheet.ConnectTo(app.WorksheetsItem(QStringLiteral("Tivan")));
            app.setVisible(true);
            // Cleared as the last step of the block, so the log holds just what the three
            // destructors write.
            fake->clearLog();
        }
        QStringList released = fake->log();
        // The order of release is not part of the rule, so the lines are sorted before comparing.
        // "A" sorts before "[", and [Mivanta.xls] before the longer [Mivanta.xls]Tivan.
        released.sort();
        QCOMPARE(released, (QStringList{QStringLiteral("release Application"), QStringLiteral("release [Mivanta.xls]"),
                                        QStringLiteral("release [Mivanta.xls]Tivan")}));
        QVERIFY(fake->running());
        QVERIFY(fake->visible());
        QCOMPARE(fake->openWorkbooks(), QStringList{QStringLiteral("Mivanta.xls")});
    }

    // A failed connect leaves the component unconnected and raises the
    // connect error; the next use tries again.
    void failedConnectStaysUnconnected()
    {
        fake->setInstalled(false);
        TExcelApplication app;
        QVERIFY_THROWS_EXCEPTION(ConnectError, app.Connect());
        QVERIFY(!app.Connected());
        // Quit on an unconnected component has to connect first, so it fails with the connect
        // error and the quit itself is never logged.
        QVERIFY_THROWS_EXCEPTION(ConnectError, app.Quit());
        QVERIFY(!fake->log().contains(QStringLiteral("Application.Quit")));

        fake->setInstalled(true);
        app.Connect();
        QVERIFY(app.Connected());
    }

    // A failing operation passes the application's error through unchanged
    // and keeps the connection.
    void failingOperationKeepsTheConnection()
    {
        TExcelApplication app;
        app.Connect();
        // The failure applies to the next open only; the same call further down succeeds.
        fake->failNext(QStringLiteral("Application.Workbooks.Open"), QStringLiteral("Файл зайнятий"));
        try {
            app.WorkbooksOpen(OpenArguments{templateFile});
            QFAIL("the open did not fail");
        } catch (const Error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Файл зайнятий"));
        }
        QVERIFY(app.Connected());
        app.WorkbooksOpen(OpenArguments{templateFile});
        // A single entry shows that the failed open left no workbook behind.
        QCOMPARE(fake->openWorkbooks(), QStringList{QStringLiteral("Mivanta.xls")});
    }

    // The workbook of a file is found whatever spelling of its path the
    // application reports, and only while that file is open.
    void openWorkbookOfAPath()
    {
        // Unlike the other tests, this one makes real files, so that different spellings of a path
        // lead to a file that exists.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("templates")));
        const QString path = dir.filePath(QStringLiteral("templates/Mivanta.xls"));
        const QString other = dir.filePath(QStringLiteral("Other.xls"));
        for (const QString &file : {path, other}) {
            // Opening for writing creates the empty file, and the destructor closes it at the end
            // of each pass.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        fake->addFile(path, {QStringLiteral("Tivan")});
        fake->addFile(other, {QStringLiteral("Sheet1")});

        TExcelApplication app;
        // Going into templates, up, and into it again ends at the same file as path, though the
        // two strings differ.
        const QString spelledOtherwise = dir.filePath(QStringLiteral("templates/../templates/./Mivanta.xls"));
        QVERIFY(!openWorkbookOf(app, spelledOtherwise));

        // The other workbook is opened first, so a search that simply returned the first open
        // workbook would fail here.
        app.WorkbooksOpen(OpenArguments{other});
        app.WorkbooksOpen(OpenArguments{path});
        const std::shared_ptr<Workbook> found = openWorkbookOf(app, spelledOtherwise);
        QVERIFY(found);
        QCOMPARE(found->FullName(), path);
        // Same file name, but in the parent folder: a match on the name alone would wrongly find
        // the open template.
        QVERIFY(!openWorkbookOf(app, dir.filePath(QStringLiteral("Mivanta.xls"))));
    }
};

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestExcelComponents)
#include "tst_excelcomponents.moc"
