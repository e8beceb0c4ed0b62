#include "Scanner.h"

#include <ZXing/ReadBarcode.h>
#include <poppler-qt6.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <memory>

namespace qrscan {

namespace {

ZXing::DecodeHints hints()
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(true);
    return hints;
}

void addNew(QList<QByteArray> &codes, const QList<QByteArray> &found)
{
    for (const QByteArray &code : found)
        if (!codes.contains(code))
            codes << code;
}

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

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
        QList<QByteArray> found = codesIn(page->renderToImage(150, 150));
        if (found.isEmpty())
            found = codesIn(page->renderToImage(300, 300));
        addNew(scan.codes, found);
    }
    return scan;
}

} // namespace

QList<QByteArray> codesIn(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::Results results = ZXing::ReadBarcodes(view, hints());
    // Top to bottom, then left to right, as a person reads a page.
    std::stable_sort(results.begin(), results.end(), [](const ZXing::Result &a, const ZXing::Result &b) {
        const ZXing::PointI pa = a.position().topLeft();
        const ZXing::PointI pb = b.position().topLeft();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    QList<QByteArray> codes;
    for (const ZXing::Result &result : results) {
        if (!result.isValid())
            continue;
        const ZXing::ByteArray &bytes = result.bytes();
        addNew(codes, {QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()))});
    }
    return codes;
}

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
