#pragma once

#include <QComboBox>
#include <QStringList>

class QKeyEvent;

namespace toolkit {

// An editable combo box with the event rules the forms are written against.
// The forms listen to click() and change() and to nothing else of it (plus
// keyDown() and entered() where a form handles keys or focus):
//  - choosing an item of the list (mouse, arrow keys) sets the text to the
//    item, then raises click(), then change();
//  - typing completes: when the text before the selection (the whole text when
//    nothing is selected) plus the typed character is the beginning of an item
//    (letter case ignored, first such item in list order) the box shows that
//    whole item with the completed part selected and, when that item is not the
//    one already selected, selects it and raises click() then change(); the
//    keystroke raises nothing else. When no item begins so, the character edits
//    the text and change() is raised;
//  - Backspace, Delete, cut and paste edit the text and raise change();
//  - setting the text, the list or the selected item from code raises nothing.
// The list is never sorted. Qt's own completer is off; Enter adds nothing.
// Leaving the box (focus to another field or window) raises nothing and
// changes neither the text nor the selected item, whatever item the text equals.
//
// An item is selected only while the text is that item: any other change of
// the text, by the user or by setText(), leaves no item selected (a later
// completion to that item then chooses it again).
// Keys on the closed box: Up/Down choose the previous/next item and do nothing
// at either end of the list; with no item selected both choose the first item
// that begins with the text (the first item when none does). Alt+Up/Alt+Down
// and F4 open the list. Page Up/Page Down do nothing of their own (an edit
// field has no use for them). Enter and Escape are left to the window.
// The mouse wheel never changes the item of a closed box: a box scrolled over
// by accident would silently change a code. Over the open list it scrolls.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);
    ~TComboBox() override;

    // The text in the edit field (whether or not it is an item of the list).
    QString text() const;
    // Silent: raises no event. The selected item stays selected only when the
    // text is that item. Unless the box has the focus (the user may be typing
    // in it), the text is shown from its beginning.
    void setText(const QString &text);

    // Silent list operations; none of them changes the text. clearList()
    // empties the list; removing the selected item leaves none selected.
    void addItemSilently(const QString &item);
    // Appends the items in one insertion: what adding them one by one gives.
    void addItemsSilently(const QStringList &items);
    // Appends the items a walk gives, in one insertion when the walk ends:
    // `walk` is called with a function that takes one item. When the walk
    // fails part-way, the items it gave before are appended all the same, as
    // one by one, and the failure goes on to the caller.
    template<typename Walk>
    void addItemsFrom(Walk &&walk);
    void clearList();
    void removeItemSilently(int index);
    // The selected item's index, -1 when none.
    int itemIndex() const;
    // Silent. Sets the text to the item, shown as setText() shows it; -1 (or an
    // index out of the list) selects none and empties the text.
    void setItemIndexSilently(int index);
    // The index of the first item equal to the text, letter case ignored; -1 when none.
    int findExact(const QString &text) const;
    QStringList items() const;

    // Characters the box never takes, typed or pasted (the rest of a paste goes in).
    void setRefusedCharacters(const QString &characters);
    // Whether the box also refuses control characters (NUL, TAB, line breaks,
    // ...) and halves of surrogate pairs without their other half, as a box
    // whose text becomes a stored field must.
    void setRefusesControlCharacters(bool refuses);

    // Opens the list with the selected item highlighted, or else the first
    // item that begins with the text.
    void showPopup() override;

signals:
    void click();
    void change();
    // A key pressed while the box or its open list has the focus, before the
    // box's or the list's own handling of it (which follows: the key is not
    // consumed). A handler may refill the list while it is open.
    void keyDown(QKeyEvent *event);
    // The box received the focus.
    void entered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void detachItemLookUp();
    void showFromBeginning();
    void chooseItem(int index);
    void moveSelection(int step);
    bool completeTyped(const QString &typed);
    void userEdited();
    int firstBeginningWith(const QString &text) const;

    class Private;
    Private *d;
};

template<typename Walk>
void TComboBox::addItemsFrom(Walk &&walk)
{
    QStringList items;
    const auto add = [&items](const QString &item) { items.append(item); };
    try {
        walk(add);
    } catch (...) {
        addItemsSilently(items);
        throw;
    }
    addItemsSilently(items);
}

} // namespace toolkit
