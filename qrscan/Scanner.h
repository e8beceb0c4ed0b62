#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Every QR code found in a picture or a PDF file, as the bytes it holds (no
// character set applied: what they mean is the reader's to say). Codes come
// in the order they stand, page by page, top to bottom; a code met twice (the
// same content) is given once.
namespace qrscan {

// The codes in one picture (turned ones and small ones included).
QList<QByteArray> codesIn(const QImage &image);

// A file read whole: the codes found, or why it could not be read (in
// Ukrainian, naming the file).
struct Scan {
    QList<QByteArray> codes;
    QString error;
};

// A PNG or JPEG picture, or a PDF file (told by its first bytes, not its
// name). A PDF's pages are drawn at 150 dpi and at 300 dpi, each read.
Scan scanFile(const QString &path);

// The most pages of a PDF that are looked at.
inline constexpr int MostPages = 50;

} // namespace qrscan
