#pragma once

#include "PrintedOrder.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace printform {

// How many copies of an order one page holds: one at the top of the page, or
// two, one above the other, with a line to cut along between them.
enum class Copies { One, Two };

// Prints the orders on a PDF writer or a printer alike: A4 portrait, 10 mm
// margins where the device allows them, one order a page in the order given.
// Throws std::runtime_error, with a message for the user, when there is no
// order or the device cannot be painted on.
void printOrders(QPagedPaintDevice &device, const QList<PrintedOrder> &orders, Copies copies);

// Writes the orders as a PDF file (see printOrders), `title` its document
// title. The file is written under a temporary name beside it and renamed
// when complete, so that it is either the whole new document or left as it
// was; a target that exists and is not a regular file (a named pipe, a
// device, a folder) is refused before anything is written. Throws
// std::runtime_error with a message for the user naming the file.
void writePdf(const QString &fileName, const QList<PrintedOrder> &orders, Copies copies, const QString &title);

} // namespace printform
