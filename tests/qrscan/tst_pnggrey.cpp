// Colours are made grey as Qt makes them, and a PNG read straight into grey
// gives, pixel for pixel, the grey of what Qt reads from the same file; the
// kinds it leaves to Qt are still read. The
// files are written here byte by byte, so that every colour type, depth and
// row filter occurs (Qt's own writer chooses them itself).
#include <qrscan/GreyPicture.h>
#include <qrscan/PngGrey.h>
#include <qrscan/Scanner.h>

#include "support/QrPictures.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace {

enum ColourType { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

int channelsOf(int colourType)
{
    return colourType == Rgb ? 3 : colourType == GreyAlpha ? 2 : colourType == Rgba ? 4 : 1;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    const auto crc =
        quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size())));
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc);
}

int paeth(int left, int up, int corner)
{
    const int p = left + up - corner;
    const int byLeft = std::abs(p - left);
    const int byUp = std::abs(p - up);
    const int byCorner = std::abs(p - corner);
    return byLeft <= byUp && byLeft <= byCorner ? left : byUp <= byCorner ? up : corner;
}

// The rows filtered, row y with filter y % 5 (so each of the five follows
// each other one), behind each row its filter's byte.
QByteArray filtered(const std::vector<QByteArray> &rows, int step)
{
    QByteArray out;
    QByteArray above(rows.front().size(), '\0');
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const QByteArray &row = rows[y];
        const int filter = int(y % 5);
        out += char(filter);
        for (int i = 0; i < row.size(); ++i) {
            const int value = quint8(row[i]);
            const int left = i >= step ? quint8(row[i - step]) : 0;
            const int up = quint8(above[i]);
            const int corner = i >= step ? quint8(above[i - step]) : 0;
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paeth(left, up, corner)
                                                : 0;
            out += char((value - predicted) & 0xff);
        }
        above = row;
    }
    return out;
}

struct Png {
    int width = 0;
    int height = 0;
    int colourType = Grey;
    int depth = 8;
    int interlace = 0;
    std::vector<QByteArray> rows; // unfiltered, packed as the file holds them
    QByteArray before;            // chunks between the header and the data
};

QByteArray encoded(const Png &png)
{
    QByteArray header = bigEndian(quint32(png.width)) + bigEndian(quint32(png.height));
    header += char(png.depth);
    header += char(png.colourType);
    header += QByteArray(2, '\0');
    header += char(png.interlace);
    const int bits = channelsOf(png.colourType) * png.depth;
    const QByteArray compressed = qCompress(filtered(png.rows, std::max(1, bits / 8))).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + png.before + chunk("IDAT", compressed)
           + chunk("IEND", {});
}

// A picture of random bytes of the kind; every other row's bytes are taken
// from four values only, whose sums tie the Paeth filter's choices. A palette
// has an entry for each value a pixel can take.
Png randomPng(int colourType, int depth)
{
    Png png;
    png.width = 37;
    png.height = 23;
    png.colourType = colourType;
    png.depth = depth;
    const int bits = channelsOf(colourType) * depth;
    const int rowLength = (png.width * bits + 7) / 8;
    QRandomGenerator random(quint32(colourType * 100 + depth));
    for (int y = 0; y < png.height; ++y) {
        QByteArray row(rowLength, '\0');
        for (char &byte : row)
            byte = char(y % 2 ? random.bounded(4) * 85 : random.bounded(256));
        png.rows.push_back(row);
    }
    if (colourType == Palette) {
        QByteArray palette;
        for (int i = 0; i < (1 << depth) * 3; ++i)
            palette += char(random.bounded(256));
        png.before = chunk("PLTE", palette);
    }
    return png;
}

// Tagged with a gamma of 2.2 and no sRGB tag: a colour space of Qt's own.
Png withGamma(Png png)
{
    png.before += chunk("gAMA", bigEndian(45455));
    return png;
}

QByteArray codePng(const QImage &picture, QImage::Format format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.convertToFormat(format).save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPngGrey : public QObject {
    Q_OBJECT
private slots:
    void coloursGreyAsQtMakesThem();
    void sameGreyAsQtReads_data();
    void sameGreyAsQtReads();
    void leavesToQt_data();
    void leavesToQt();
    void codesInFilesLeftToQt_data();
    void codesInFilesLeftToQt();
};

// Every one of the 16.7 M colours: at most one step from Qt's grey, and that
// for a few colours in a million (Qt's tables are made in single precision,
// its weights from sRGB's primaries).
void TestPngGrey::coloursGreyAsQtMakesThem()
{
    QImage colours(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < colours.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(colours.scanLine(y));
        for (int x = 0; x < colours.width(); ++x)
            row[x] = 0xff000000u | quint32(y * colours.width() + x);
    }
    const QImage byQt = colours.convertToFormat(QImage::Format_Grayscale8);
    const qrscan::GreyPicture grey = qrscan::greyOf(colours);
    int apart = 0;
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x) {
            const int difference = std::abs(int(grey.row(y)[x]) - int(byQt.constScanLine(y)[x]));
            if (difference > 1)
                QFAIL(qPrintable(QStringLiteral("#%1: %2, Qt's %3")
                                     .arg(colours.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(grey.row(y)[x])
                                     .arg(byQt.constScanLine(y)[x])));
            apart += difference;
        }
    QVERIFY2(apart <= 200, qPrintable(QStringLiteral("%1 colours one apart").arg(apart)));
}

void TestPngGrey::sameGreyAsQtReads_data()
{
    QTest::addColumn<QByteArray>("file");
    for (const int depth : {1, 2, 4, 8}) {
        QTest::addRow("grey, %d bits", depth) << encoded(randomPng(Grey, depth));
        QTest::addRow("palette, %d bits", depth) << encoded(randomPng(Palette, depth));
    }
    QTest::newRow("grey and alpha") << encoded(randomPng(GreyAlpha, 8));
    QTest::newRow("RGB") << encoded(randomPng(Rgb, 8));
    QTest::newRow("RGBA") << encoded(randomPng(Rgba, 8));
    Png srgb = randomPng(Rgb, 8);
    srgb.before = chunk("gAMA", bigEndian(45455)) + chunk("sRGB", QByteArray(1, '\0'));
    QTest::newRow("RGB tagged sRGB") << encoded(srgb);
    QTest::newRow("8-bit grey tagged with a gamma of its own") << encoded(withGamma(randomPng(Grey, 8)));
    QTest::newRow("black and white tagged with a gamma of its own") << encoded(withGamma(randomPng(Grey, 1)));
}

void TestPngGrey::sameGreyAsQtReads()
{
    QFETCH(QByteArray, file);
    const QImage byQt = QImage::fromData(file, "PNG");
    QVERIFY(!byQt.isNull());
    const qrscan::GreyPicture expected = qrscan::greyOf(byQt);
    const std::optional<qrscan::GreyPicture> grey = qrscan::readPngGrey(file);
    QVERIFY(grey);
    QCOMPARE(grey->width, expected.width);
    QCOMPARE(grey->height, expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (grey->row(y)[x] != expected.row(y)[x])
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) of %3: %4, Qt's %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(expected.width)
                                     .arg(grey->row(y)[x])
                                     .arg(expected.row(y)[x])));
}

void TestPngGrey::leavesToQt_data()
{
    QTest::addColumn<QByteArray>("file");
    Png sixteen = randomPng(Grey, 8);
    sixteen.depth = 16;
    sixteen.width = 18; // the same rows, two bytes a pixel
    QTest::newRow("16-bit grey") << encoded(sixteen);
    // Black and white, 100 M pixels, a whole and sound file: too large all the same.
    Png huge;
    huge.width = 10000;
    huge.height = 10000;
    huge.depth = 1;
    huge.rows.assign(std::size_t(huge.height), QByteArray(huge.width / 8, '\0'));
    QTest::newRow("100 M pixels") << encoded(huge);
    Png interlaced = randomPng(Grey, 8);
    interlaced.interlace = 1;
    QTest::newRow("interlaced") << encoded(interlaced);
    Png turned = randomPng(Rgb, 8);
    turned.before = chunk("eXIf", QByteArray("MM\0*\0\0\0\x08\0\0", 10));
    QTest::newRow("an orientation tag") << encoded(turned);
    const QByteArray good = encoded(randomPng(Rgb, 8));
    QByteArray damaged = good;
    damaged[damaged.size() - 20] = char(damaged[damaged.size() - 20] ^ 0x40);
    QTest::newRow("a damaged data chunk") << damaged;
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("no end") << good.left(good.size() - 12);
    Png noPalette = randomPng(Palette, 8);
    noPalette.before.clear();
    QTest::newRow("a palette picture without its palette") << encoded(noPalette);
    // Qt's grey goes through the colour space then, greys too.
    QTest::newRow("RGB tagged with a gamma of its own") << encoded(withGamma(randomPng(Rgb, 8)));
    QTest::newRow("2-bit grey tagged with a gamma of its own") << encoded(withGamma(randomPng(Grey, 2)));
    Png profiled = randomPng(Rgb, 8);
    profiled.before = chunk("iCCP", QByteArray("scanner\0\0", 9) + qCompress(QByteArray(128, '\0')).mid(4));
    QTest::newRow("colours with a colour profile") << encoded(profiled);
    QTest::newRow("not a PNG") << QByteArray("GIF89a and more");
}

void TestPngGrey::leavesToQt()
{
    QFETCH(QByteArray, file);
    QVERIFY(!qrscan::readPngGrey(file));
}

void TestPngGrey::codesInFilesLeftToQt_data()
{
    QTest::addColumn<QByteArray>("file");
    const QImage code = qrpictures::code("https://bank.gov.ua/qr/QkNECjAwMgox");
    QTest::newRow("16-bit grey") << codePng(code, QImage::Format_Grayscale16);
    QTest::newRow("RGBA, 16 bits a channel") << codePng(code, QImage::Format_RGBA64);
}

void TestPngGrey::codesInFilesLeftToQt()
{
    QFETCH(QByteArray, file);
    QVERIFY(!qrscan::readPngGrey(file));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
    out.close();
    const qrscan::Scan scan = qrscan::scanFile(path);
    QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
    QCOMPARE(scan.codes, QList<QByteArray>{"https://bank.gov.ua/qr/QkNECjAwMgox"});
}

QTEST_MAIN(TestPngGrey)
#include "tst_pnggrey.moc"
