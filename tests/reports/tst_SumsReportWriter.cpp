/*
 * Checks the writer of the sums report and the Windows-1251 encoding under it, with no window or
 * server. The writer tests work in a scratch directory made for each test, so the bare name
 * FILE.TXT resolves there. They commit or drop the writer in an inner block, then compare the
 * file's bytes and the directory's entries, since a temporary file left behind by an abandoned
 * report would show only in the entries.
 */
#include "ScratchDirectory.h"
#include "support/SkipUnlessCi.h"

#include <record/Windows1251.h>
#include <reports/SumsReportWriter.h>
#include <support/FileSizeLimit.h>

#include <QStandardPaths>
#include <QStringDecoder>
#include <QTest>

#include <memory>
#include <stdexcept>

using reports::SumsReportWriter;

class tst_SumsReportWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // The last test's directory must be gone by now: assigning over a live one would build the
        // new before destroying the old, whose destructor would then move the process out of the
        // new one.
        m_dir = std::make_unique<ScratchDirectory>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void encodesWindows1251_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("ASCII as it is") << QStringLiteral("N_ 12|:\t") << QByteArray("N_ 12|:\t");
        QTest::newRow("Ukrainian letters") << QStringLiteral("ҐґЄєІіЇї") << QByteArray::fromHex("a5b4aabab2b3afbf");
        // The run А..я maps by a constant offset, U+0410 to 0xC0: С is U+0421, 0x11 further on, so
        // it becomes 0xD1.
        QTest::newRow("ends of the А..я run") << QStringLiteral("АЯаяСума") << QByteArray::fromHex("c0dfe0ffd1f3ece0");
        QTest::newRow("signs of the upper half")
            << QStringLiteral("№€«»—\u00a0") << QByteArray::fromHex("b988abbb97a0");
        // ў is in the code page though it is not a Ukrainian letter, so it keeps a byte of its
        // own; the other two become question marks.
        QTest::newRow("letters outside the code page") << QStringLiteral("é漢ў") << QByteArray("??\xa2");
        QTest::newRow("a pair of surrogates is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        // Each half without its partner costs a question mark of its own, unlike the whole pair
        // above.
        QTest::newRow("lone surrogates") << (QString(QChar(0xD800)) + u'x' + QChar(0xDC00)) << QByteArray("?x?");
        // 0x98 is undefined in the code page; some converters map it to the C1
        // control U+0098, which must not come back as a byte of the file.
        QTest::newRow("C1 control") << QString(QChar(0x98)) << QByteArray("?");
    }
    void encodesWindows1251()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(record::toWindows1251(text), bytes);
    }

    // Where the platform has a Windows-1251 decoder, every byte it decodes
    // (0x98 apart) must encode back to itself: an oracle beside our table.
    void agreesWithThePlatformDecoder()
    {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            SKIP_UNLESS_CI(QStringLiteral("no Windows-1251 decoder on this platform"));
        for (int b = 0; b < 256; ++b) {
            if (b == 0x98)
                continue;
            const QByteArray one(1, static_cast<char>(b));
            const QString decoded = decoder.decode(one);
            // The message gives the byte in hexadecimal, as the loop would otherwise not tell
            // which value failed.
            QVERIFY2(record::toWindows1251(decoded) == one, qPrintable(QString::number(b, 16)));
        }
    }

    void writesTheWholeFile()
    {
        {
            SumsReportWriter report(QStringLiteral("FILE.TXT"));
            report.writeOrder(QStringLiteral("1"), QStringLiteral("100.00"));
            // The ten blanks after the number are fixed, not padding to a column: this four-letter
            // number puts its bar three places further right than the number 1 does.
            report.writeOrder(QStringLiteral("ґєії"), QStringLiteral("1 234,56漢"));
            report.writeOrder(QStringLiteral("7"), QString());
            report.commit();
        }
        const QByteArray expected = QByteArray("N_          |   \xd1\xf3\xec\xe0\r\n"
                                               "1          | 100.00\r\n"
                                               "\xb4\xba\xb3\xbf          | 1 234,56?\r\n"
                                               "7          | \r\n");
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), expected);
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

    void replacesOnlyOnCommit_data()
    {
        QTest::addColumn<bool>("earlierReport");
        QTest::newRow("no earlier report") << false;
        QTest::newRow("an earlier report") << true;
    }
    void replacesOnlyOnCommit()
    {
        QFETCH(bool, earlierReport);
        const QByteArray earlier("N_          |   \xd1\xf3\xec\xe0\r\n9          | 1.00\r\n");
        if (earlierReport)
            QVERIFY(m_dir->put(QStringLiteral("FILE.TXT"), earlier));
        const QStringList before = m_dir->entries();

        {
            SumsReportWriter report(QStringLiteral("FILE.TXT"));
            report.writeOrder(QStringLiteral("1"), QStringLiteral("2.00"));
            // Abandoned here, as a failing server call abandons the walk.
        }
        // Compared with the listing taken before, since the right answer differs by row: nothing
        // at all, or the earlier FILE.TXT alone.
        QCOMPARE(m_dir->entries(), before);
        if (earlierReport)
            QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), earlier);

        {
            SumsReportWriter report(QStringLiteral("FILE.TXT"));
            report.commit();
        }
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), QByteArray("N_          |   \xd1\xf3\xec\xe0\r\n"));
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

    // The last lines wait in a buffer until commit(): when they do not fit
    // (a full disk; here the largest file the process may write), the report
    // fails and the earlier one stays.
    void failedWriteOfTheLastLinesKeepsTheEarlierReport()
    {
        const QByteArray earlier("N_          |   \xd1\xf3\xec\xe0\r\n9          | 1.00\r\n");
        QVERIFY(m_dir->put(QStringLiteral("FILE.TXT"), earlier));
        QString error;
        {
            SumsReportWriter report(QStringLiteral("FILE.TXT"));
            for (int number = 1; number <= 20; ++number)
                report.writeOrder(QString::number(number), QStringLiteral("100.00"));
            // Set only after the lines are handed over, so that the failure falls in commit(). The
            // 22-byte header, nine lines of 21 bytes and eleven of 22 make 453 bytes, well over
            // 100.
            const FileSizeLimit limit(100);
            QVERIFY(limit.isSet());
            try {
                report.commit();
            } catch (const std::runtime_error &e) {
                // Kept for the check after the block; if commit() does not throw, this stays empty
                // and that check fails.
                error = QString::fromUtf8(e.what());
            }
        }
        QVERIFY2(error.startsWith(QStringLiteral("Не вдалося записати файл «FILE.TXT» у теці")), qPrintable(error));
        QCOMPARE(m_dir->bytes(QStringLiteral("FILE.TXT")), earlier);
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

    void refusesATargetThatIsADirectory()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("FILE.TXT")));
        try {
            // The refusal must come from the constructor, as the test fails right after it, before
            // any order or commit.
            SumsReportWriter report(QStringLiteral("FILE.TXT"));
            QFAIL("a directory named FILE.TXT was taken for the report");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("FILE.TXT")), e.what());
        }
        QCOMPARE(m_dir->entries(), QStringList{QStringLiteral("FILE.TXT")});
    }

private:
    std::unique_ptr<ScratchDirectory> m_dir;
};

QTEST_GUILESS_MAIN(tst_SumsReportWriter)
#include "tst_SumsReportWriter.moc"
