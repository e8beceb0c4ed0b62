// Codes drawn here with libqrencode, read back from pictures as an office
// gets them: each error correction level and size an invoice uses, scaled,
// turned, saved as a poor JPEG, several on one scanned page, and a PDF.
#include <qrscan/GreyPicture.h>
#include <qrscan/Pyramid.h>
#include <qrscan/Reading.h>
#include <qrscan/Scanner.h>

#include "support/QrPictures.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A link of the shape an invoice carries; `n` makes each one different.
QByteArray link(int n, int length = 200)
{
    QByteArray payload = "BCD\n002\n1\nUCT\n\nТОВ «Постачальник " + QByteArray::number(n)
                         + "»\nUA213223130000026007233566001\nUAH100.00\n32855961\n\n\n";
    payload += QByteArray(length, 'x');
    return "https://bank.gov.ua/qr/" + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The code drawn in `dark` on `light` (its greys mixed between the two).
QImage inColour(const QImage &code, QColor dark, QColor light)
{
    QImage picture = code.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const double shade = qGray(picture.pixel(x, y)) / 255.0;
            picture.setPixel(x, y,
                             qRgb(qRound(dark.red() + (light.red() - dark.red()) * shade),
                                  qRound(dark.green() + (light.green() - dark.green()) * shade),
                                  qRound(dark.blue() + (light.blue() - dark.blue()) * shade)));
        }
    return picture;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Each code ZXing gave: its bytes and its four corners.
QStringList described(const ZXing::Results &results)
{
    QStringList lines;
    for (const ZXing::Result &result : results) {
        QString line = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(result.bytes().data()), qsizetype(result.bytes().size()))
                .toHex());
        for (const ZXing::PointI &corner : result.position())
            line += QStringLiteral(" (%1, %2)").arg(corner.x).arg(corner.y);
        lines << line;
    }
    return lines;
}

} // namespace

class TestQrScan : public QObject {
    Q_OBJECT
private slots:
    void readsEachSizeAndLevel_data();
    void readsEachSizeAndLevel();
    void readsPicturesAsTheyCome_data();
    void readsPicturesAsTheyCome();
    void everyCodeOnAScannedPage();
    void readsAsZxingItself_data();
    void readsAsZxingItself();
    void codesInAPdf();
    void smallestModulesInAPdf_data();
    void smallestModulesInAPdf();
    void bytesAreGivenAsTheyAre();
    void filesItCannotRead();
};

void TestQrScan::readsEachSizeAndLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("version");
    for (const qrpictures::Level level : {qrpictures::Level::M, qrpictures::Level::Q})
        for (int version = 10; version <= 17; ++version)
            QTest::addRow("%s, version %d", level == qrpictures::Level::M ? "M" : "Q", version)
                << int(level) << version;
}

void TestQrScan::readsEachSizeAndLevel()
{
    QFETCH(int, level);
    QFETCH(int, version);
    // Short enough for the smallest of them: the version is the one asked for.
    const QByteArray content = link(version, 0).left(120);
    const auto l = qrpictures::Level(level);
    QCOMPARE(qrpictures::versionOf(content, l, version), version);
    QCOMPARE(qrscan::codesIn(qrpictures::code(content, l, version, 3)), QList<QByteArray>{content});
}

void TestQrScan::readsPicturesAsTheyCome_data()
{
    QTest::addColumn<QImage>("picture");
    const QImage code = qrpictures::code(link(1), qrpictures::Level::M, 13, 6);
    QTest::newRow("scaled down to 2/3") << code.scaled(code.size() * 2 / 3, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
    QTest::newRow("scaled up 2.5 times") << code.scaled(code.size() * 5 / 2, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
    QTest::newRow("turned 90°") << code.transformed(QTransform().rotate(90));
    QTest::newRow("turned 270°") << code.transformed(QTransform().rotate(270));
    QTest::newRow("JPEG, quality 15") << QImage::fromData(encoded(code, "JPEG", 15), "JPEG");
    QTest::newRow("on a 300 dpi page") << qrpictures::a4Page({qrpictures::code(link(1))}, 300);
    // Colours are made grey as Qt makes them (the luminance in linear light).
    QTest::newRow("navy on light yellow") << inColour(code, QColor(0, 0, 128), QColor(255, 255, 200));
    QTest::newRow("red on white, on a 300 dpi page")
        << qrpictures::a4Page({inColour(qrpictures::code(link(1)), QColor(200, 0, 0), Qt::white)}, 300);
    QTest::newRow("magenta on cyan, on a 300 dpi page")
        << qrpictures::a4Page({inColour(qrpictures::code(link(1)), Qt::magenta, Qt::cyan)}, 300);
}

void TestQrScan::readsPicturesAsTheyCome()
{
    QFETCH(QImage, picture);
    QVERIFY(!picture.isNull());
    QCOMPARE(qrscan::codesIn(picture), QList<QByteArray>{link(1)});
}

void TestQrScan::everyCodeOnAScannedPage()
{
    // Three invoices' codes in a column, and the first printed again: three codes, in page order.
    const QList<QImage> codes{qrpictures::code(link(1)), qrpictures::code(link(2)), qrpictures::code(link(3))};
    const QImage page = qrpictures::a4Page(codes + QList<QImage>{codes.first()}, 300, 25);
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("scan.png"), encoded(page, "PNG"));
    QVERIFY(!path.isEmpty());
    const qrscan::Scan scan = qrscan::scanFile(path);
    QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
    QCOMPARE(scan.codes, (QList<QByteArray>{link(1), link(2), link(3)}));
}

void TestQrScan::readsAsZxingItself_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("codes");
    const QImage code = qrpictures::code(link(1), qrpictures::Level::M, 13, 6);
    const QImage page = qrpictures::a4Page({qrpictures::code(link(1))}, 300);
    QTest::newRow("a 300 dpi page: three sizes read") << page << 1;
    QTest::newRow("the page as a JPEG, quality 15") << QImage::fromData(encoded(page, "JPEG", 15), "JPEG") << 1;
    const QList<QImage> codes{qrpictures::code(link(1)), qrpictures::code(link(2)), qrpictures::code(link(3))};
    QTest::newRow("three codes in a column, and the first again")
        << qrpictures::a4Page(codes + codes.mid(0, 1), 300, 25) << 4;
    QTest::newRow("scaled up 2.5 times: two sizes")
        << code.scaled(code.size() * 5 / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) << 1;
    QTest::newRow("blurred: found in the smaller copies only")
        << code.scaled(code.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .scaled(code.size() * 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        << 1;
    QTest::newRow("turned 90°, one size") << code.transformed(QTransform().rotate(90)) << 1;
    QTest::newRow("under 40 pixels high: read grey") << code.copy(0, 0, code.width(), 39) << 0;
}

// The black and white pictures given to ZXing make it find what its own
// reading of the grey picture finds, each code at the same place.
void TestQrScan::readsAsZxingItself()
{
    QFETCH(QImage, picture);
    QFETCH(int, codes);
    const qrscan::GreyPicture grey = qrscan::greyOf(picture);
    const QStringList own = described(qrscan::readGrey(grey));
    QCOMPARE(own.size(), codes);
    QCOMPARE(described(qrscan::readCodes(qrscan::Pyramid(grey))), own);
}

void TestQrScan::codesInAPdf()
{
    QTemporaryDir dir;
    // Named .png: a PDF is told by its content.
    const QString path =
        write(dir, QStringLiteral("invoice.png"),
              qrpictures::a4Pdf({qrpictures::code(link(4), qrpictures::Level::Q), qrpictures::code(link(5))}, 150));
    QVERIFY(!path.isEmpty());
    const qrscan::Scan scan = qrscan::scanFile(path);
    QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
    QCOMPARE(scan.codes, (QList<QByteArray>{link(4), link(5)}));
}

// The largest versions printed 40 mm wide (modules of less than half a
// millimetre) in an invoice's picture of 150 dpi: read where the page is drawn.
void TestQrScan::smallestModulesInAPdf_data()
{
    QTest::addColumn<int>("version");
    for (const int version : {10, 14, 17})
        QTest::addRow("version %d", version) << version;
}

void TestQrScan::smallestModulesInAPdf()
{
    QFETCH(int, version);
    QTemporaryDir dir;
    const QByteArray content = link(version, 0).left(120);
    QCOMPARE(qrpictures::versionOf(content, qrpictures::Level::Q, version), version);
    const QString path = write(dir, QStringLiteral("invoice.pdf"),
                               qrpictures::a4Pdf({qrpictures::code(content, qrpictures::Level::Q, version, 3)}, 150));
    const qrscan::Scan scan = qrscan::scanFile(path);
    QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
    QCOMPARE(scan.codes, QList<QByteArray>{content});
}

void TestQrScan::bytesAreGivenAsTheyAre()
{
    // A raw payload in Windows-1251: its bytes, not a guess at its characters.
    const QByteArray raw("BCD\n001\n2\nUCT\n\n\xd2\xce\xc2 \xab\xc2\xee\xe4\xe0\xbb\nUA213223130000026007233566001\n");
    QCOMPARE(qrscan::codesIn(qrpictures::code(raw)), QList<QByteArray>{raw});
}

void TestQrScan::filesItCannotRead()
{
    QTemporaryDir dir;
    const qrscan::Scan missing = qrscan::scanFile(dir.filePath(QStringLiteral("немає.png")));
    QVERIFY(missing.codes.isEmpty());
    QVERIFY2(missing.error.contains(QStringLiteral("«немає.png» не відкривається")), qPrintable(missing.error));

    const qrscan::Scan text = qrscan::scanFile(write(dir, QStringLiteral("note.png"), "not a picture"));
    QVERIFY2(text.error.contains(QStringLiteral("не є зображенням PNG чи JPEG або PDF")), qPrintable(text.error));

    const qrscan::Scan pdf = qrscan::scanFile(write(dir, QStringLiteral("broken.pdf"), "%PDF-1.4\ngarbage"));
    QVERIFY2(pdf.error.contains(QStringLiteral("не читається як PDF")), qPrintable(pdf.error));

    QImage blank(400, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const qrscan::Scan none = qrscan::scanFile(write(dir, QStringLiteral("blank.png"), encoded(blank, "PNG")));
    QVERIFY(none.error.isEmpty());
    QVERIFY(none.codes.isEmpty());
}

QTEST_MAIN(TestQrScan)
#include "tst_qrscan.moc"
