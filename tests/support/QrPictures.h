#pragma once

// QR codes drawn for the tests and benchmarks with libqrencode, and the pages
// they are printed on: a picture, an A4 page scanned at some resolution, a PDF.
// Link PkgConfig::QRENCODE (and Qt6::Gui).

#include <qrencode.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>

#include <cstddef>
#include <memory>
#include <stdexcept>

namespace qrpictures {

enum class Level { M = QR_ECLEVEL_M, Q = QR_ECLEVEL_Q };

// The code as a picture: `module` pixels a module, a quiet zone of four
// modules; version 0 lets libqrencode choose the smallest that holds it.
inline QImage code(const QByteArray &content, Level level = Level::M, int version = 0, int module = 4)
{
    const std::unique_ptr<QRcode, void (*)(QRcode *)> qr(
        QRcode_encodeData(static_cast<int>(content.size()),
                          reinterpret_cast<const unsigned char *>(content.constData()), version,
                          static_cast<QRecLevel>(level)),
        QRcode_free);
    if (!qr)
        throw std::runtime_error("libqrencode could not draw the code");
    const int quiet = 4;
    const int side = (qr->width + 2 * quiet) * module;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[static_cast<std::size_t>(y * qr->width + x)] & 1)
                painter.fillRect((x + quiet) * module, (y + quiet) * module, module, module, Qt::black);
    return image;
}

// The QR version libqrencode chose (or was given) for the content.
inline int versionOf(const QByteArray &content, Level level = Level::M, int version = 0)
{
    const std::unique_ptr<QRcode, void (*)(QRcode *)> qr(
        QRcode_encodeData(static_cast<int>(content.size()),
                          reinterpret_cast<const unsigned char *>(content.constData()), version,
                          static_cast<QRecLevel>(level)),
        QRcode_free);
    return qr ? qr->version : 0;
}

// An A4 page at `dpi` with some text and the codes, each `sideMm` wide, in a
// column at the right, as an invoice prints them (40 mm: modules of about
// half a millimetre, the least the National Bank recommends).
inline QImage a4Page(const QList<QImage> &codes, int dpi, double sideMm = 40)
{
    const int width = qRound(210.0 / 25.4 * dpi);
    const int height = qRound(297.0 / 25.4 * dpi);
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(dpi / 8);
    painter.setFont(font);
    for (int line = 0; line < 12; ++line)
        painter.drawText(dpi / 2, dpi + line * dpi / 5,
                         QStringLiteral("Рахунок-фактура № 17 від 01.11.2025, рядок %1").arg(line + 1));
    const int side = qRound(sideMm / 25.4 * dpi);
    for (int i = 0; i < codes.size(); ++i)
        painter.drawImage(QRect(width - side - dpi / 2, dpi + i * (side + dpi / 3), side, side), codes.at(i));
    return page;
}

// A one-page A4 PDF with the codes drawn as pictures at `dpi` (the resolution the PDF's images carry).
inline QByteArray a4Pdf(const QList<QImage> &codes, int dpi = 150)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(dpi);
        QPainter painter(&writer);
        const QImage page = a4Page(codes, dpi);
        painter.drawImage(QRect(0, 0, writer.width(), writer.height()), page);
    }
    return pdf;
}

} // namespace qrpictures
