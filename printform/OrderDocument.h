#pragma once

#include "OrderPage.h"
#include "PrintedOrder.h"

#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QString>

class QPagedPaintDevice;

namespace printform {

// How many copies of an order one page holds: one at the top of the page, or
// two, one above the other, with a line to cut along between them.
enum class Copies { One, Two };

// For each order given, in that order, the fields whose texts the form cut
// (OrderLayout::cutFields): an empty list for an order printed whole.
using CutFields = QList<QList<Field>>;

// Prints the orders on a PDF writer or a printer alike: A4 portrait, 10 mm
// margins where the device allows them, one order a page in the order given.
// Throws std::runtime_error, with a message for the user, when there is no
// order or the device cannot be painted on.
CutFields printOrders(QPagedPaintDevice &device, const QList<PrintedOrder> &orders, Copies copies);

// Writes the orders as a PDF file (see printOrders), `title` its document
// title, on pages of pdfPageLayout(). The file is written under a temporary
// name beside it and renamed when complete, so that it is either the whole new
// document or left as it was; a target that exists and is not a regular file
// (a named pipe, a device, a folder) is refused before anything is written.
// Throws std::runtime_error with a message for the user naming the file.
CutFields writePdf(const QString &fileName, const QList<PrintedOrder> &orders, Copies copies, const QString &title);

// The page writePdf writes: A4 portrait with 10-millimetre margins, at
// PdfResolution dots per inch.
QPageLayout pdfPageLayout();
inline constexpr int PdfResolution = 1200;

// Where the forms' top-left corners stand on a page of `page` printed at
// `resolution` dots per inch, in millimetres from the page's top-left corner:
// one for Copies::One, two for Copies::Two (the upper one first). The
// printable area is where the device puts it: Qt rounds the margins to whole
// points, then to whole dots.
QList<QPointF> formPlaces(const QPageLayout &page, int resolution, Copies copies);

} // namespace printform
