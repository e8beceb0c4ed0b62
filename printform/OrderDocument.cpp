/*
 * Puts payment orders on the pages of a paged device, one order to a page, in one or two copies.
 * printOrders sets up the page, measures the area the device leaves and has an OrderLayout draw
 * each form there; writePdf runs it on a PDF writer over an output file. The painting and
 * formPlaces share one placing rule, so reported positions follow the painted ones.
 */
#include "OrderDocument.h"

#include "OrderPage.h"

#include <outputfile/OutputFile.h>

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace printform {

namespace {

constexpr double MarginMm = 10.0;

QString tr(const char *text) { return QCoreApplication::translate("printform", text); }

[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

void layOutA4(QPagedPaintDevice &device)
{
    // A printer that cannot print so close to the edge keeps its own margins;
    // the form is then placed inside them.
    const QPageLayout page = pdfPageLayout();
    device.setPageSize(page.pageSize());
    device.setPageOrientation(page.orientation());
    device.setPageMargins(page.margins(), page.units());
}

// The forms' places inside a printable area of `printable` millimetres, from
// its top-left corner: centred across its width; the first at its top, the
// second at its bottom.
QList<QPointF> placesInPrintable(const QSizeF &printable, Copies copies)
{
    // An area narrower than the form gives 0: the form starts at the left edge and runs over on
    // the right.
    const double left = qMax(0.0, (printable.width() - FormWidthMm) / 2);
    QList<QPointF> places{QPointF(left, 0)};
    // On an area too low for two forms the second starts right under the first, so they never
    // overlap.
    if (copies == Copies::Two)
        places.append(QPointF(left, qMax(FormHeightMm, printable.height() - FormHeightMm)));
    return places;
}

} // namespace

QPageLayout pdfPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

QList<QPointF> formPlaces(const QPageLayout &page, int resolution, Copies copies)
{
    const QRectF printable = QRectF(page.paintRectPixels(resolution));
    const double dots = resolution / 25.4;
    QList<QPointF> places = placesInPrintable(printable.size() / dots, copies);
    for (QPointF &place : places)
        place += printable.topLeft() / dots;
    return places;
}

CutFields printOrders(QPagedPaintDevice &device, const QList<PrintedOrder> &orders, Copies copies)
{
    if (orders.isEmpty())
        fail(tr("Немає жодної платіжної інструкції для друку."));
    // Must come before the painter begins, or the first page would not get this layout.
    layOutA4(device);
    QPainter painter;
    if (!painter.begin(&device))
        fail(tr("Не вдалося почати друк."));

    // Dots per millimetre, for each axis: at 1200 dpi, 1200 / 25.4 is about 47.2.
    const double dotsX = device.logicalDpiX() / 25.4;
    const double dotsY = device.logicalDpiY() / 25.4;
    const QList<QPointF> places = placesInPrintable(QSizeF(device.width() / dotsX, device.height() / dotsY), copies);

    CutFields cut;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        // Beginning to paint already opened the first page, so only later orders ask for one.
        if (i > 0 && !device.newPage())
            fail(tr("Не вдалося почати нову сторінку."));
        const OrderLayout layout(orders.at(i));
        // Added even when empty, so that entry i belongs to order i.
        cut.append(layout.cutFields());
        for (qsizetype copy = 0; copy < places.size(); ++copy) {
            const QPointF place = places.at(copy);
            if (copy > 0) {
                // A line to cut along, halfway between the copies.
                QPen line(Qt::black);
                line.setWidthF(0.15 * dotsX);
                line.setStyle(Qt::DashLine);
                painter.setPen(line);
                // The middle between the upper form's bottom and the lower form's top; where the
                // two touch, it is their common edge.
                const double cutY = (places.at(copy - 1).y() + FormHeightMm + place.y()) / 2 * dotsY;
                painter.drawLine(QPointF(place.x() * dotsX, cutY), QPointF((place.x() + FormWidthMm) * dotsX, cutY));
            }
            layout.paint(painter, QPointF(place.x() * dotsX, place.y() * dotsY));
        }
    }
    if (!painter.end())
        fail(tr("Не вдалося завершити друк."));
    return cut;
}

CutFields writePdf(const QString &fileName, const QList<PrintedOrder> &orders, Copies copies, const QString &title)
{
    outputfile::OutputFile file(fileName, tr("Не вдалося записати PDF «%1»: %2"));
    CutFields cut;
    {
        // The block destroys the writer before the commit. An exception from printOrders skips the
        // commit.
        QPdfWriter writer(&file.device());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Платіжка"));
        writer.setResolution(PdfResolution);
        cut = printOrders(writer, orders, copies);
    }
    file.commit();
    return cut;
}

} // namespace printform
