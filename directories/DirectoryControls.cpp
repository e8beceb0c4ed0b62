/*
 * Builds child widgets at fixed positions, then colours them and chains their tab order. The
 * parent passed to a place function owns the new widget and deletes it, so callers must not delete
 * the returned pointer while the parent lives.
 */
#include "DirectoryControls.h"

#include <dblink/Fields.h>
#include <toolkit/Fonts.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace directories {

QFont windowFont() { return toolkit::windowFont(11); }
QFont labelFont() { return toolkit::windowFont(13); }

QLabel *placeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Set before the geometry: sizeHint() measures the text in the label's current font.
    label->setFont(labelFont());
    label->setGeometry(left, top, label->sizeHint().width(), LabelHeight);
    return label;
}

toolkit::TEdit *placeFieldEdit(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *edit = new toolkit::TEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, EditHeight);
    edit->setRefusedCharacters(QString(dblink::FieldSeparator));
    return edit;
}

toolkit::TComboBox *placeFieldComboBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *box = new toolkit::TComboBox(parent);
    box->setObjectName(name);
    box->setGeometry(left, top, width, EditHeight);
    box->setRefusedCharacters(QString(dblink::FieldSeparator));
    return box;
}

QPushButton *placeButton(QWidget *parent, const QString &name, const QString &caption, const QIcon &picture,
                         int left, int top, int width)
{
    auto *button = new QPushButton(picture, caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, top, width, ButtonHeight);
    return button;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Labels, buttons and edit boxes draw text with different palette roles, so all three are set;
    // without a colour group, each applies to the disabled state too.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void chainTabOrder(const QList<QWidget *> &order)
{
    // For a, b, c this links (a, b), then (b, c). A single widget gets no link but still takes the
    // focus; an empty list changes nothing.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
}

} // namespace directories
