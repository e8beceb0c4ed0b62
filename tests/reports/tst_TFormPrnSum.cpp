/*
 * Drives the sums report window from the press of its button to the bytes on disk, with a fake
 * control answering in place of the server and message boxes recorded instead of shown. Each test
 * gets its own home, scratch current directory, fake, recorder and form, built in that order and
 * torn down with the form first among them. A test queues the replies, clicks, and then checks the
 * keys sent, the boxes, the file and what else the folder holds. Tests about unwritable folders
 * also give up root's rights for their duration, after their files and permissions are prepared.
 */
#include "ScratchDirectory.h"
#include "support/FakeControl.h"
#include "support/RecordingMessageBoxes.h"
#include "support/SkipUnlessCi.h"

#include <record/ServerLines.h>
#include <reports/TFormPrnSum.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

using record::lines::PRNSUM;

namespace {

// "Сума" in Windows-1251.
const QByteArray headerBytes("N_          |   \xd1\xf3\xec\xe0\r\n");

// The report line bytes of ASCII lines.
QByteArray asciiFile(const QStringList &lines)
{
    QByteArray bytes = headerBytes;
    // Latin-1 and Windows-1251 agree only on ASCII, so lines with Cyrillic letters cannot be built
    // here. An empty list gives the header alone, as for a year without orders.
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// What the current folder holds, to show that a failed report left nothing
// behind. In /proc the processes of the whole machine come and go (other tests
// run beside this one), so their numbered folders are not counted.
QStringList entriesOfTheCurrentFolder()
{
    QStringList entries = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (QDir::currentPath() == QLatin1String("/proc")) {
        entries.removeIf([](const QString &entry) {
            bool number = false;
            // Only the success flag is wanted: "1234" converts and is dropped, "cpuinfo" does not
            // and stays.
            entry.toLongLong(&number);
            return number;
        });
    }
    return entries;
}

// The test's folders as a user whom permissions bind sees them. Run as root
// (whom they do not bind), the folders and what they hold are handed to
// "nobody", and the process becomes nobody until this goes (real and
// effective user both, since the report writer asks access() too; root stays
// the saved user, to come back to).
class BoundByPermissions {
public:
    // Build it after the folders hold all they need, because only what exists at this moment is
    // handed over. For a user other than root it does nothing, and its destructor then does
    // nothing either.
    explicit BoundByPermissions(const QStringList &folders)
    {
        if (geteuid() != 0)
            return;
        for (const QString &folder : folders) {
            // When a hand-over fails the process stays root, and what was already handed over
            // keeps its new owner. The tests find this out by probing with isWritable().
            if (!handOver(folder))
                return;
            QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                if (!handOver(entries.next()))
                    return;
            }
        }
        // The third argument keeps root as the saved user. An unprivileged process may only take
        // an id it already holds as real, effective or saved, so without it the destructor could
        // not switch back.
        m_switched = setresuid(nobody, nobody, 0) == 0;
    }
    ~BoundByPermissions()
    {
        // Fatal, because every later test would otherwise run as nobody.
        if (m_switched && setresuid(0, 0, 0) != 0)
            qFatal("could not become root again");
    }
    BoundByPermissions(const BoundByPermissions &) = delete;
    BoundByPermissions &operator=(const BoundByPermissions &) = delete;

private:
    static bool handOver(const QString &path)
    {
        // lchown changes a symbolic link itself, never the file it points to, so nothing outside
        // the folders changes owner.
        return ::lchown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
    }

    static constexpr uid_t nobody = 65534;
    // True only once the switch has succeeded, so the destructor undoes nothing that was not done.
    bool m_switched = false;
};

} // namespace

class tst_TFormPrnSum : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // A home of this test's own, so that the documents folder is made and
        // written nowhere else.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_previousHome = qgetenv("HOME");
        // Set before the form exists and before the documents folder is asked for, since that
        // location is worked out from HOME.
        qputenv("HOME", QFile::encodeName(m_home->path()));
        // Stops the test here if the documents folder does not follow HOME, before a report could
        // reach the real one.
        QVERIFY(documentsFolder().startsWith(m_home->path() + u'/'));
        m_dir = std::make_unique<ScratchDirectory>();
        QVERIFY(m_dir->isValid());
        m_fake = std::make_unique<FakeControl>();
        // In place before the form is built, so that a call made while opening the window would be
        // recorded too.
        m_fake->install();
        m_boxes = std::make_unique<RecordingMessageBoxes>();
        m_form = std::make_unique<TFormPrnSum>();
    }
    void cleanup()
    {
        // First of all, so that the return to the old current directory and the removal of the
        // folders run with the rights they were made with.
        m_bound.reset();
        m_form.reset();
        m_boxes.reset();
        m_fake.reset();
        m_dir.reset();
        // Put back before the temporary home is removed, so that HOME never names a folder that is
        // gone.
        qputenv("HOME", m_previousHome);
        m_home.reset();
    }

    void laysOutTheWindow()
    {
        TFormPrnSum &form = *m_form;
        form.show();
        // The focus checks below need an active window: until then QApplication::focusWidget() may
        // be null.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("Друк сум"));
        QCOMPARE(form.size(), QSize(383, 45));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Measured with the window's frame and against the screen without its panels. Both centres
        // are rounded to whole pixels, hence the small tolerance below, which is the sum over both
        // axes.
        const QPoint offCentre = form.frameGeometry().center() - form.screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "the window is not centred on the screen");

        QCOMPARE(form.Label2->text(), QStringLiteral("Рік"));
        QCOMPARE(form.Label2->pos(), QPoint(8, 8));
        // family() returns the name that was asked for, not the font found for it, so this holds
        // where that font is not installed.
        QCOMPARE(form.Label2->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form.Label2->font().pixelSize(), 13);
        QCOMPARE(form.Edit1->pos(), QPoint(64, 8));
        QCOMPARE(form.Edit1->width(), 121);
        QCOMPARE(form.Edit1->text(), QStringLiteral("2000"));
        QCOMPARE(form.Button1->text(), QStringLiteral("Друк в текстовий файл File.txt"));
        QCOMPARE(form.Button1->pos(), QPoint(192, 8));
        QCOMPARE(form.Button1->width(), 177);
        // The caption fits the button whole: neither end cut.
        QVERIFY2(form.Button1->sizeHint().width() <= form.Button1->width(),
                 qPrintable(QString::number(form.Button1->sizeHint().width())));

        // Focus on the button at opening; Tab goes to the year and back.
        QCOMPARE(QApplication::focusWidget(), form.Button1);
        // Sent to whichever widget has the focus, as a real key press would be. Two presses that
        // lead back to the button show that Tab stops nowhere else.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Button1);

        // Opening the window calls nothing and writes nothing.
        QVERIFY(m_fake->calls.isEmpty());
        QVERIFY(m_dir->entries().isEmpty());
    }

    void writesTheReport_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("keysSent");
        QTest::addColumn<QStringList>("lines");

        // A reply with nothing after the year's colon ends the walk. Here it is the very first
        // reply, so a single key is sent.
        QTest::newRow("a year without orders: one call, the header alone")
            << QStringLiteral("1999") << QStringList{QStringLiteral("1999:")} << QStringList{QStringLiteral("1999:")}
            << QStringList{};

        // A reply has nine fields parted by colons; the report takes the second, the number, and
        // the ninth, the sum: 1 and 1500.00 here.
        const QString first = QStringLiteral("2001:1:05.01.2001:School 3:02143567:Bank:820172:35426001000123:1500.00");
        // The server's key order (numbers numerically), which a sort of the texts would change.
        const QString second = QStringLiteral("2001:2:07.01.2001:School 7:02143569:Bank:820172:35426001000125:7.00");
        const QString third = QStringLiteral("2001:10:06.01.2001:School 5:02143568:Bank:820172:35426001000124:250.50");
        // Each reply is sent back whole as the next key, so three orders take four calls, the last
        // one answered by the bare year. Sorted as texts, 10 would come before 2.
        QTest::newRow("three orders: four calls, the lines in the server's order")
            << QStringLiteral("2001") << QStringList{first, second, third, QStringLiteral("2001:")}
            << QStringList{QStringLiteral("2001:"), first, second, third}
            << QStringList{QStringLiteral("1          | 1500.00"), QStringLiteral("2          | 7.00"),
                           QStringLiteral("10          | 250.50")};

        // The two colons in a row hold the empty fourth field. If empty fields were skipped, only
        // eight would be left and the sum would no longer be the ninth.
        const QString noName = QStringLiteral("2001:3:08.01.2001::02143570:Bank:820172:35426001000126:99.99");
        QTest::newRow("an empty payer name leaves the sum in its column")
            << QStringLiteral("2001") << QStringList{noName, QStringLiteral("2001:")}
            << QStringList{QStringLiteral("2001:"), noName} << QStringList{QStringLiteral("3          | 99.99")};

        // Four fields only, so the ninth reads as empty. The line is still written and the walk
        // goes on, because the number is there.
        const QString shortReply = QStringLiteral("2001:7:09.01.2001:School 9");
        QTest::newRow("a reply with fewer than nine fields ends with the bar and a blank")
            << QStringLiteral("2001") << QStringList{shortReply, QStringLiteral("2001:")}
            << QStringList{QStringLiteral("2001:"), shortReply} << QStringList{QStringLiteral("7          | ")};

        const QString oneAndSix =
            QStringLiteral("2002:5:10.01.2002:School 1:02143571:Bank:820172:35426001000127:123.45");
        // One for the number, ten blanks, the bar and a blank, and six for the sum: 1 + 10 + 2 + 6
        // = 19.
        QTest::newRow("a one-character number and a six-character sum: 19 characters")
            << QStringLiteral("2002") << QStringList{oneAndSix, QStringLiteral("2002:")}
            << QStringList{QStringLiteral("2002:"), oneAndSix} << QStringList{QStringLiteral("5          | 123.45")};

        // The key is the year followed by a colon, so with no year it is the colon alone, and a
        // bare colon is also the reply that ends this walk.
        const QString anyYear = QStringLiteral(":4:11.01.2002:School 2:02143572:Bank:820172:35426001000128:12.00");
        QTest::newRow("an empty year: the walk starts from the colon")
            << QString() << QStringList{anyYear, QStringLiteral(":")} << QStringList{QStringLiteral(":"), anyYear}
            << QStringList{QStringLiteral("4          | 12.00")};
    }
    void writesTheReport()
    {
        QFETCH(QString, year);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, keysSent);
        QFETCH(QStringList, lines);

        // Queued before the click, because the whole walk runs inside it: the report is finished
        // when click() returns.
        m_fake->queue(PRNSUM, replies);
        m_form->Edit1->setText(year);
        m_form->Button1->click();

        // Checked first, so that an error box shows its text before the missing calls or bytes are
        // noticed.
        QCOMPARE(m_boxes->log(), QStringList{});
        QStringList sent;
        for (const FakeControl::Call &call : m_fake->calls) {
            QCOMPARE(call.line, PRNSUM);
            sent << call.p0;
        }
        QCOMPARE(sent, keysSent);
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), asciiFile(lines));
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
        // Nothing said when done; the year stays for another press.
        QCOMPARE(m_form->Edit1->text(), year);
    }

    void writesWindows1251Bytes()
    {
        // The year box is left at its opening value, 2000, which the replies match. The payer's
        // name must not reach the file, while ґ in the number and the letters in the sum become
        // single bytes and 漢 a question mark.
        const QString reply = QStringLiteral("2000:12ґ:01.02.2000:ТОВ «Ґрунт і Єдність, Їжакове»:02143573:"
                                             "Банк:820172:35426001000129:1 234,56 є і ї 漢");
        m_fake->queue(PRNSUM, {reply, QStringLiteral("2000:")});
        m_form->Button1->click();

        QCOMPARE(m_boxes->log(), QStringList{});
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")),
                 headerBytes + QByteArray("12\xb4          | 1 234,56 \xba \xb3 \xbf ?\r\n"));
    }

    void pressingAgainReplacesTheReport()
    {
        const QString order = QStringLiteral("2001:1:05.01.2001:School 3:02143567:Bank:820172:35426001000123:1500.00");
        m_fake->queue(PRNSUM, {order, QStringLiteral("2001:")});
        m_form->Edit1->setText(QStringLiteral("2001"));
        m_form->Button1->click();
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), asciiFile({QStringLiteral("1          | 1500.00")}));

        // The second report is shorter than the first, so a line kept by appending or by
        // overwriting in place would show after the header.
        m_fake->queue(PRNSUM, {QStringLiteral("2001:")});
        m_form->Button1->click();
        QCOMPARE(m_boxes->log(), QStringList{});
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), headerBytes);
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

    void aFailingCallKeepsThePreviousReport()
    {
        const QByteArray previous = asciiFile({QStringLiteral("8          | 80.00")});
        QVERIFY(m_dir->put(QStringLiteral("FILE.TXT"), previous));
        const QString order = QStringLiteral("2001:1:05.01.2001:School 3:02143567:Bank:820172:35426001000123:1500.00");
        // The call is already in the list when this runs, so the size is 1 for the first. The
        // first order is taken and the second call throws, which breaks the walk with a line
        // already handed to the report.
        m_fake->respond(PRNSUM, [&](const FakeControl::Call &) -> QString {
            if (m_fake->calls.size() == 1)
                return order;
            throw std::runtime_error("Сервер не відповідає");
        });

        m_form->Button1->click();

        QCOMPARE(m_fake->calls.size(), 2);
        QCOMPARE(m_boxes->log(), QStringList{QStringLiteral("error: Сервер не відповідає")});
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), previous);
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

    void anUnwritableReportCallsNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("read-only FILE.TXT") << QStringLiteral("read-only file");
        QTest::newRow("FILE.TXT is a directory") << QStringLiteral("directory");
        // The current directory takes no files, and the documents folder cannot be made.
        QTest::newRow("no folder takes the report") << QStringLiteral("no folder");
    }
    void anUnwritableReportCallsNothing()
    {
        QFETCH(QString, obstacle);
        const QByteArray previous = asciiFile({QStringLiteral("8          | 80.00")});
        const QString dir = m_dir->path();
        if (obstacle == QLatin1String("read-only file")) {
            QVERIFY(m_dir->put(QStringLiteral("FILE.TXT"), previous));
            // Done before the hand-over, so that FILE.TXT goes to nobody as well: the owner may
            // then read it but not write it.
            QVERIFY(QFile::setPermissions(QStringLiteral("FILE.TXT"), QFile::ReadOwner));
            bindPermissions();
            if (isWritable(QStringLiteral("FILE.TXT")))
                SKIP_UNLESS_CI(QStringLiteral("this user may write here whatever the permissions say"));
        } else if (obstacle == QLatin1String("directory")) {
            // No change of user is needed here, as a directory cannot be opened for writing as a
            // file by anyone, root included.
            QVERIFY(QDir(dir).mkdir(QStringLiteral("FILE.TXT")));
        } else {
            // Even a user whom permissions do not bind cannot create a file in /proc.
            QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
            bindPermissions();
            if (isWritable(QStringLiteral("probe")))
                SKIP_UNLESS_CI(QStringLiteral("this user may write here whatever the permissions say"));
            // A plain file where the documents folder should be keeps that folder from being made,
            // so the second choice fails too. It can be written after the switch because the home
            // was handed over.
            QVERIFY(putFile(documentsFolder(), "not a folder"));
        }
        const QString folder = QDir::currentPath();
        const QStringList before = entriesOfTheCurrentFolder();
        // Empty for the directory and for /proc, where there is no report to compare; only the
        // read-only row checks the old bytes at the end.
        const QByteArray reportBefore =
            QFileInfo(QStringLiteral("FILE.TXT")).isFile() ? m_dir->bytes(QStringLiteral("FILE.TXT")) : QByteArray();
        // A reply is ready although none should be asked for, so that a call made by mistake is
        // caught by the check on the calls.
        m_fake->queue(PRNSUM, {QStringLiteral("2000:")});

        m_form->Button1->click();

        // The target must be tried before the server is asked, so that a walk is not made for a
        // report that cannot be kept.
        QVERIFY(m_fake->calls.isEmpty());
        const QStringList errors = m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox);
        // Must hold before first() is used, which needs a list that is not empty.
        QCOMPARE(errors.size(), 1);
        const QString &error = errors.first();
        QVERIFY2(error.contains(QLatin1String("FILE.TXT")), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(folder)), qPrintable(error));
        if (obstacle == QLatin1String("no folder"))
            QVERIFY2(error.contains(QDir::toNativeSeparators(documentsFolder())), qPrintable(error));
        QVERIFY2(isUkrainianOnly(error, {documentsFolder(), folder}), qPrintable(error));
        QCOMPARE(m_boxes->log().size(), 1);
        QCOMPARE(entriesOfTheCurrentFolder(), before);
        if (!reportBefore.isEmpty())
            QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), reportBefore);
    }

    // Started from a desktop menu, the program may sit in the root directory or
    // in a folder it cannot write: the report goes to the documents folder, and
    // the user is told where.
    void anUnusableFolderSendsTheReportToDocuments_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("why");
        QTest::newRow("the root directory") << QStringLiteral("/") << QStringLiteral("кореневій теці");
        // The empty folder means the scratch directory, whose path is not known yet: the rows are
        // made before init() runs.
        QTest::newRow("read-only directory") << QString() << QStringLiteral("недоступна для запису");
        QTest::newRow("a directory that takes no files")
            << QStringLiteral("/proc") << QStringLiteral("недоступна для запису");
    }
    void anUnusableFolderSendsTheReportToDocuments()
    {
        QFETCH(QString, folder);
        QFETCH(QString, why);
        if (folder.isEmpty()) {
            folder = m_dir->path();
            // Without the write permission the folder can still be listed and entered, but takes
            // no new file. ScratchDirectory gives the permission back when it goes.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        QVERIFY(QDir::setCurrent(folder));
        bindPermissions();
        // The root directory is not probed: it is refused for being the root, whether or not the
        // user may write there, and a probe could put a file in it.
        if (folder != QLatin1String("/") && isWritable(QStringLiteral("probe")))
            SKIP_UNLESS_CI(QStringLiteral("this user may write here whatever the permissions say"));
        // A report in the root directory would be this test's own doing: never leave one there.
        const bool rootHadReport = QFileInfo::exists(QStringLiteral("/FILE.TXT"));
        // A failed check returns from the test at once, so the removal hangs on leaving the scope.
        // A report that was there before is left alone.
        const auto removeStray = qScopeGuard([rootHadReport] {
            if (!rootHadReport)
                QFile::remove(QStringLiteral("/FILE.TXT"));
        });
        const QStringList before = entriesOfTheCurrentFolder();
        const QString report = QDir(documentsFolder()).filePath(QStringLiteral("FILE.TXT"));
        // The folder must not exist yet, so that a report found in it shows the form made the
        // folder as well.
        QVERIFY(!QFileInfo::exists(documentsFolder()));
        const QString order = QStringLiteral("2001:1:05.01.2001:School 3:02143567:Bank:820172:35426001000123:1500.00");
        m_fake->queue(PRNSUM, {order, QStringLiteral("2001:")});
        m_form->Edit1->setText(QStringLiteral("2001"));

        m_form->Button1->click();

        QCOMPARE(m_fake->calls.size(), 2);
        QCOMPARE(readFile(report), asciiFile({QStringLiteral("1          | 1500.00")}));
        // The report alone, so no temporary file was left beside it in the documents folder
        // either.
        QCOMPARE(QDir(documentsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("FILE.TXT")});
        QCOMPARE(entriesOfTheCurrentFolder(), before);
        // One notice, after the report is written, with the report's full path and the reason.
        QCOMPARE(m_boxes->log().size(), 1);
        const QStringList notices = m_boxes->texts(RecordingMessageBoxes::Kind::Information);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QDir::toNativeSeparators(report)), qPrintable(notices.first()));
        QVERIFY2(notices.first().contains(QDir::toNativeSeparators(folder)), qPrintable(notices.first()));
        QVERIFY2(notices.first().contains(why), qPrintable(notices.first()));
        QVERIFY2(isUkrainianOnly(notices.first(), {report, folder}), qPrintable(notices.first()));
    }

private:
    // The documents folder under this test's own home folder.
    static QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    static bool putFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // The marker tells a file that could not be opened from an empty one, which would
        // otherwise both compare as no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot be read>");
    }

    // Whether a message is Ukrainian throughout: with the paths and the file's
    // name taken out, Cyrillic words and no Latin letter (a system text in
    // English would leave some).
    static bool isUkrainianOnly(QString text, const QStringList &paths)
    {
        // The order of the paths matters: a folder of "/" taken out first would strip the slashes
        // from the report's path, which would then no longer be found and would leave its Latin
        // letters.
        for (const QString &path : paths)
            text.remove(QDir::toNativeSeparators(path));
        text.remove(QStringLiteral("FILE.TXT"));
        bool cyrillic = false;
        for (const QChar c : std::as_const(text)) {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return false;
            cyrillic = cyrillic || (c.script() == QChar::Script_Cyrillic);
        }
        // False for a text with no Cyrillic letter at all, such as an empty one or one of digits
        // and signs only.
        return cyrillic;
    }

    // From here to the end of the test, the scratch folder and the home as a
    // user whom permissions bind sees them (see BoundByPermissions).
    void bindPermissions() { m_bound.emplace(QStringList{m_dir->path(), m_home->path()}); }

    // Whether this user may write the file all the same (a user whom
    // permissions do not bind may): then the case cannot be made.
    static bool isWritable(const QString &name)
    {
        QFile probe(name);
        // Asked before opening, since opening for writing creates the file. Only a file the probe
        // itself made is removed again.
        const bool existed = probe.exists();
        // Append keeps what the file holds; WriteOnly alone would empty the report that the test
        // compares later.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        probe.close();
        if (!existed)
            probe.remove();
        return true;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_previousHome;
    std::unique_ptr<ScratchDirectory> m_dir;
    std::unique_ptr<FakeControl> m_fake;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<TFormPrnSum> m_form;
    // Empty unless a test calls bindPermissions(). Declared last, it is destroyed before the
    // folders even when cleanup() has not reset it.
    std::optional<BoundByPermissions> m_bound;
};

// The form is a widget and needs a QApplication, which this main function makes.
QTEST_MAIN(tst_TFormPrnSum)
#include "tst_TFormPrnSum.moc"
