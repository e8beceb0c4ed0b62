/*
 * Draws the five pictures as vector shapes and hands them out as QIcon values. Each public
 * function passes its drawing function to render, which runs it once per size, so the drawing code
 * always works in the same 16 x 16 coordinates. Later shapes cover earlier ones, and pen and brush
 * carry over from step to step, so the order of calls inside a drawing matters. Nothing is cached:
 * each call renders anew, and since pixmaps are involved, a QGuiApplication must already exist.
 */
#include "DirectoryPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace directories::pictures {

namespace {

using Drawing = std::function<void(QPainter &)>;

// Every picture is drawn on a 16 x 16 grid and rendered at two sizes, so that
// it stays sharp on screens that scale.
QIcon render(const Drawing &draw)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap holds undefined pixels, so it is cleared before anything is drawn on it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Size 16 gives a factor of 1 and size 32 a factor of 2: a point at 14.5 lands on pixel 29
        // of the larger pixmap.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void drawFloppy(QPainter &p)
{
    const QColor body(0x1f, 0x3f, 0x8f);
    // A 0.8 pen centred on 1.5 covers 1.1 to 1.9, so at size 16 a straight edge stays within one
    // pixel.
    p.setPen(QPen(body.darker(140), 0.8));
    QPainterPath outline;
    outline.moveTo(1.5, 1.5);
    outline.lineTo(12.5, 1.5);
    outline.lineTo(14.5, 3.5);
    outline.lineTo(14.5, 14.5);
    outline.lineTo(1.5, 14.5);
    outline.closeSubpath();
    p.setBrush(body);
    p.drawPath(outline);
    // The label the user writes on.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 8.5, 9, 5.5));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.7));
    p.drawLine(QPointF(4.5, 10.3), QPointF(11.5, 10.3));
    p.drawLine(QPointF(4.5, 12.2), QPointF(11.5, 12.2));
    // The metal shutter.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xc8, 0xd0));
    p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
    // The body colour painted over the shutter looks like a hole in it.
    p.setBrush(body);
    p.drawRect(QRectF(9, 2.3, 1.6, 3));
}

void drawBlankPage(QPainter &p)
{
    // An empty sheet with its corner folded: the boxes start afresh.
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.9));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(10.5, 1.5);
    corner.lineTo(10.5, 4.5);
    corner.lineTo(13.5, 4.5);
    // The path is left open: the brush fills the triangle, while the pen strokes just the two
    // folded edges.
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawPath(corner);
    // A green sweep across it.
    p.setPen(QPen(QColor(0x20, 0x90, 0x30), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
    // runs from 30 to 290 degrees.
    p.drawArc(QRectF(5, 6, 7, 7), 30 * 16, 260 * 16);
    p.drawLine(QPointF(11.6, 7.2), QPointF(11.9, 9.6));
    p.drawLine(QPointF(11.9, 9.6), QPointF(9.7, 9.2));
}

void drawCross(QPainter &p)
{
    p.setPen(QPen(QColor(0xc0, 0x10, 0x10), 3.0, Qt::SolidLine, Qt::RoundCap));
    // Round caps add half the pen's width, 1.5, past each end.
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void drawOpenFolder(QPainter &p)
{
    p.setPen(QPen(QColor(0x80, 0x60, 0x10), 0.8));
    p.setBrush(QColor(0xe0, 0xb0, 0x40));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(6.5, 4.5);
    back.lineTo(12.5, 4.5);
    back.lineTo(12.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf8, 0xd8, 0x70));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4.0, 7.5);
    front.lineTo(15.0, 7.5);
    front.lineTo(12.5, 13.5);
    front.closeSubpath();
    // Drawn last, the front flap hides the lower part of the back.
    p.drawPath(front);
}

void drawCardIndex(QPainter &p)
{
    // Two index cards, the front one with a tab and written lines.
    p.setPen(QPen(QColor(0x60, 0x50, 0x20), 0.8));
    p.setBrush(QColor(0xf0, 0xd8, 0x90));
    p.drawRect(QRectF(3.5, 1.5, 11, 9));
    p.setBrush(QColor(0xff, 0xf4, 0xd0));
    p.drawRect(QRectF(1.5, 5.5, 12, 9));
    p.setBrush(QColor(0x30, 0x60, 0xc0));
    p.setPen(Qt::NoPen);
    // The tab's lower edge, 3.5 + 2 = 5.5, meets the front card's top.
    p.drawRect(QRectF(2.5, 3.5, 4, 2));
    p.setPen(QPen(QColor(0x30, 0x60, 0xc0), 0.9));
    for (const double y : {8.5, 10.5, 12.5})
        p.drawLine(QPointF(3.5, y), QPointF(11.5, y));
}

} // namespace

QIcon save() { return render(drawFloppy); }

QIcon clear() { return render(drawBlankPage); }

QIcon remove() { return render(drawCross); }

QIcon open() { return render(drawOpenFolder); }

QIcon window() { return render(drawCardIndex); }

} // namespace directories::pictures
