// The profile of the program's own office: made ready for a first start, and
// with the office's interface in Ukrainian unless a language was chosen in it.
// Whether a real office then speaks Ukrainian is tst_libreofficecalc's.

#include <spreadsheet/Errors.h>
#include <spreadsheet/OfficeProfile.h>
#include <support/OfficeSettings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace spreadsheet;

namespace {

// (No raw strings in this file: moc stops reading at them.)
const QByteArray head("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
// Kept apart from the head because it marks the place for insertion: the tests put further items
// into a profile by replacing this closing tag with the items followed by the tag.
const QByteArray tail("</oor:items>\n");

// The value goes in as it stands, without escaping, so callers pass the whole element, such as
// "<value>false</value>", and not just its text.
QByteArray item(const char *path, const char *name, const QByteArray &value)
{
    // Starting from a QByteArray makes each + a concatenation; a literal plus a const char pointer
    // would not compile.
    return QByteArray("<item oor:path=\"") + path + "\"><prop oor:name=\"" + name + "\" oor:op=\"fuse\">" + value
           + "</prop></item>\n";
}
QByteArray language(const QByteArray &value)
{
    return item("/org.openoffice.Office.Linguistic/General", "UILocale", value);
}

// What the previous version of the program wrote into a fresh profile.
const QByteArray earlierProfile =
    head + item("/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "<value>false</value>")
    + item("/org.openoffice.Office.Common/Misc", "FirstRun", "<value>false</value>")
    + item("/org.openoffice.Setup/Office", "FirstStartWizardCompleted", "<value>true</value>") + tail;

// The form in which the parsed settings are looked up: the item's path, a slash, then the
// property's name. It must match what language() writes.
const QString interfaceKey = QStringLiteral("/org.openoffice.Office.Linguistic/General/UILocale");

} // namespace

// Qt Test runs prepares() once for each row of prepares_data(). Each run works in a temporary
// folder of its own, so no profile carries over to the next.
class tst_OfficeProfile : public QObject {
    Q_OBJECT

private slots:
    void prepares_data()
    {
        // Emptiness is the signal here: prepares() then writes no file and leaves even the folder
        // to be made.
        QTest::addColumn<QByteArray>("before"); // empty: no profile yet
        QTest::addColumn<QString>("language");  // the interface's language afterwards
        QTest::addColumn<bool>("untouched");

        QTest::newRow("a fresh profile") << QByteArray() << QStringLiteral("uk") << false;
        QTest::newRow("a profile of an earlier version") << earlierProfile << QStringLiteral("uk") << false;
        // replace() changes the array it is called on, hence the copy of the constant. The
        // language item lands last, just before the closing tag.
        QTest::newRow("emptied by an office without the Ukrainian pack")
            << QByteArray(earlierProfile).replace(tail, language("<value></value>") + tail) << QStringLiteral("uk")
            << false;
        QTest::newRow("emptied, written short")
            << QByteArray(earlierProfile).replace(tail, language("<value/>") + tail) << QStringLiteral("uk") << false;
        // A value with text in it counts as a choice, so "en-US" must survive and the file must
        // stay the same byte for byte.
        QTest::newRow("a language the user chose")
            << QByteArray(earlierProfile).replace(tail, language("<value>en-US</value>") + tail)
            << QStringLiteral("en-US") << true;
        QTest::newRow("Ukrainian already")
            << QByteArray(earlierProfile).replace(tail, language("<value>uk</value>") + tail) << QStringLiteral("uk")
            << true;
    }
    void prepares()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, language);
        QFETCH(bool, untouched);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString profile = dir.filePath(QStringLiteral("office-profile"));
        const QString file = OfficeProfile::settingsFile(profile);
        // The office's own settings beside ours, and text outside ASCII, come through.
        const QByteArray others =
            item("/org.openoffice.Office.Common/Save/Document", "AutoSave", "<value>false</value>")
            + item("/org.openoffice.Office.Common/Misc", "LastUser", "<value>Тарас Ґудзь</value>");
        if (!before.isEmpty()) {
            // This changes the row's own copy, so the later comparison with the file includes
            // these extra items too.
            before.replace(tail, others + tail);
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            // The file object ends with this block, which flushes and closes it before the profile
            // is prepared.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(before) == before.size());
        }

        OfficeProfile::prepare(profile);

        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray after = in.readAll();
        const QMap<QString, QString> settings = officetest::officeSettings(after);
        QVERIFY2(!settings.isEmpty(), after.constData());
        QCOMPARE(settings.value(interfaceKey), language);
        // An emptied entry has to be replaced, not joined by a second one: those rows start with
        // one UILocale and must end with one.
        QCOMPARE(after.count("UILocale"), 1);
        // These two hold for every row: the earlier profile brings them along, while a fresh one
        // must get them from prepare().
        QCOMPARE(settings.value(QStringLiteral("/org.openoffice.Office.Common/Misc/ShowTipOfTheDay")),
                 QStringLiteral("false"));
        QCOMPARE(settings.value(QStringLiteral("/org.openoffice.Setup/Office/FirstStartWizardCompleted")),
                 QStringLiteral("true"));
        if (!before.isEmpty()) {
            QCOMPARE(settings.value(QStringLiteral("/org.openoffice.Office.Common/Misc/LastUser")),
                     QStringLiteral("Тарас Ґудзь"));
            QCOMPARE(settings.value(QStringLiteral("/org.openoffice.Office.Common/Save/Document/AutoSave")),
                     QStringLiteral("false"));
        }
        if (untouched)
            QCOMPARE(after, before);

        // A second start finds nothing more to do.
        OfficeProfile::prepare(profile);
        // The bytes are compared, not the parsed settings, so even a harmless rewrite in another
        // layout would fail.
        QFile again(file);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), after);
    }

    void aFileThatIsNotSettingsIsLeftToTheOffice()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = OfficeProfile::settingsFile(dir.path());
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // Half of the text lacks the closing tag, so it is not well-formed XML.
        const QByteArray cut = QByteArray(earlierProfile).left(earlierProfile.size() / 2);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(cut) == cut.size());
        // Here the file object lives until the end of the test, so it is closed by hand to get the
        // bytes to disk before prepare() reads them.
        out.close();

        OfficeProfile::prepare(dir.path());

        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), cut);
    }

    void aProfileThatCannotBeMadeIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A file where the profile's folder should be.
        const QString blocked = dir.filePath(QStringLiteral("profile"));
        QFile block(blocked);
        // Opening for writing is enough to create the empty file, and no folder can then be made
        // at or below that path.
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        try {
            OfficeProfile::prepare(blocked);
            // Reached only if nothing was thrown; QFAIL records the failure and returns from the
            // test.
            QFAIL("a profile was taken as made under a file");
        } catch (const ConnectError &e) {
            // The message must name the path that could not be used, so that the user can tell
            // what is in the way.
            QVERIFY2(QString::fromUtf8(e.what()).contains(blocked), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(tst_OfficeProfile)
#include "tst_officeprofile.moc"
