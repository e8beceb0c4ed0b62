// The About window: its pictures from the current directory or the data
// folder, what a missing or broken picture leaves, and a fresh instance for
// every opening.

#include "ShellTestKit.h"

#include <app/Pictures.h>
#include <app/TFormAbout.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/OpenWindow.h>

#include <QLabel>
#include <QMovie>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace shelltest;

namespace {

// Used both to lay out the files and to look for the name in the error box.
const QString Cache1 = QStringLiteral("Cache1.bmp");
const QString Earthani = QStringLiteral("Earthani.GIF");

// Makes a file that exists and opens but cannot be decoded, which is a different case from a
// missing one. False when it could not be written.
bool writeBroken(const QString &folder, const QString &fileName)
{
    QFile file(QDir(folder).filePath(fileName));
    return file.open(QIODevice::WriteOnly) && file.write("not a picture at all") > 0;
}

} // namespace

// Each row gets an empty current directory and an empty data folder of its own, so the only
// pictures the window can find are those the row puts there.
class TestAboutWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_cwd;
    std::unique_ptr<QTemporaryDir> m_folder; // the program's data folder
    QString m_startDir;
    // Lives from init() to cleanup(), so its log holds the boxes of one row only.
    std::unique_ptr<RecordingMessageBoxes> m_boxes;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Kept because init() moves the process into a temporary directory; cleanup() returns
        // here.
        m_startDir = QDir::currentPath();
        // Fails early when the sources' pictures cannot be found, before any row could take that
        // for a fault of the window.
        QVERIFY2(QFile::exists(shippedPicture(Cache1)), qPrintable(shippedPicture(Cache1)));
    }

    void init()
    {
        m_cwd = std::make_unique<QTemporaryDir>();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_cwd->isValid() && m_folder->isValid());
        QVERIFY(QDir::setCurrent(m_cwd->path()));
        // Takes the place of the program's usual folders; a picture found there would spoil the
        // rows that expect none.
        app::setPictureFolders({m_folder->path()});
        m_boxes = std::make_unique<RecordingMessageBoxes>();
    }

    void cleanup()
    {
        m_boxes.reset();
        app::resetPictureFolders();
        // The process has to leave the directory before m_cwd deletes it: Windows does not remove
        // a current directory.
        QDir::setCurrent(m_startDir);
        m_cwd.reset();
        m_folder.reset();
    }

    void pictures_data()
    {
        QTest::addColumn<QStringList>("inCurrentDir");
        QTest::addColumn<QStringList>("brokenInCurrentDir");
        QTest::addColumn<QStringList>("inDataFolder");
        QTest::addColumn<bool>("bitmap");
        QTest::addColumn<bool>("animation");
        QTest::addColumn<QString>("errorNaming"); // empty: no error box

        const QStringList both{Cache1, Earthani};
        QTest::newRow("both in the current directory")
            << both << QStringList() << QStringList() << true << true << QString();
        QTest::newRow("both in the data folder") << QStringList() << QStringList() << both << true << true << QString();
        // Two pictures are missing but one box is expected, naming Cache1.bmp: it is loaded first,
        // and its failure ends the loading.
        QTest::newRow("none anywhere") << QStringList() << QStringList() << QStringList() << false << false << Cache1;
        // The rest of the creation is skipped: the animation stays empty too.
        QTest::newRow("no Cache1.bmp") << QStringList{Earthani} << QStringList() << QStringList() << false << false
                                       << Cache1;
        // The bitmap is already in place when the animation fails, so it stays shown.
        QTest::newRow("no Earthani.GIF") << QStringList{Cache1} << QStringList() << QStringList() << true << false
                                         << Earthani;
        // The current directory comes first, even when its file is broken.
        QTest::newRow("broken Cache1.bmp")
            << QStringList{Earthani} << QStringList{Cache1} << both << false << false << Cache1;
        QTest::newRow("broken Earthani.GIF")
            << QStringList{Cache1} << QStringList{Earthani} << both << true << false << Earthani;
    }

    // Whatever happens to its pictures, the window opens (modally) and stays
    // usable; a failure is one error box naming the file.
    void pictures()
    {
        QFETCH(QStringList, inCurrentDir);
        QFETCH(QStringList, brokenInCurrentDir);
        QFETCH(QStringList, inDataFolder);
        QFETCH(bool, bitmap);
        QFETCH(bool, animation);
        QFETCH(QString, errorNaming);
        for (const QString &name : inCurrentDir)
            QVERIFY(copyShippedPicture(name, m_cwd->path()));
        for (const QString &name : brokenInCurrentDir)
            QVERIFY(writeBroken(m_cwd->path(), name));
        for (const QString &name : inDataFolder)
            QVERIFY(copyShippedPicture(name, m_folder->path()));

        // Filled in while the window is up and compared only afterwards: closing frees the window,
        // and a failed QVERIFY inside the callback would leave only the callback.
        bool shownBitmap = false, shownAnimation = false, isGlobal = false;
        const ModalResult modal =
            withModal([]() { toolkit::openWindow(FormAbout); },
                      [&](QWidget *window) {
                          // With another window up the flags stay false, and the class name
                          // compared below says which one it was.
                          auto *about = qobject_cast<TFormAbout *>(window);
                          if (!about)
                              return;
                          isGlobal = FormAbout == about;
                          shownBitmap = !about->Image2->pixmap().isNull();
                          const QMovie *movie = about->ImageGIF->movie();
                          // More than one frame and a running state tell a playing animation from
                          // a still picture or a movie that was set but never started.
                          shownAnimation = movie && movie->state() == QMovie::Running && movie->frameCount() > 1;
                      });

        QVERIFY(modal.appeared);
        QCOMPARE(modal.className, QStringLiteral("TFormAbout"));
        QVERIFY(isGlobal);
        QCOMPARE(shownBitmap, bitmap);
        QCOMPARE(shownAnimation, animation);
        const QStringList errors = m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox);
        if (errorNaming.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            // The count is checked first, so errors[0] is read only when there is a box.
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].contains(errorNaming), qPrintable(errors[0]));
        }
    }

    // Every opening builds the window afresh; closing frees it.
    void eachOpeningIsFresh()
    {
        // Both pictures are present, so any message box in the log at the end is unexpected.
        QVERIFY(copyShippedPicture(Cache1, m_folder->path()));
        QVERIFY(copyShippedPicture(Earthani, m_folder->path()));
        const QString changed = QStringLiteral("змінено");

        // A QPointer becomes null when its object is destroyed, which makes the freeing visible
        // without touching a dead window.
        QPointer<TFormAbout> first;
        withModal([]() { toolkit::openWindow(FormAbout); },
                  [&](QWidget *) {
                      first = FormAbout;
                      // Leaves a mark on the first window; if the second opening reused it, the
                      // label would still read "змінено".
                      if (first)
                          first->Label1->setText(changed);
                  });
        QVERIFY(!first); // freed
        // The global pointer must be cleared along with the window, or the next opening would
        // start from a dangling one.
        QVERIFY(!FormAbout);

        QString secondText;
        const ModalResult second = withModal([]() { toolkit::openWindow(FormAbout); },
                                             [&](QWidget *) {
                                                 if (FormAbout)
                                                     secondText = FormAbout->Label1->text();
                                             });
        QVERIFY(second.appeared);
        // Only the beginning and the end of the original text are compared, so the wording between
        // them may change.
        QVERIFY(secondText.startsWith(QStringLiteral("Програмка")));
        QVERIFY(secondText.endsWith(QStringLiteral("Друк в Excel.")));
        // The log holds every kind of box, not errors alone: two good openings show none.
        QCOMPARE(m_boxes->log(), QStringList());
    }
};

// The tests show real widgets, so they need a QApplication, which the guiless main would not
// create.
QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
