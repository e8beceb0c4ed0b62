#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QFont;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

namespace toolkit {
class TComboBox;
class TEdit;
} // namespace toolkit

// Building blocks shared by the reference windows. Every control is placed at
// a fixed spot (the windows have no layouts), at the height of its kind, and is
// named after its member so that it can be found by name.
namespace directories {

inline constexpr int EditHeight = 21; // edit and combo boxes
inline constexpr int LabelHeight = 16;
inline constexpr int ButtonHeight = 25;

// The window's own font (11 px) and the captions' font (13 px).
QFont windowFont();
QFont labelFont();

QLabel *placeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top);

// Boxes whose text becomes a field of a record: they refuse the field
// separator, typed or pasted, so that a record always keeps its number of fields.
toolkit::TEdit *placeFieldEdit(QWidget *parent, const QString &name, int left, int top, int width);
toolkit::TComboBox *placeFieldComboBox(QWidget *parent, const QString &name, int left, int top, int width);

// A button with a picture.
QPushButton *placeButton(QWidget *parent, const QString &name, const QString &caption, const QIcon &picture,
                         int left, int top, int width);

void setTextColour(QWidget *widget, const QColor &colour);

// Chains the tab order through the widgets in the given order; the first one
// has the focus when the window opens.
void chainTabOrder(const QList<QWidget *> &order);

} // namespace directories
