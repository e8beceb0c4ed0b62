// The binarizing given to ZXing, at the edges of its rules (tst_qrscan shows
// ZXing reading the result as it reads the grey picture itself), and painting
// over what was found: only what the paint changes is redone, and the result
// is the pyramid of the painted picture.
#include <qrscan/Pyramid.h>

#include "support/QrPictures.h"

#include <QRandomGenerator>

#include <QTest>

#include <cstdint>
#include <cstring>
#include <vector>

Q_DECLARE_METATYPE(qrscan::GreyPicture)

namespace {

// A picture of 5 by 5 blocks of 8 by 8 pixels, each pixel `shade(x, y)`.
template<typename Shade>
qrscan::GreyPicture blocks(Shade shade)
{
    qrscan::GreyPicture picture(40, 40);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.row(y)[x] = std::uint8_t(shade(x, y));
    return picture;
}

// Every block light (200) with one pixel darker by `contrast`.
qrscan::GreyPicture onePixelDarker(int contrast)
{
    return blocks([contrast](int x, int y) { return x % 8 == 3 && y % 8 == 3 ? 200 - contrast : 200; });
}

// The first row and column of blocks a black and white chequer (their black
// point 127), the rest one flat `shade`.
qrscan::GreyPicture flatInside(int shade)
{
    return blocks([shade](int x, int y) { return x < 8 || y < 8 ? ((x + y) % 2 ? 255 : 0) : shade; });
}

// Noise, flat light and dark stretches, a gradient and a code: blocks of
// every kind, and flat ones whose black points come from their neighbours.
qrscan::GreyPicture mixed(int width, int height)
{
    QRandomGenerator random(11);
    qrscan::GreyPicture picture(width, height);
    const QImage code = qrpictures::code("https://bank.gov.ua/qr/mixed", qrpictures::Level::M, 0, 5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int shade = 0;
            if (x < code.width() && y < code.height())
                shade = qGray(code.pixel(x, y));
            else if ((x / 50 + y / 40) % 4 == 0)
                shade = int(random.bounded(256));
            else if ((x / 50 + y / 40) % 4 == 1)
                shade = 40 + (x + y) % 3;
            else if ((x / 50 + y / 40) % 4 == 2)
                shade = x * 255 / width;
            else
                shade = 230;
            picture.row(y)[x] = std::uint8_t(shade);
        }
    return picture;
}

void paint(qrscan::GreyPicture &picture, const QRect &area)
{
    const QRect inside = area.intersected(QRect(0, 0, picture.width, picture.height));
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memset(picture.row(y) + inside.left(), 255, std::size_t(inside.width()));
}

// Where two pictures first differ, or nothing.
QString difference(const qrscan::GreyPicture &a, const qrscan::GreyPicture &b)
{
    if (a.width != b.width || a.height != b.height)
        return QStringLiteral("%1x%2 against %3x%4").arg(a.width).arg(a.height).arg(b.width).arg(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.row(y)[x] != b.row(y)[x])
                return QStringLiteral("(%1, %2): %3 against %4").arg(x).arg(y).arg(a.row(y)[x]).arg(b.row(y)[x]);
    return {};
}

} // namespace

class TestPyramid : public QObject {
    Q_OBJECT
private slots:
    void binarizesByZxingsRules_data();
    void binarizesByZxingsRules();
    void paintedAsIfMadeAfresh_data();
    void paintedAsIfMadeAfresh();
};

void TestPyramid::binarizesByZxingsRules_data()
{
    QTest::addColumn<qrscan::GreyPicture>("picture");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("black");
    QTest::newRow("a block whose pixels differ by 25: its mean") << onePixelDarker(25) << QPoint(19, 19) << true;
    QTest::newRow("by 24: taken for background") << onePixelDarker(24) << QPoint(19, 19) << false;
    QTest::newRow("a flat block darker than its neighbours' black point takes it")
        << flatInside(126) << QPoint(20, 20) << true;
    QTest::newRow("not when its darkest pixel is that point") << flatInside(127) << QPoint(20, 20) << false;
}

void TestPyramid::binarizesByZxingsRules()
{
    QFETCH(qrscan::GreyPicture, picture);
    QFETCH(QPoint, pixel);
    QFETCH(bool, black);
    const qrscan::Pyramid pyramid(picture);
    QCOMPARE(pyramid.layers(), 1);
    QCOMPARE(pyramid.binarized(0).row(pixel.y())[pixel.x()] == 0, black);
}

void TestPyramid::paintedAsIfMadeAfresh_data()
{
    QTest::addColumn<qrscan::GreyPicture>("picture");
    // Painted in turn: each list at once.
    QTest::addColumn<QList<QList<QRect>>>("paintings");
    const qrscan::GreyPicture page =
        qrscan::greyOf(qrpictures::a4Page({qrpictures::code("https://bank.gov.ua/qr/page")}, 300));
    QTest::newRow("a code on a 300 dpi page, three sizes") << page << QList<QList<QRect>>{{QRect(1825, 267, 538, 538)}};
    QTest::newRow("on the edges, beyond them, a pixel, overlapping, in turn")
        << mixed(1601, 1509)
        << QList<QList<QRect>>{{QRect(1590, 100, 30, 40), QRect(-5, -5, 20, 13), QRect(700, 1500, 90, 20)},
                               {QRect(333, 333, 1, 1), QRect(0, 0, 1601, 1), QRect(120, 40, 300, 200)},
                               {QRect(100, 30, 300, 200), QRect(1200, 900, 500, 700)}};
    QTest::newRow("a flat inside whose black points follow its neighbours")
        << blocks([](int x, int y) { return x < 8 || y < 8 ? ((x + y) % 2 ? 255 : 0) : 126; })
        << QList<QList<QRect>>{{QRect(0, 0, 8, 8)}, {QRect(0, 8, 8, 32)}};
    // Block (1, 1) light and flat (black point 100, white 127), (2, 2) flat at
    // 125: its black point is its neighbours' only once (1, 1) is white.
    QTest::newRow("a flat block whose only changed neighbour is above left") << blocks([](int x, int y) {
        const int block = x / 8 + 5 * (y / 8);
        return block == 6 ? 200 : block == 12 ? 125 : ((x + y) % 2 ? 255 : 0);
    }) << QList<QList<QRect>>{{QRect(8, 8, 8, 8)}};
    QTest::newRow("the least picture binarized")
        << onePixelDarker(25) << QList<QList<QRect>>{{QRect(39, 39, 1, 1), QRect(10, 3, 5, 30)}};
}

void TestPyramid::paintedAsIfMadeAfresh()
{
    QFETCH(qrscan::GreyPicture, picture);
    QFETCH(QList<QList<QRect>>, paintings);
    qrscan::Pyramid pyramid(picture);
    for (const QList<QRect> &areas : paintings) {
        pyramid.whiten(std::vector<QRect>(areas.cbegin(), areas.cend()));
        for (const QRect &area : areas)
            paint(picture, area);
        const qrscan::Pyramid afresh(picture);
        QCOMPARE(pyramid.layers(), afresh.layers());
        for (int layer = 0; layer < afresh.layers(); ++layer) {
            const QString grey = difference(pyramid.grey(layer), afresh.grey(layer));
            QVERIFY2(grey.isEmpty(), qPrintable(QStringLiteral("layer %1, grey: %2").arg(layer).arg(grey)));
            const QString binary = difference(pyramid.binarized(layer), afresh.binarized(layer));
            QVERIFY2(binary.isEmpty(), qPrintable(QStringLiteral("layer %1, binarized: %2").arg(layer).arg(binary)));
        }
    }
}

QTEST_MAIN(TestPyramid)
#include "tst_pyramid.moc"
