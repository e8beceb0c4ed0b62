/*
 * Draws up to two one-pixel bevels, outer first, inside the edge of a filled panel.
 */
#include "TPanel.h"

#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TPanel::setBevels(Bevel outer, Bevel inner)
{
    m_outer = outer;
    m_inner = inner;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = rect();
    for (Bevel bevel : {m_outer, m_inner}) {
        if (bevel == Bevel::None)
            continue;
        qDrawShadePanel(&painter, r, palette(), bevel == Bevel::Lowered, 1);
        // Only a drawn bevel shrinks the rectangle, so without an outer one the inner bevel lies
        // at the edge.
        r.adjust(1, 1, -1, -1);
    }
}
