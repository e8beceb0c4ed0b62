// `platizhka-db qr`: payment QR codes drawn here, read from a picture, a PDF
// and a text, their fields printed as read and the exit status saying whether
// every code holds.
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/QrPictures.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The same account serves the valid rows; characters five to ten hold the bank code, which is how
// the expected bank line follows from the IBAN alone.
const QString Iban = QStringLiteral("UA213223130000026007233566001"); // bank 322313

// Builds the code's text as one field per line, where position alone gives a line its meaning, so
// the empty strings must stay. The list has 13 lines for format 002. The fifth line is empty and
// has no counterpart in fields().
QByteArray payload(const QString &format, const QString &iban, const QString &amount, const QString &purpose)
{
    QStringList lines{QStringLiteral("BCD"),
                      format,
                      QStringLiteral("1"),
                      QStringLiteral("UCT"),
                      QString(),
                      QStringLiteral("ТОВ «Водоканал»"),
                      iban,
                      amount,
                      QStringLiteral("32855961"),
                      QString(),
                      QString(),
                      purpose,
                      QString()};
    // Format 003 adds four lines after the 13 shared ones, making 17; only the first of them is
    // filled.
    if (format == QLatin1String("003"))
        lines << QStringLiteral("FFFF") << QString() << QString() << QString();
    return lines.join(u'\n').toUtf8();
}

QByteArray link(const QByteArray &payload)
{
    // The URL alphabet writes "-" and "_" where plain Base64 has "+" and "/", so the encoded
    // payload holds no slash and stays whole as the part after the link's last "/".
    return "https://qr.bank.gov.ua/" + payload.toBase64(QByteArray::Base64UrlEncoding);
}

// What the command prints for the code above (bank: when the directory knows it).
QStringList fields(const QString &format, const QString &iban, const QString &amount, const QString &purpose)
{
    // The amount is given here without its currency: a payload built with "UAH12.50" is expected
    // back as "12.50". Empty fields still print their name and a tab. The bank line is left out,
    // so each caller appends it.
    return {u"format\t"_qs + format, u"encoding\t1"_qs,         u"function\tUCT"_qs,  u"name\tТОВ «Водоканал»"_qs,
            u"iban\t"_qs + iban,     u"amount\t"_qs + amount,   u"code\t32855961"_qs, u"category\t"_qs,
            u"reference\t"_qs,       u"purpose\t"_qs + purpose, u"display\t"_qs};
}

} // namespace

class TestPlatizhkaDbQr : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, not just once per test function, so each row
    // starts with a fresh folder and database.
    void init();
    void readsEverySource_data();
    void readsEverySource();
    void wrongUse_data();
    void wrongUse();

private:
    // The exit code starts at -1, which no row expects, so a command that never finished cannot
    // pass for one that did.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList &arguments);
    QString write(const QString &name, const QByteArray &bytes);

    // Holds the database, the generated picture or PDF and the command's runtime folder; replacing
    // the pointer in init() removes the previous row's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPlatizhkaDbQr::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + m_dir->path();
    // The server object lives only until the end of init(), so it is gone before run() starts the
    // command on the same database.
    const std::unique_ptr<server::Server> office = server::Server::open(settings);
    // One bank is enough: its code 322313 is the one inside the test IBANs, and it makes the
    // command print the bank line.
    office->storage().replaceBanks(
        {{u"322313"_qs, u"322313"_qs, u"АТ «УКРСИББАНК»"_qs, u"АТ «УКРСИББАНК»"_qs, u"0"_qs, u"Нормальний"_qs}},
        u"05.03.2026 09:00"_qs);
}

TestPlatizhkaDbQr::Run TestPlatizhkaDbQr::run(const QStringList &arguments)
{
    QProcess process;
    // The command draws on the offscreen platform, which wants a runtime folder of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Rows that succeed demand an empty error stream, so a warning from Qt about a missing runtime
    // folder would fail them.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PLATIZHKA_DB_PATH),
                  QStringList{QStringLiteral("--server"), QStringLiteral("sqlite:") + m_dir->path()} + arguments);
    Run result;
    // False means the command did not start or was still running after 60 seconds; the result then
    // keeps -1 and empty texts.
    if (!process.waitForFinished(60000))
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Returns the full path of the written file, or an empty string when opening fails or fewer bytes
// than given were accepted.
QString TestPlatizhkaDbQr::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

void TestPlatizhkaDbQr::readsEverySource_data()
{
    QTest::addColumn<QString>("source"); // "text", "png", "pdf"
    QTest::addColumn<QList<QByteArray>>("codes");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    const QString bank = u"bank\tАТ «УКРСИББАНК»"_qs;
    const QByteArray v2 = payload(u"002"_qs, Iban, u"UAH12.50"_qs, u"За воду"_qs);
    const QByteArray v3 = payload(u"003"_qs, Iban, QString(), u"Абонплата"_qs);
    const QStringList out2 = fields(u"002"_qs, Iban, u"12.50"_qs, u"За воду"_qs) << bank;
    const QStringList out3 = fields(u"003"_qs, Iban, QString(), u"Абонплата"_qs) << bank;
    QTest::newRow("text: a 002 link") << u"text"_qs << QList<QByteArray>{link(v2)} << out2 << 0 << QString();
    QTest::newRow("text: raw 002") << u"text"_qs << QList<QByteArray>{v2} << out2 << 0 << QString();
    QTest::newRow("a PNG: a 003 code") << u"png"_qs << QList<QByteArray>{link(v3)} << out3 << 0 << QString();
    // An empty line separates the two codes' fields, and they are expected in the order in which
    // the pictures were passed.
    QTest::newRow("a PDF: two codes") << u"pdf"_qs << QList<QByteArray>{link(v2), link(v3)}
                                      << (QStringList(out2) << QString() << out3) << 0 << QString();

    // Only the last digit differs from the valid IBAN, 1 becoming 2, while the check digits stay
    // 21, so the checksum fails. The bank code inside is still 322313, which is why the bank line
    // is expected even here.
    const QString badIban = u"UA213223130000026007233566002"_qs;
    const QByteArray bad = payload(u"002"_qs, badIban, u"UAH12,50"_qs, u"За воду"_qs);
    // Both faults are expected in one run, the IBAN's before the amount's. They are compared as a
    // single string, so their order and line breaks matter too.
    QTest::newRow("invalid fields are printed as read")
        << u"text"_qs << QList<QByteArray>{link(bad)}
        << (fields(u"002"_qs, badIban, u"12,50"_qs, u"За воду"_qs) << bank) << 1
        << u"IBAN: контрольна сума не збігається\nсума: кома замість крапки: «12,50»\n"_qs;
    QTest::newRow("not a payment code") << u"text"_qs << QList<QByteArray>{"https://example.com/"} << QStringList() << 1
                                        << u"це посилання без даних платежу після останньої «/»\n"_qs;
    // An empty list of codes gives a page with no pictures on it, so the command has a readable
    // file but nothing to find.
    QTest::newRow("a picture without a code")
        << u"png"_qs << QList<QByteArray>{} << QStringList() << 1 << u"не знайдено жодного QR-коду"_qs;
}

void TestPlatizhkaDbQr::readsEverySource()
{
    QFETCH(QString, source);
    QFETCH(QList<QByteArray>, codes);
    QFETCH(QStringList, out);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    QStringList arguments{u"qr"_qs};
    if (source == QLatin1String("text")) {
        // Only the first code is used for a text source, so a text row should carry exactly one.
        arguments << u"--text"_qs << QString::fromUtf8(codes.value(0));
    } else {
        QList<QImage> pictures;
        for (const QByteArray &code : codes)
            pictures << qrpictures::code(code);
        QString path;
        if (source == QLatin1String("png")) {
            path = m_dir->filePath(u"scan.png"_qs);
            QVERIFY(qrpictures::a4Page(pictures, 300).save(path, "PNG"));
        } else {
            path = write(u"invoice.pdf"_qs, qrpictures::a4Pdf(pictures, 150));
        }
        arguments << path;
    }
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // The command ends every line with a line break, hence the one added after the join; with no
    // fields expected, the output must be wholly empty, not a lone line break.
    QCOMPARE(result.out, out.isEmpty() ? QString() : out.join(u'\n') + u'\n');
    // Success tolerates nothing on the error stream, while a failure only has to contain the
    // expected message.
    if (err.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
}

void TestPlatizhkaDbQr::wrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{u"qr"_qs};
    QTest::newRow("a file and a text") << QStringList{u"qr"_qs, u"--text"_qs, u"x"_qs, u"file.png"_qs};
    // Neither file exists, yet the row expects the usage message rather than a complaint about a
    // missing file.
    QTest::newRow("two files") << QStringList{u"qr"_qs, u"a.png"_qs, u"b.png"_qs};
}

void TestPlatizhkaDbQr::wrongUse()
{
    QFETCH(QStringList, arguments);
    const Run result = run(arguments);
    // Status 2 marks a wrong command line, apart from the 1 expected when a code is invalid or
    // absent.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(u"qr: потрібен файл або --text ТЕКСТ (одне з двох)."_qs), qPrintable(result.err));
    QCOMPARE(result.out, QString());
}

QTEST_MAIN(TestPlatizhkaDbQr)
#include "tst_platizhkadb_qr.moc"
