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
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

} // namespace

void printOrders(QPagedPaintDevice &device, const QList<PrintedOrder> &orders, Copies copies)
{
    if (orders.isEmpty())
        fail(tr("Немає жодної платіжної інструкції для друку."));
    layOutA4(device);
    QPainter painter;
    if (!painter.begin(&device))
        fail(tr("Не вдалося почати друк."));

    const double dotsX = device.logicalDpiX() / 25.4;
    const double dotsY = device.logicalDpiY() / 25.4;
    const double formWidth = FormWidthMm * dotsX;
    const double formHeight = FormHeightMm * dotsY;
    // Centred across the printable width; from the top of the printable height.
    const double left = qMax(0.0, (device.width() - formWidth) / 2);
    const double secondTop = qMax(formHeight, device.height() - formHeight);

    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (i > 0 && !device.newPage())
            fail(tr("Не вдалося почати нову сторінку."));
        paintOrder(painter, QPointF(left, 0), orders.at(i));
        if (copies == Copies::Two) {
            QPen cut(Qt::black);
            cut.setWidthF(0.15 * dotsX);
            cut.setStyle(Qt::DashLine);
            painter.setPen(cut);
            const double cutY = (formHeight + secondTop) / 2;
            painter.drawLine(QPointF(left, cutY), QPointF(left + formWidth, cutY));
            paintOrder(painter, QPointF(left, secondTop), orders.at(i));
        }
    }
    if (!painter.end())
        fail(tr("Не вдалося завершити друк."));
}

void writePdf(const QString &fileName, const QList<PrintedOrder> &orders, Copies copies, const QString &title)
{
    outputfile::OutputFile file(fileName, tr("Не вдалося записати PDF «%1»: %2"));
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Платіжка"));
        printOrders(writer, orders, copies);
    }
    file.commit();
}

} // namespace printform
