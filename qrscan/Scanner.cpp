#include "Scanner.h"

#include "GreyPicture.h"
#include "PngGrey.h"
#include "Pyramid.h"
#include "Reading.h"

#include <ZXing/Result.h>
#include <poppler-qt6.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qrscan {

namespace {

// Readings of one picture at most: codes found in each but the last.
constexpr int MostPasses = 8;

void addNew(QList<QByteArray> &codes, const QList<QByteArray> &found)
{
    for (const QByteArray &code : found)
        if (!codes.contains(code))
            codes << code;
}

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

// A code found, with its first corner's place as a share of the picture's
// width and height.
struct Located {
    QPointF place;
    QByteArray content;
};

// Top to bottom, then left to right, as a person reads a page (a code within
// a hundredth of the page's height of another counts as beside it).
QList<QByteArray> inReadingOrder(QList<Located> codes)
{
    std::stable_sort(codes.begin(), codes.end(), [](const Located &a, const Located &b) {
        if (std::abs(a.place.y() - b.place.y()) > 0.01)
            return a.place.y() < b.place.y();
        return a.place.x() < b.place.x();
    });
    QList<QByteArray> contents;
    for (const Located &code : codes)
        contents << code.content;
    return contents;
}

QList<Located> locate(GreyPicture grey)
{
    if (grey.isNull())
        return {};
    const int width = grey.width;
    const int height = grey.height;
    Pyramid pyramid(std::move(grey));
    // Found codes with where they stand (the first corner of each).
    QList<std::pair<ZXing::PointI, QByteArray>> found;
    // Codes of one size in a row or a column can hide each other (their
    // finder patterns grouped wrongly): each code found is painted over and
    // the picture read again, until a reading finds nothing new.
    for (int pass = 0; pass < MostPasses; ++pass) {
        bool anyNew = false;
        std::vector<QRect> painted;
        for (const ZXing::Result &result : readCodes(pyramid)) {
            if (!result.isValid())
                continue;
            const ZXing::ByteArray &bytes = result.bytes();
            const QByteArray content(reinterpret_cast<const char *>(bytes.data()),
                                     static_cast<qsizetype>(bytes.size()));
            QPolygon corners;
            for (const ZXing::PointI &point : result.position())
                corners << QPoint(point.x, point.y);
            const QRect area = corners.boundingRect();
            painted.push_back(
                area.adjusted(-area.width() / 8, -area.height() / 8, area.width() / 8, area.height() / 8));
            const bool known = std::any_of(found.cbegin(), found.cend(),
                                           [&content](const auto &code) { return code.second == content; });
            if (!known) {
                found.append({result.position().topLeft(), content});
                anyNew = true;
            }
        }
        if (!anyNew)
            break;
        pyramid.whiten(painted);
    }
    QList<Located> codes;
    for (const auto &code : found)
        codes.append({QPointF(double(code.first.x) / width, double(code.first.y) / height), code.second});
    return codes;
}

Scan scanPdf(const QString &path)
{
    Scan scan;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        scan.error = QStringLiteral("файл «%1» не читається як PDF").arg(fileName(path));
        return scan;
    }
    const int pages = std::min(document->numPages(), MostPages);
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            continue;
        // Drawn once, at 200 dpi: a code of the least module size (under half a
        // millimetre) blurs at 150 but reads from 170 on; each further pixel
        // costs the drawing and every reading of it.
        addNew(scan.codes, inReadingOrder(locate(greyOf(page->renderToImage(200, 200)))));
    }
    return scan;
}

} // namespace

QList<QByteArray> codesIn(const QImage &image) { return inReadingOrder(locate(greyOf(image))); }

Scan scanFile(const QString &path)
{
    Scan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        scan.error = QStringLiteral("файл «%1» не відкривається: %2").arg(fileName(path), file.errorString());
        return scan;
    }
    const QByteArray start = file.peek(5);
    if (start == "%PDF-") {
        file.close();
        return scanPdf(path);
    }
    if (file.peek(8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
        if (std::optional<GreyPicture> grey = readPngGrey(file.readAll())) {
            scan.codes = inReadingOrder(locate(std::move(*grey)));
            return scan;
        }
        file.seek(0);
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        scan.error = QStringLiteral("файл «%1» не є зображенням PNG чи JPEG або PDF").arg(fileName(path));
        return scan;
    }
    scan.codes = codesIn(image);
    return scan;
}

} // namespace qrscan
