/*
 * Holds one verdict and shows it as a coloured disc with a sign on it, a tooltip and an accessible
 * name. setVerdict() stores the verdict, renews both texts and asks for a repaint; paintEvent()
 * draws from the stored verdict alone.
 */
#include "CheckMark.h"

#include <QPainter>
#include <QPainterPath>

namespace hints {

namespace {

QColor colourOf(checks::Kind kind)
{
    switch (kind) {
    case checks::Kind::Valid: return QColor(0x2e, 0x8b, 0x3a);
    case checks::Kind::Warning: return QColor(0xe0, 0x8a, 0x00);
    case checks::Kind::Invalid: return QColor(0xd0, 0x20, 0x20);
    case checks::Kind::NotChecked: break;
    }
    // Reached by NotChecked, and by a value outside the enumeration, so the disc has a colour in
    // either case.
    return QColor(0xa0, 0xa0, 0xa0);
}

} // namespace

CheckMark::CheckMark(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(Size, Size);
    setFocusPolicy(Qt::NoFocus);
    // Set before the tooltip, so that the mark is complete before the first setVerdict().
    m_verdict = {checks::Kind::NotChecked, tr("порожньо")};
    setToolTip(toolTipFor(m_verdict));
    setAccessibleName(toolTip());
}

void CheckMark::setVerdict(const checks::Verdict &verdict)
{
    // An equal verdict costs neither a repaint nor a tooltip change.
    if (verdict == m_verdict)
        return;
    m_verdict = verdict;
    setToolTip(toolTipFor(verdict));
    setAccessibleName(toolTip());
    update();
}

QString CheckMark::toolTipFor(const checks::Verdict &verdict)
{
    QString kind = checks::kindName(verdict.kind);
    // An empty name has no first letter to raise.
    if (!kind.isEmpty())
        kind[0] = kind.at(0).toUpper();
    return kind + QStringLiteral(": ") + verdict.reason;
}

void CheckMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the smoothed edge inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colourOf(m_verdict.kind));
    p.drawEllipse(circle);

    QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal s = Size;
    switch (m_verdict.kind) {
    case checks::Kind::Valid: {
        QPainterPath tick;
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.43, s * 0.68);
        tick.lineTo(s * 0.73, s * 0.34);
        p.drawPath(tick);
        break;
    }
    case checks::Kind::Warning:
        p.drawLine(QPointF(s * 0.5, s * 0.25), QPointF(s * 0.5, s * 0.56));
        // With a round cap two pixels wide, the single point comes out as a dot.
        p.drawPoint(QPointF(s * 0.5, s * 0.75));
        break;
    case checks::Kind::Invalid:
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
        break;
    case checks::Kind::NotChecked: p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5)); break;
    }
}

} // namespace hints
