// The main window: its state at start, "Запуск" on a real embedded server,
// repeated and failing starts, connecting on first use, the end of the
// program, and the menu commands.

#include "ShellTestKit.h"

#include <app/Pictures.h>
#include <app/TFormMain.h>
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TFormCacheSer.h>
#include <dblink/TVisM.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Clock.h>
#include <support/RecordingMessageBoxes.h>

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace shelltest;

namespace {

const QString Caption = QStringLiteral("Платіжне доручення");

// What the main window showed, read from inside the nested loop of "Запуск".
struct Seen {
    QString title, name, version;
    bool picture = false;
    QString serverName, serverVersion;
    QPointer<dblink::TFormCacheSer> connection;
};

Seen look(const TFormMain &window)
{
    Seen seen;
    seen.title = window.windowTitle();
    seen.name = window.Label1->text();
    seen.version = window.Label2->text();
    seen.picture = !window.Image1->pixmap().isNull();
    seen.connection = dblink::FormCacheSer;
    if (seen.connection) {
        seen.serverName = seen.connection->VisM1->MServer();
        seen.serverVersion = seen.connection->VisM1->server().version();
    }
    return seen;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_data; // the server's database
    std::unique_ptr<QTemporaryDir> m_cwd;  // the current directory: pictures go here
    QString m_startDir;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<TFormMain> m_window;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Only the program's own exit may end the application's loop.
        QApplication::setQuitOnLastWindowClosed(false);
        m_startDir = QDir::currentPath();
    }

    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_cwd = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_cwd->isValid());
        useServerFolder(m_data->path());
        QVERIFY(QDir::setCurrent(m_cwd->path()));
        app::setPictureFolders({}); // only what a test puts into the current directory
        m_boxes = std::make_unique<RecordingMessageBoxes>();
        m_window = std::make_unique<TFormMain>();
        m_window->show();
    }

    void cleanup()
    {
        m_window.reset();
        freeConnectionWindows();
        m_boxes.reset();
        app::resetPictureFolders();
        QDir::setCurrent(m_startDir);
        m_cwd.reset();
        m_data.reset();
    }

    void atStartNothingIsConnected()
    {
        QCOMPARE(FormMain.data(), m_window.get());
        QCOMPARE(m_window->windowTitle(), Caption);
        QVERIFY(m_window->Image1->pixmap().isNull());
        QCOMPARE(m_window->Label1->text(), QString());
        QCOMPARE(m_window->Label2->text(), QString());
        QVERIFY(!dblink::FormCacheSer);
        QVERIFY(!dblink::Channel::connectedControl());
        QVERIFY(connectionWindows().isEmpty());
        // The menu bar sits above the client area, which keeps its full size.
        QCOMPARE(m_window->centralWidget()->size(), QSize(508, 228));
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    }

    void startShowsTheServer_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("with Cacheg.bmp") << true;
        QTest::newRow("without Cacheg.bmp") << false;
    }

    // "Запуск" fills the two labels and the picture, keeps the caption, and
    // stays in its loop until the main window is closed, which ends the program.
    void startShowsTheServer()
    {
        QFETCH(bool, withPicture);
        if (withPicture)
            QVERIFY(copyShippedPicture(QStringLiteral("Cacheg.bmp"), m_cwd->path()));

        Seen seen;
        bool looked = false, returned = false, returnedBeforeClose = true;
        const int code = runApplication([&]() {
            QTimer::singleShot(0, [&]() {
                seen = look(*m_window);
                looked = true;
                returnedBeforeClose = returned;
                m_window->close(); // its close box
            });
            m_window->N11->trigger();
            returned = true;
        });

        QCOMPARE(code, 0);
        QVERIFY(looked && returned);
        QVERIFY(!returnedBeforeClose); // "Запуск" stayed in its loop until then
        QVERIFY(seen.connection);
        QVERIFY(!seen.serverName.isEmpty());
        QVERIFY(!seen.serverVersion.isEmpty());
        QCOMPARE(seen.name, seen.serverName);
        QCOMPARE(seen.version, seen.serverVersion);
        QCOMPARE(seen.title, Caption);
        QCOMPARE(seen.picture, withPicture);
        if (withPicture) {
            QCOMPARE(m_boxes->log(), QStringList());
        } else {
            QCOMPARE(m_boxes->shown.size(), 1);
            QVERIFY2(m_boxes->shown[0].text.contains(QLatin1String("Cacheg.bmp")),
                     qPrintable(m_boxes->log().join(u'\n')));
        }
        // The connection window stays, never shown, until the program ends.
        QCOMPARE(connectionWindows().size(), 1);
        QVERIFY(!seen.connection->isVisible());
    }

    // A second "Запуск" makes a second connection window and control, and
    // later calls go through the newest; "Вихід" ends both nested loops.
    void secondStartMakesANewConnection()
    {
        QVERIFY(copyShippedPicture(QStringLiteral("Cacheg.bmp"), m_cwd->path()));
        QPointer<dblink::TFormCacheSer> first, second;
        int windowsInside = 0;
        QString firstCode, secondCode, year;
        int returned = 0, returnedBeforeExit = -1;
        const int code = runApplication([&]() {
            QTimer::singleShot(0, [&]() {
                first = dblink::FormCacheSer;
                QTimer::singleShot(0, [&]() {
                    returnedBeforeExit = returned;
                    second = dblink::FormCacheSer;
                    windowsInside = int(connectionWindows().size());
                    // The newest control answers: its server's clock gives the year.
                    if (second)
                        second->VisM1->server().clock().setToday([] { return QDate(2031, 12, 31); });
                    year = dblink::ServerCall(record::lines::DR, QString());
                    if (first)
                        firstCode = first->VisM1->Code();
                    if (second)
                        secondCode = second->VisM1->Code();
                    m_window->N4->trigger(); // "Вихід"
                });
                m_window->N11->trigger();
                ++returned;
            });
            m_window->N11->trigger();
            ++returned;
        });

        QCOMPARE(code, 0);
        QCOMPARE(returnedBeforeExit, 0);
        QCOMPARE(returned, 2);
        QVERIFY(first && second);
        QVERIFY(first != second);
        QCOMPARE(windowsInside, 2);
        QCOMPARE(year, QStringLiteral("2031"));
        QCOMPARE(secondCode, record::lines::DR);
        QVERIFY(firstCode != record::lines::DR);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_boxes->log(), QStringList());
    }

    void failedStartLeavesNoConnection_data()
    {
        QTest::addColumn<bool>("afterGoodStart");
        QTest::newRow("first start") << false;
        QTest::newRow("after a good start") << true;
    }

    // A control that cannot be created: the error box, FormCacheSer empty
    // (even when an earlier start had set it), and the command returns at once
    // instead of entering its loop.
    void failedStartLeavesNoConnection()
    {
        QFETCH(bool, afterGoodStart);
        QVERIFY(copyShippedPicture(QStringLiteral("Cacheg.bmp"), m_cwd->path()));
        bool failedReturned = false;
        QPointer<dblink::TFormCacheSer> afterFailure;
        int windowsAfterFailure = -1;
        bool channelEmpty = false;
        const auto failingStart = [&]() {
            useBrokenServer();
            m_window->N11->trigger(); // a nested loop here would run until the guard
            failedReturned = true;
            afterFailure = dblink::FormCacheSer;
            channelEmpty = dblink::Channel::connectedControl() == nullptr;
            windowsAfterFailure = int(connectionWindows().size());
            QCoreApplication::exit(0);
        };

        const int code = runApplication([&]() {
            if (afterGoodStart) {
                QTimer::singleShot(0, failingStart);
                m_window->N11->trigger();
            } else {
                failingStart();
            }
        });

        QCOMPARE(code, 0);
        QVERIFY(failedReturned);
        QVERIFY(!afterFailure);
        QVERIFY(channelEmpty);
        QCOMPARE(windowsAfterFailure, afterGoodStart ? 1 : 0);
        const QStringList errors = m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox);
        QCOMPARE(errors.size(), 1);
        // It names the address by its scheme: no message quotes a server URL, which may hold a password.
        QVERIFY2(errors.last().startsWith(QStringLiteral("Невідома адреса сервера «nosuch:...»")),
                 qPrintable(errors.last()));
    }

    // A call made before "Запуск" starts the connection itself, without a
    // nested loop, and the main window shows the server.
    void firstCallConnects()
    {
        QVERIFY(copyShippedPicture(QStringLiteral("Cacheg.bmp"), m_cwd->path()));
        const QString year = dblink::ServerCall(record::lines::DR, QString());
        QVERIFY(dblink::FormCacheSer);
        // The year is the program's clock's: the control's server's.
        storage::Clock &clock = dblink::FormCacheSer->VisM1->server().clock();
        QCOMPARE(year.size(), 4);
        QVERIFY2(year.toInt() <= clock.today().year() && year.toInt() >= clock.today().year() - 1, qPrintable(year));
        clock.setToday([] { return QDate(2031, 12, 31); });
        QCOMPARE(dblink::ServerCall(record::lines::DR, QString()), QStringLiteral("2031"));
        QCOMPARE(connectionWindows().size(), 1);
        const Seen seen = look(*m_window);
        QCOMPARE(seen.name, seen.serverName);
        QCOMPARE(seen.version, seen.serverVersion);
        QVERIFY(seen.picture);
        QCOMPARE(m_boxes->log(), QStringList());

        // Later calls use the same connection.
        dblink::ServerCall(record::lines::DDMR, QString());
        QCOMPARE(connectionWindows().size(), 1);
    }

    void firstCallWithoutServerFails()
    {
        useBrokenServer();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dblink::ServerCall(record::lines::DR, QString()));
        QVERIFY(!dblink::FormCacheSer);
        QVERIFY(connectionWindows().isEmpty());
    }

    void closingEndsTheProgram_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("Вихід") << true;
    }

    void closingEndsTheProgram()
    {
        QFETCH(bool, byMenu);
        const int code = runApplication([&]() {
            if (byMenu)
                m_window->N4->trigger();
            else
                m_window->close();
        });
        QCOMPARE(code, 0);
        QVERIFY(!m_window->isVisible());
        // Closed, not freed: its handler may still be on the stack.
        QVERIFY(!m_window->testAttribute(Qt::WA_DeleteOnClose));
    }

    void menuCommandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::newRow("N2 payment order") << QStringLiteral("N2") << QStringLiteral("TFormPayOrder");
        QTest::newRow("N8 sums report") << QStringLiteral("N8") << QStringLiteral("TFormPrnSum");
        QTest::newRow("N13 orders journal") << QStringLiteral("N13") << QStringLiteral("TFormJournal");
        QTest::newRow("N9 institution") << QStringLiteral("N9") << QStringLiteral("TFormKodUst");
        QTest::newRow("N6 payers") << QStringLiteral("N6") << QStringLiteral("TFormKodPl");
        QTest::newRow("N7 payees") << QStringLiteral("N7") << QStringLiteral("TFormKodOd");
        QTest::newRow("N14 reference lists") << QStringLiteral("N14") << QStringLiteral("TFormReferenceLists");
        QTest::newRow("N10 About") << QStringLiteral("N10") << QStringLiteral("TFormAbout");
    }

    // Each command opens a fresh window of its class, modally, and frees it
    // when it is closed.
    void menuCommandOpensItsWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, form);
        auto *action = m_window->findChild<QAction *>(item);
        QVERIFY(action);
        const ModalResult modal = withModal([&]() { action->trigger(); }, [](QWidget *) {});
        QVERIFY2(modal.appeared, qPrintable(m_boxes->log().join(u'\n')));
        QCOMPARE(modal.className, form);
        QVERIFY(!modal.window); // freed on closing
    }

    // The journal joins the order menu after the items it had, which keep their places.
    void orderMenuItems()
    {
        QStringList items;
        for (const QAction *action : m_window->N1->actions())
            items << action->objectName() + u' ' + action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("N2 Друк/Редагування/Знищення"),
                                     QStringLiteral("N8 Друк перерахувань"), QStringLiteral("N13 Журнал доручень")}));
    }

    // The reference lists join the directories menu after the items it had.
    void directoriesMenuItems()
    {
        QStringList items;
        for (const QAction *action : m_window->N5->actions())
            items << action->objectName() + u' ' + action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("N9 Данні про установу"), QStringLiteral("N6 Коди платників"),
                                     QStringLiteral("N7          одержувачів"),
                                     QStringLiteral("N14 Банки й бюджетні рахунки")}));
    }

    void checkMarkOnN2Stays()
    {
        QVERIFY(m_window->N2->isChecked());
        withModal([&]() { m_window->N2->trigger(); }, [](QWidget *) {});
        QVERIFY(m_window->N2->isChecked());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
