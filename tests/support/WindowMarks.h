#pragma once

// Shared by the tests of the marks in the windows: whether a box shows a whole
// text, the mark beside a box, and the controls of a window that overlap.

#include <hints/CheckMark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace windowmarks {

inline QLineEdit *textOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit;
    auto *combo = qobject_cast<QComboBox *>(box);
    return combo ? combo->lineEdit() : nullptr;
}

// Whether the box, shown, holds the text from its first character to its last
// without scrolling it: the cursor moves from the text's start to its end by
// exactly the text's width, and stays inside the box.
inline bool showsWholly(QWidget *box, const QString &text)
{
    QLineEdit *edit = textOf(box);
    edit->setText(text);
    const auto cursorX = [edit](int position) {
        edit->setCursorPosition(position);
        edit->repaint(); // the line edit settles its scrolling when it paints
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int start = cursorX(0);
    const int end = cursorX(int(text.size()));
    return end - start == edit->fontMetrics().horizontalAdvance(text) && end < edit->width();
}

inline hints::CheckMark *markOf(QWidget *window, const QString &boxName)
{
    return window->findChild<hints::CheckMark *>(boxName + QStringLiteral("Mark"));
}

// The pairs of the window's own controls (its direct children that are shown)
// whose places overlap, as "A/B"; with names, only the pairs that hold one of
// those controls.
inline QStringList overlaps(QWidget *window, const QStringList &only = {})
{
    QList<QWidget *> controls;
    for (QObject *child : window->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && w->isVisibleTo(window))
            controls << w;
    }
    QStringList found;
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            const bool wanted = only.isEmpty() || only.contains(controls.at(i)->objectName())
                                || only.contains(controls.at(j)->objectName());
            if (wanted && controls.at(i)->geometry().intersects(controls.at(j)->geometry()))
                found << controls.at(i)->objectName() + u'/' + controls.at(j)->objectName();
        }
    }
    return found;
}

} // namespace windowmarks
