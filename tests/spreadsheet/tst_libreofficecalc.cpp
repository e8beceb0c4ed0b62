// The LibreOffice driver against a real office: each test starts a headless
// office of its own (own pipe, own profile) and every office is stopped after
// each test, whatever happened.

#include "support/SkipUnlessCi.h"
#include <spreadsheet/Errors.h>
#include <spreadsheet/LibreOfficeAutomation.h>
#include <spreadsheet/OfficeProfile.h>
#include <spreadsheet/OpenWorkbooks.h>
#include <spreadsheet/TExcelApplication.h>
#include <spreadsheet/TExcelWorkbook.h>
#include <spreadsheet/TExcelWorksheet.h>
#include <spreadsheet/TemplatePath.h>
#include <spreadsheet/Workbook.h>
#include <spreadsheet/Worksheet.h>
#include <support/OfficeProcesses.h>
#include <support/OfficeSettings.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace spreadsheet;
using namespace officetest;

namespace {

// Whether the X server of display `number` takes a client: a connection on
// its local socket set up (byte order, protocol 11.0, no authorisation) and
// answered with success. Xvfb names its display once it listens; on a busy
// machine an office that connects at once may still be turned away ("Can't
// open display"), so the display is handed on only after this has said yes.
// The server must run with -noreset: otherwise this probe, its last client
// going, sets it resetting, and a client that comes during the reset has its
// connection dropped, which a loaded machine showed as the office's "Can't
// open display".
bool takesClients(const QByteArray &number)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto closeIt = qScopeGuard([fd] { ::close(fd); });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = "/tmp/.X11-unix/X" + number;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (::write(fd, setup, sizeof setup) != ssize_t(sizeof setup))
        return false;
    pollfd answer{fd, POLLIN, 0};
    char status = 0;
    return ::poll(&answer, 1, 5000) == 1 && ::read(fd, &status, 1) == 1 && status == 1;
}

// An X server of the test's own (Xvfb), its display in DISPLAY while this lives.
class VirtualDisplay {
public:
    bool start()
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The server ends with the test, however the test ends. The signal
        // comes when the thread that started the server ends: this one, the
        // test's main thread, which lives as long as the test.
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(30000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        bool valid = false;
        number.toInt(&valid);
        if (!valid)
            return false;
        // Handed on only once the server takes clients (on a busy machine
        // that can be a while after it names its display).
        QElapsedTimer waited;
        waited.start();
        while (!takesClients(number)) {
            if (m_server.state() != QProcess::Running || waited.hasExpired(60000))
                return false;
            QThread::msleep(50);
        }
        m_name = u':' + QString::fromLatin1(number);
        m_oldDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_name.toLatin1());
        m_shown = true;
        return true;
    }
    ~VirtualDisplay()
    {
        if (m_shown)
            qputenv("DISPLAY", m_oldDisplay);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }

private:
    QProcess m_server;
    QString m_name;
    QByteArray m_oldDisplay;
    bool m_shown = false;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Scope guard: installs an automation for the components and removes it again.
struct Installed {
    explicit Installed(Automation &automation) { Automation::install(&automation); }
    ~Installed() { Automation::install(nullptr); }
};

// The cells of the print, each with a text that could go wrong: Cyrillic and
// its apostrophe, leading zeros, a date and a sum that must stay texts.
struct Cell {
    int row;
    int column;
    QString text;
};
const QList<Cell> printCells = {
    {2, 4, QStringLiteral("17")},
    {4, 2, QStringLiteral("17.12.2026")},
    {7, 2, QStringLiteral("ТОВ «Мрія-Їжак» (м. Біла Церква)")},
    {9, 2, QStringLiteral("00032129")},
    {11, 1, QStringLiteral("АТ КБ «ПриватБанк», м. Київ")},
    {11, 5, QStringLiteral("305299")},
    {11, 7, QStringLiteral("UA213052990000026007233566001")},
    {11, 8, QStringLiteral("1 234,56")},
    {13, 2, QStringLiteral("ФОП Дем'яненко Ґалина Євгенівна")},
    {15, 2, QStringLiteral("3012345678")},
    {17, 1, QStringLiteral("АТ «Ощадбанк»")},
    {17, 5, QStringLiteral("300465")},
    {17, 7, QStringLiteral("26003000000123")},
    {19, 3, QStringLiteral("Одна тисяча двісті тридцять чотири гривні 56 копійок")},
    {21, 2, QStringLiteral("Оплата за рахунком № 45 від 01.12.2026")},
    {22, 2, QStringLiteral("у т.ч. ПДВ 20% — 205,76 грн")},
    {23, 2, QString()},
};

} // namespace

// Listens on an office pipe and closes every connection at once, as an
// office that is ending does, until stopped; then the pipe is gone.
class ClosingPipe {
public:
    explicit ClosingPipe(const QString &pipeName)
        : m_path(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName).toLocal8Bit())
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, m_path.constData(), sizeof address.sun_path);
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::unlink(m_path.constData());
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_socket, 16) != 0)
            return;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd waiting{m_socket, POLLIN, 0};
                if (::poll(&waiting, 1, 50) > 0) {
                    const int client = ::accept(m_socket, nullptr, nullptr);
                    if (client >= 0) {
                        ++m_closed;
                        ::close(client);
                    }
                }
            }
            ::close(m_socket);
            ::unlink(m_path.constData());
        });
    }
    ~ClosingPipe() { stop(); }
    bool listening() const { return m_thread.joinable(); }
    int closed() const { return m_closed; }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    QByteArray m_path;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_closed{0};
    std::thread m_thread;
};

class TestLibreOfficeCalc : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    int pipes = 0;

    QString marker() const { return dir->filePath(QStringLiteral("profile")); }
    static QString pipeName(int n)
    {
        return QStringLiteral("platizhka-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(n);
    }

    // A value the office keeps in the profile's settings (empty when it keeps none).
    QString profileSetting(const QString &path, const QString &name) const
    {
        QFile file(OfficeProfile::settingsFile(marker()));
        return file.open(QIODevice::ReadOnly) ? officeSettings(file.readAll()).value(path + u'/' + name) : QString();
    }

    LibreOfficeOptions options()
    {
        LibreOfficeOptions o = LibreOfficeOptions::fromSettings();
        o.pipeName = pipeName(++pipes);
        o.profileDir = marker();
        o.display = LibreOfficeOptions::Display::Headless;
        // A busy machine takes long to start an office with a new profile.
        o.connectDeadlineMs = 240000;
        o.callTimeoutMs = 60000;
        return o;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/platizhka-office-test-XXXXXX"));
        QVERIFY(dir->isValid());
    }

    void cleanup()
    {
        // An office left by a failed test is stopped, and the lock it held on
        // the shipped template removed.
        const bool left = OfficeReaper(marker()).stop();
        QVERIFY(processesWith(marker()).isEmpty());
        if (left)
            QFile::remove(QFileInfo(templatePath()).dir().filePath(QStringLiteral(".~lock.Mivanta.xls#")));
        // A killed office leaves its pipe behind.
        for (int n = 1; n <= pipes; ++n)
            QFile::remove(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName(n)));
        dir.reset();
    }

    // The print's whole course on the shipped template: set-up, the cells
    // written and read back, the template found again through a second
    // connection, the page as printed, and Quit ending the office.
    void printIntoTheTemplate()
    {
        const OfficeReaper reaper(marker());
        const QString path = templatePath();
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        const QByteArray templateBytes = bytesOf(path);

        LibreOfficeAutomation automation(options());
        const Installed installed(automation);
        TExcelApplication app;
        TExcelWorkbook book;
        TExcelWorksheet sheet;

        app.Connect();
        const qint64 office = automation.startedProcessId();
        QVERIFY(office > 0);
        app.setCaption(QStringLiteral("Платіжка: друк доручення"));
        app.WorkbooksOpen(OpenArguments{path});
        book.ConnectTo(app.WorkbooksItem(1));
        QCOMPARE(QFileInfo(book.FullName()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        sheet.ConnectTo(app.WorksheetsItem(templateSheetName()));
        sheet.Activate();
        app.setVisible(true);
        QCOMPARE(sheet.CellsItemValue(2, 4), QVariant()); // D2 is empty in the template

        // The form's fixed texts stand where the cells' labels say, and the
        // cells to fill are empty.
        const QList<Cell> labels = {
            {2, 1, QStringLiteral("ПЛАТІЖНА ІНСТРУКЦІЯ №")},
            {4, 1, QStringLiteral("Дата складання")},
            {7, 1, QStringLiteral("Платник")},
            {9, 1, QStringLiteral("Код платника")},
            {10, 1, QStringLiteral("Надавач платіжних послуг платника")},
            {10, 5, QStringLiteral("Код банку")},
            {10, 7, QStringLiteral("Рахунок платника (IBAN)")},
            {10, 8, QStringLiteral("Сума")},
            {13, 1, QStringLiteral("Отримувач")},
            {15, 1, QStringLiteral("Код отримувача")},
            {16, 1, QStringLiteral("Надавач платіжних послуг отримувача")},
            {16, 5, QStringLiteral("Код банку")},
            {16, 7, QStringLiteral("Рахунок отримувача (IBAN)")},
            {19, 1, QStringLiteral("Сума словами")},
            {21, 1, QStringLiteral("Призначення платежу")},
        };
        for (const Cell &label : labels)
            QCOMPARE(sheet.CellsItemValue(label.row, label.column).toString(), label.text);
        for (const Cell &cell : printCells)
            QCOMPARE(sheet.CellsItemValue(cell.row, cell.column), QVariant());

        for (const Cell &cell : printCells)
            sheet.setCellsItemValue(cell.row, cell.column, cell.text);
        for (const Cell &cell : printCells)
            QCOMPARE(sheet.CellsItemValue(cell.row, cell.column).toString(), cell.text);

        // Another connection on the same pipe attaches to this office (starts
        // none) and finds the template's sheet by the file's path.
        {
            LibreOfficeAutomation second(automation.options());
            const Installed installedSecond(second);
            TExcelApplication again;
            const std::shared_ptr<Workbook> found = openWorkbookOf(again, path);
            QCOMPARE(second.startedProcessId(), 0);
            QVERIFY(found);
            QCOMPARE(found->WorksheetsItem(templateSheetName())->CellsItemValue(7, 2).toString(), printCells[2].text);
        }

        // Failures come back as the office's errors, and the connection stays.
        try {
            app.WorksheetsItem(QStringLiteral("Аркуш9"));
            QFAIL("a missing sheet was found");
        } catch (const Error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Аркуш9")), e.what());
        }
        QVERIFY_THROWS_EXCEPTION(Error, app.WorkbooksOpen(OpenArguments{dir->filePath(QStringLiteral("none.xls"))}));
        QCOMPARE(app.WorkbooksCount(), 1);

        // The filled form prints on one A4 page.
        const QString pdf = dir->filePath(QStringLiteral("print.pdf"));
        exportPdf(*book.DefaultInterface(), pdf);
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            qWarning("pdfinfo (poppler-utils) is missing: the page count is not checked");
        } else {
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {pdf});
            QVERIFY(info.waitForFinished(30000));
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(
                text.contains(QRegularExpression(QStringLiteral("^Pages: +1$"), QRegularExpression::MultilineOption)),
                qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("(A4)")), qPrintable(text));
        }

        // The user closes the workbook in the office: its objects say so, and
        // the template opens again.
        closeWorkbook(*book.DefaultInterface());
        QVERIFY_THROWS_EXCEPTION(Disconnected, sheet.setCellsItemValue(7, 2, printCells[2].text));
        QVERIFY_THROWS_EXCEPTION(Disconnected, sheet.CellsItemValue(7, 2));
        QVERIFY_THROWS_EXCEPTION(Disconnected, book.FullName());
        QCOMPARE(app.WorkbooksCount(), 0);
        app.WorkbooksOpen(OpenArguments{path});
        book.ConnectTo(app.WorkbooksItem(1));
        sheet.ConnectTo(app.WorksheetsItem(templateSheetName()));
        QCOMPARE(sheet.CellsItemValue(7, 2), QVariant()); // what was written never reached the file

        // Close print: release the sheet and the workbook, quit, release.
        sheet.Disconnect();
        book.Disconnect();
        app.Quit();
        app.Disconnect();

        // Open print again at once: the ending office closes new connections
        // or no longer listens, and the connect waits it out and starts a
        // new office instead of failing.
        app.Connect();
        QCOMPARE(app.WorkbooksCount(), 0);
        app.Quit();
        app.Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(processesWith(marker()).isEmpty(), 60000);
        QCOMPARE(bytesOf(path), templateBytes);

        // The office spoke Ukrainian: its profile keeps the interface language
        // it chose at start, the Ukrainian one only when its pack is installed.
        QCOMPARE(profileSetting(QStringLiteral("/org.openoffice.Setup/L10N"), QStringLiteral("ooLocale")),
                 QStringLiteral("uk"));
    }

    // The print's workbook on the user's desktop (under a virtual display):
    // filled and shown, then the office told to quit. It ends without asking
    // whether to save (nobody would be there to answer, and Save is the
    // default), and the template's file is as it was.
    void templateNeverChanges()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            SKIP_UNLESS_CI(QStringLiteral("Xvfb is not installed: the office cannot show windows here"));
        VirtualDisplay display;
        const OfficeReaper reaper(marker()); // stops the office before the display goes
        QVERIFY2(display.start(), "Xvfb did not start");
        const QString path = dir->filePath(QStringLiteral("Mivanta.xls"));
        QVERIFY(QFile::copy(templatePath(), path));
        const QByteArray templateBytes = bytesOf(path);

        LibreOfficeOptions o = options();
        o.display = LibreOfficeOptions::Display::Windows;
        LibreOfficeAutomation automation(o);
        const Installed installed(automation);
        {
            TExcelApplication app;
            TExcelWorksheet sheet;
            app.setCaption(QStringLiteral("Платіжка: друк доручення"));
            app.WorkbooksOpen(OpenArguments{path});
            sheet.ConnectTo(app.WorksheetsItem(templateSheetName()));
            sheet.Activate();
            app.setVisible(true);
            for (const Cell &cell : printCells)
                sheet.setCellsItemValue(cell.row, cell.column, cell.text);
            // The print set up again finds the same workbook.
            app.WorkbooksOpen(OpenArguments{path});
            QCOMPARE(app.WorkbooksCount(), 1);
            sheet.Disconnect();
            app.Quit();
        }
        QTRY_VERIFY_WITH_TIMEOUT(processesWith(marker()).isEmpty(), 60000);
        QCOMPARE(bytesOf(path), templateBytes);
    }

    // With windows, as on the user's desktop (under a virtual display): a file
    // opened for editing that another office holds (its lock file says so)
    // opens read-only and takes the writes, the caption and showing work, and
    // Quit does not wait while the office asks whether to save a changed
    // workbook.
    void withWindows()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            SKIP_UNLESS_CI(QStringLiteral("Xvfb is not installed: the office cannot show windows here"));
        VirtualDisplay display;
        const OfficeReaper reaper(marker()); // stops the office before the display goes
        QVERIFY2(display.start(), "Xvfb did not start");

        LibreOfficeOptions o = options();
        o.display = LibreOfficeOptions::Display::Windows;

        // Lock files as offices write them: ",user,host,time,profile;". One of
        // another person's office, one of this user's office on another
        // profile, one that this program's own office left when it was killed.
        const QString user = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
        const QString host = QSysInfo::machineHostName();
        const QString ownProfile = QUrl::fromLocalFile(o.profileDir).toString(QUrl::FullyEncoded);
        const QList<QPair<QString, QString>> locked = {
            {QStringLiteral("shared"),
             QStringLiteral(",Оксана,office-pc,16.12.2026 09:12,file:///home/oksana/.config/libreoffice/4;")},
            {QStringLiteral("elsewhere"),
             QStringLiteral(",%1,%2,16.12.2026 09:12,file:///tmp/other-profile;").arg(user, host)},
            {QStringLiteral("stale"), QStringLiteral(",%1,%2,16.12.2026 09:12,%3;").arg(user, host, ownProfile)},
            {QStringLiteral("mine"), QString()},
        };
        QStringList copies;
        for (const auto &[folder, owner] : locked) {
            const QString copy = dir->filePath(folder + QStringLiteral("/Mivanta.xls"));
            QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
            QVERIFY(QFile::copy(templatePath(), copy));
            if (!owner.isEmpty()) {
                QFile lock(QFileInfo(copy).dir().filePath(QStringLiteral(".~lock.Mivanta.xls#")));
                QVERIFY(lock.open(QIODevice::WriteOnly));
                lock.write(owner.toUtf8());
            }
            copies << copy;
        }

        LibreOfficeAutomation automation(o);
        const Installed installed(automation);
        TExcelApplication app;
        app.setCaption(QStringLiteral("Платіжка: друк доручення"));
        for (const QString &copy : copies) {
            OpenArguments forEditing{copy};
            forEditing.Editable = true; // the file itself, not a workbook made from it
            app.WorkbooksOpen(forEditing);
            TExcelWorksheet sheet;
            sheet.ConnectTo(app.WorksheetsItem(templateSheetName()));
            sheet.Activate();
            app.setVisible(true);
            sheet.setCellsItemValue(7, 2, copy);
            QCOMPARE(sheet.CellsItemValue(7, 2).toString(), copy);
        }
        QCOMPARE(app.WorkbooksCount(), copies.size());

        QElapsedTimer clock;
        clock.start();
        app.Quit();
        app.Disconnect();
        QVERIFY2(clock.elapsed() < o.quitWaitMs + 10000, qPrintable(QString::number(clock.elapsed())));
        // The office is still there, asking about the changed workbook.
        QVERIFY(!processesWith(marker()).isEmpty());
    }

    // Without the office program, connecting fails with the connect error at
    // once, and starts nothing.
    void missingOfficeProgram()
    {
        const OfficeReaper reaper(marker());
        LibreOfficeOptions o = options();
        o.program = dir->filePath(QStringLiteral("no-office/soffice"));
        o.connectDeadlineMs = 10000;
        LibreOfficeAutomation automation(o);
        const Installed installed(automation);
        TExcelApplication app;
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(ConnectError, app.Connect());
        QVERIFY(clock.elapsed() < o.connectDeadlineMs);
        QVERIFY(!app.Connected());
        QCOMPARE(automation.startedProcessId(), 0);
        QVERIFY(processesWith(marker()).isEmpty());
    }

    // An office that closes every new connection is ending: the connect asks
    // again, within the deadline and the time an office takes to end, and
    // starts an office of its own once the pipe is gone (here a missing
    // program, so that fails at once, saying so).
    void officeClosingConnections()
    {
        LibreOfficeOptions o = options();
        o.program = dir->filePath(QStringLiteral("no-office/soffice"));
        o.connectDeadlineMs = 3000;
        LibreOfficeAutomation automation(o);
        const Installed installed(automation);
        {
            ClosingPipe ending(o.pipeName);
            QVERIFY(ending.listening());
            TExcelApplication app;
            QElapsedTimer clock;
            clock.start();
            try {
                app.Connect();
                QFAIL("connected to an office that closes every connection");
            } catch (const ConnectError &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("закрито")), e.what());
            }
            QVERIFY2(clock.elapsed() >= o.connectDeadlineMs - 500, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(ending.closed() > 1);
        }
        {
            ClosingPipe ending(o.pipeName);
            QVERIFY(ending.listening());
            std::thread stopper([&ending] {
                QThread::msleep(1000);
                ending.stop();
            });
            TExcelApplication app;
            try {
                app.Connect();
                QFAIL("connected without an office");
            } catch (const ConnectError &e) {
                // It went on to start the office.
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("не знайдено")), e.what());
            }
            stopper.join();
            QVERIFY(ending.closed() > 0);
        }
        {
            // One that goes on closing them past the time an office takes to
            // end is not waited for to the end of the deadline; the reason
            // says what it did.
            LibreOfficeOptions patient = o;
            patient.connectDeadlineMs = 240000;
            patient.endingWaitMs = 1500;
            LibreOfficeAutomation waiting(patient);
            const Installed installedWaiting(waiting);
            ClosingPipe ending(o.pipeName);
            QVERIFY(ending.listening());
            TExcelApplication app;
            QElapsedTimer clock;
            clock.start();
            try {
                app.Connect();
                QFAIL("connected to an office that closes every connection");
            } catch (const ConnectError &e) {
                const QString reason = QString::fromUtf8(e.what());
                QVERIFY2(reason.contains(QRegularExpression(QStringLiteral("закрив новий зв'язок [1-9][0-9]* раз"))),
                         e.what());
                QVERIFY2(reason.contains(QStringLiteral("закрито")), e.what());
            }
            QVERIFY2(clock.elapsed() >= patient.endingWaitMs && clock.elapsed() < 60000,
                     qPrintable(QString::number(clock.elapsed())));
            QVERIFY(ending.closed() > 1);
            QCOMPARE(waiting.startedProcessId(), 0);
        }
    }

    // A connect made while another one's objects are held is handed that
    // connect's objects by the UNO runtime (it knows an office's objects by the
    // office's names for them). Releasing the first connect's objects must not
    // close what the second one uses: it went on working, and later connects
    // were not handed dead objects and failed as closed (to the end of the
    // deadline, as in the print window after its window closed).
    void connectsWhileAnotherIsHeld()
    {
        const OfficeReaper reaper(marker());
        LibreOfficeOptions o = options();
        o.endingWaitMs = 3000;
        LibreOfficeAutomation automation(o);
        std::shared_ptr<Application> first = automation.connectApplication();
        QVERIFY(automation.startedProcessId() > 0);
        QCOMPARE(first->WorkbooksCount(), 0);
        const QList<qint64> office = processesWith(marker());
        std::shared_ptr<Application> second = automation.connectApplication();
        QCOMPARE(second->WorkbooksCount(), 0);

        first.reset();
        QCOMPARE(second->WorkbooksCount(), 0);
        std::shared_ptr<Application> third = automation.connectApplication();
        QCOMPARE(third->WorkbooksCount(), 0);
        second.reset();
        third.reset();
        std::shared_ptr<Application> fourth = automation.connectApplication();
        QCOMPARE(fourth->WorkbooksCount(), 0);
        QCOMPARE(processesWith(marker()), office); // the same office all along

        fourth->Quit();
        QTRY_VERIFY_WITH_TIMEOUT(processesWith(marker()).isEmpty(), 60000);
    }

    // The calls of every connect come from a thread the UNO runtime knows by
    // an id of its own. It made the id from the thread's handle, which a
    // thread started after another one ended usually gets again: one
    // connect's thread after another had the same id, and the runtime queues
    // the office's replies by that id, for the whole program.
    void connectsHaveThreadIdsOfTheirOwn()
    {
        const QByteArray first = connectThreadId();
        const QByteArray second = connectThreadId();
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
    }

    // An office that stops answering fails the call after the time-out,
    // drops the connection so later calls fail at once, and releasing the
    // objects does not wait for it either.
    void hungOrEndedOffice()
    {
        const OfficeReaper reaper(marker());
        LibreOfficeOptions o = options();
        LibreOfficeAutomation automation(o);
        std::shared_ptr<Application> app = automation.connectApplication();
        QCOMPARE(app->WorkbooksCount(), 0);

        // From here on every call waits at most this long.
        o.callTimeoutMs = 3000;
        LibreOfficeAutomation impatient(o);
        std::shared_ptr<Application> waiting = impatient.connectApplication();
        QCOMPARE(impatient.startedProcessId(), 0);

        const QList<qint64> office = processesWith(marker());
        QVERIFY(!office.isEmpty());
        signalAll(office, SIGSTOP);

        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(Error, waiting->WorkbooksCount());
        QVERIFY2(clock.elapsed() >= o.callTimeoutMs && clock.elapsed() < o.callTimeoutMs + 10000,
                 qPrintable(QString::number(clock.elapsed())));

        clock.restart();
        QVERIFY_THROWS_EXCEPTION(Error, waiting->setCaption(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(Error, waiting->Quit());
        QVERIFY(clock.elapsed() < o.callTimeoutMs);

        clock.restart();
        waiting.reset();
        QVERIFY(clock.elapsed() < o.callTimeoutMs);

        // An office that is gone (the user closed it, or it died) has nothing
        // left to quit: Quit succeeds, every other call fails.
        signalAll(office, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processesWith(marker()).isEmpty(), 20000);
        QVERIFY_THROWS_EXCEPTION(Error, app->WorkbooksCount());
        app->Quit();
    }
};

QTEST_GUILESS_MAIN(TestLibreOfficeCalc)
#include "tst_libreofficecalc.moc"
