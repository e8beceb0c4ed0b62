/*
 * Places labels and buttons at fixed coordinates under one parent, which owns them, and offers
 * helpers for text colour and tab order. The label variants only work out a position and leave
 * creation to label().
 */
#include "FormControls.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace toolkit {

namespace {

// How far below its box's top a label beside the box stands, so that their texts line up.
constexpr int BesideDrop = 3;

} // namespace

Placement::Placement(QWidget *parent)
    : m_parent(parent)
{}

// Affects only labels made afterwards; buttons keep their own font. Returning the object allows
// chaining.
Placement &Placement::withLabelFont(const QFont &font)
{
    m_labelFont = font;
    return *this;
}

QLabel *Placement::label(const QString &name, const QString &text, int left, int top, int width, int height) const
{
    auto *label = new QLabel(text, m_parent);
    label->setObjectName(name);
    // The font must be set before the size is measured, or text-sized labels would get the wrong
    // extent.
    if (m_labelFont)
        label->setFont(*m_labelFont);
    const QSize needed = label->sizeHint();
    label->setGeometry(left, top, width == TextSize ? needed.width() : width,
                       height == TextSize ? needed.height() : height);
    return label;
}

QLabel *Placement::labelBeside(const QString &name, const QString &text, int left, int boxTop) const
{
    // With a box top of 100 the label stands at 103.
    return label(name, text, left, boxTop + BesideDrop, TextSize, TextSize);
}

QLabel *Placement::labelAbove(const QString &name, const QString &text, int boxLeft, int boxTop) const
{
    return label(name, text, boxLeft, boxTop - LabelHeight, TextSize, TextSize);
}

QPushButton *Placement::button(const QString &name, const QString &caption, int left, int top, int width,
                               const QIcon &picture) const
{
    auto *button = new QPushButton(picture, caption, m_parent);
    button->setObjectName(name);
    button->setGeometry(left, top, width, ButtonHeight);
    return button;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    // Starts from the widget's current palette so that its other colours survive.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void chainTabOrder(const QList<QWidget *> &order)
{
    // Links neighbours: for A, B, C it sets A to B, then B to C. One widget makes no link but
    // still receives the focus.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
}

} // namespace toolkit
