#pragma once

#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QColor;
class QLabel;
class QPushButton;

namespace toolkit {

// The standard heights of a form's controls.
inline constexpr int EditHeight = 21; // edit and combo boxes
inline constexpr int LabelHeight = 16;
inline constexpr int ButtonHeight = 25;
// A label's width or height that is what its text needs.
inline constexpr int TextSize = -1;

// Places a form's controls. The forms have no layouts: each control sits at a
// fixed place, at the height of its kind unless told otherwise, and is named
// (objectName) after the form's member that holds it, so that the form's code
// and the tests find it by name. Every control is the parent's child.
class Placement {
public:
    explicit Placement(QWidget *parent);

    // Labels take this font, and are measured in it (by default they keep
    // the parent's).
    Placement &withLabelFont(const QFont &font);

    // A label at (left, top); TextSize takes the width or height from the text.
    QLabel *label(const QString &name, const QString &text, int left, int top, int width = TextSize,
                  int height = LabelHeight) const;
    // A label, as large as its text, to the left of its box: a little below the box's top.
    QLabel *labelBeside(const QString &name, const QString &text, int left, int boxTop) const;
    // A label, as large as its text, above its box, at the box's left edge.
    QLabel *labelAbove(const QString &name, const QString &text, int boxLeft, int boxTop) const;

    // An edit box, combo box or memo (Box is made with the parent as its only argument).
    template<typename Box>
    Box *box(const QString &name, int left, int top, int width, int height = EditHeight) const
    {
        auto *made = new Box(m_parent);
        made->setObjectName(name);
        made->setGeometry(left, top, width, height);
        return made;
    }

    QPushButton *button(const QString &name, const QString &caption, int left, int top, int width,
                        const QIcon &picture = QIcon()) const;

private:
    QWidget *m_parent;
    std::optional<QFont> m_labelFont;
};

// The colour of the widget's texts: its captions, button captions and typed text.
void setTextColour(QWidget *widget, const QColor &colour);

// Chains the tab order through the widgets in the given order; the first one
// has the focus when the window opens.
void chainTabOrder(const QList<QWidget *> &order);

} // namespace toolkit
