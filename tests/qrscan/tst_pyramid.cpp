// The binarizing given to ZXing, at the edges of its rules (tst_qrscan shows
// ZXing reading the result as it reads the grey picture itself).
#include <qrscan/Pyramid.h>

#include <QTest>

#include <cstdint>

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

} // namespace

class TestPyramid : public QObject {
    Q_OBJECT
private slots:
    void binarizesByZxingsRules_data();
    void binarizesByZxingsRules();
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

QTEST_MAIN(TestPyramid)
#include "tst_pyramid.moc"
