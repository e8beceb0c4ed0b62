#include "TComboBox.h"

#include "InputGuard.h"
#include "TextListModel.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace toolkit {

class TComboBox::Private {
public:
    // The selected item. Kept apart from QComboBox::currentIndex(): bringing
    // that to -1 would empty the edit field and its undo history.
    int selected = -1;
    // The list's items (the box's model, owned by the box).
    TextListModel *items = nullptr;
    detail::LineEditGuard *guard = nullptr;
    // The focus went to another window or to a popup; coming back is not an entry.
    bool focusLeftWithWindow = false;
    bool hasFocus = false;
};

namespace {

// QComboBox rewrites the edit field when its list changes (it selects the
// first item put into an empty list, and another item when the current one is
// removed). The text is the window's, not the list's: put it back.
class TextKeeper {
public:
    explicit TextKeeper(QLineEdit *edit)
        : m_edit(edit)
        , m_text(edit->text())
        , m_cursor(edit->cursorPosition())
        , m_selectionStart(edit->selectionStart())
        , m_selectionLength(edit->selectedText().size())
    {}
    ~TextKeeper()
    {
        if (m_edit->text() == m_text)
            return;
        m_edit->setText(m_text);
        if (m_selectionStart >= 0 && m_selectionLength > 0) {
            if (m_cursor == m_selectionStart)
                m_edit->setSelection(m_selectionStart + m_selectionLength, -m_selectionLength);
            else
                m_edit->setSelection(m_selectionStart, m_selectionLength);
        } else {
            m_edit->setCursorPosition(m_cursor);
        }
    }
    TextKeeper(const TextKeeper &) = delete;
    TextKeeper &operator=(const TextKeeper &) = delete;

private:
    QLineEdit *m_edit;
    QString m_text;
    int m_cursor;
    int m_selectionStart;
    int m_selectionLength;
};

bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(new Private)
{
    setEditable(true);
    d->items = new TextListModel(this);
    setModel(d->items);
    // Qt's completer commits on focus-out and raises events of its own.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    d->guard = new detail::LineEditGuard(lineEdit());
    detachItemLookUp();

    // The only edits that raise change() are the user's: textEdited is not
    // emitted for setText(), so QComboBox's own rewrites of the field and the
    // completion (which sets the whole item) stay silent here.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this]() { userEdited(); });

    // With the keys, the wheel and Enter handled here, activated() comes only
    // from the list: a click on an item or Enter in the open list.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { chooseItem(index); });
}

// When its edit field finishes editing (the focus leaves it, Enter) QComboBox
// looks the text up and, when it equals an item other than its current one,
// makes that item current and emits activated() as if the user had chosen it
// (QComboBoxPrivate::_q_editingFinished; _q_returnPressed does the same with
// an insert policy). Leaving a field chooses nothing here: only the list, the
// arrow keys and completion do. Both are private slots of the edit field's
// connections, made again by every setLineEdit(), which this box never calls
// after construction.
void TComboBox::detachItemLookUp()
{
    const bool detached = disconnect(lineEdit(), SIGNAL(editingFinished()), this, SLOT(_q_editingFinished()));
    disconnect(lineEdit(), SIGNAL(returnPressed()), this, SLOT(_q_returnPressed()));
    if (!detached)
        qWarning("TComboBox: QComboBox's look-up on finished editing is still connected");
}

TComboBox::~TComboBox() { delete d; }

QString TComboBox::text() const { return lineEdit()->text(); }

void TComboBox::setText(const QString &text)
{
    lineEdit()->setText(text);
    showFromBeginning();
    if (d->selected >= 0 && itemText(d->selected) != text)
        d->selected = -1;
}

// QLineEdit puts the cursor after a text set from code, which scrolls a long
// one to its end.
void TComboBox::showFromBeginning()
{
    if (!hasFocus())
        lineEdit()->setCursorPosition(0);
}

void TComboBox::addItemSilently(const QString &item)
{
    TextKeeper keep(lineEdit());
    addItem(item);
}

void TComboBox::addItemsSilently(const QStringList &items)
{
    if (items.isEmpty())
        return;
    TextKeeper keep(lineEdit());
    d->items->append(items);
}

void TComboBox::clearList()
{
    TextKeeper keep(lineEdit());
    clear();
    d->selected = -1;
}

void TComboBox::removeItemSilently(int index)
{
    if (index < 0 || index >= count())
        return;
    TextKeeper keep(lineEdit());
    removeItem(index);
    if (index == d->selected)
        d->selected = -1;
    else if (index < d->selected)
        --d->selected;
}

int TComboBox::itemIndex() const { return d->selected; }

void TComboBox::setItemIndexSilently(int index)
{
    if (index < 0 || index >= count()) {
        // As the platform's box does: no item selected, an empty edit field.
        d->selected = -1;
        setCurrentIndex(-1);
        lineEdit()->clear();
        return;
    }
    d->selected = index;
    setCurrentIndex(index);
    lineEdit()->setText(itemText(index));
    showFromBeginning();
}

int TComboBox::findExact(const QString &text) const
{
    const QStringList &items = d->items->texts();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList TComboBox::items() const { return d->items->texts(); }

void TComboBox::setRefusedCharacters(const QString &characters) { d->guard->setRefused(characters); }

void TComboBox::setRefusesControlCharacters(bool refuses) { d->guard->setRefusesControls(refuses); }

int TComboBox::firstBeginningWith(const QString &text) const
{
    const QStringList &items = d->items->texts();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TComboBox::showPopup()
{
    // The open list takes the keys while it is up; a window that acts on the
    // box's keys acts on them there too (installed again, it stays one filter).
    view()->installEventFilter(this);
    QComboBox::showPopup();
    int row = d->selected;
    if (row < 0 && !text().isEmpty())
        row = firstBeginningWith(text());
    if (row >= 0 && row < count())
        view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
}

void TComboBox::chooseItem(int index)
{
    if (index < 0 || index >= count())
        return;
    d->selected = index;
    setCurrentIndex(index);
    lineEdit()->setText(itemText(index));
    lineEdit()->selectAll();
    emit click();
    emit change();
}

void TComboBox::moveSelection(int step)
{
    if (count() == 0)
        return;
    if (d->selected < 0) {
        const int match = text().isEmpty() ? -1 : firstBeginningWith(text());
        chooseItem(match >= 0 ? match : 0);
        return;
    }
    const int target = d->selected + step;
    if (target < 0 || target >= count())
        return;
    chooseItem(target);
}

bool TComboBox::completeTyped(const QString &typed)
{
    QLineEdit *edit = lineEdit();
    const QString before = edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
    const QString wanted = before + typed;
    const int match = firstBeginningWith(wanted);
    if (match < 0)
        return false;
    const QString item = itemText(match);
    const bool another = match != d->selected;
    if (another) {
        d->selected = match;
        setCurrentIndex(match);
    }
    edit->setText(item);
    // The part the user did not type is selected, so the next character
    // replaces it and completes again.
    edit->setSelection(wanted.size(), item.size() - wanted.size());
    if (another) {
        emit click();
        emit change();
    }
    return true;
}

void TComboBox::userEdited()
{
    if (d->selected >= 0 && (d->selected >= count() || itemText(d->selected) != text()))
        d->selected = -1;
    emit change();
}

bool TComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress)
        emit keyDown(static_cast<QKeyEvent *>(event));
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event);

    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier)
            showPopup();
        else
            moveSelection(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // QComboBox would change the item without a word; the edit field has no use for them.
        event->accept();
        return;
    case Qt::Key_F4:
        if (event->modifiers() == Qt::NoModifier) {
            showPopup();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // QComboBox would look the text up and activate an item of its own
        // accord; the box has nothing to do with Enter, the window may.
        event->ignore();
        return;
    default: break;
    }

    if (event->matches(QKeySequence::Paste) && d->guard->handleKey(event))
        return;

    const QString typed = detail::typedText(event);
    if (!typed.isEmpty()) {
        const QString kept = detail::withoutRefused(typed, d->guard->refused());
        if (kept.isEmpty()) {
            event->accept();
            return;
        }
        if (completeTyped(kept)) {
            event->accept();
            return;
        }
        if (kept != typed) {
            lineEdit()->insert(kept);
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    const bool returning = isWindowSwitch(event->reason()) && d->focusLeftWithWindow;
    d->focusLeftWithWindow = false;
    d->hasFocus = true;
    if (!returning)
        emit entered();
}

void TComboBox::focusOutEvent(QFocusEvent *event)
{
    // Opening the list takes the focus away twice (to the popup, then from
    // the box to its list): the first reason is the one that tells.
    if (d->hasFocus)
        d->focusLeftWithWindow = isWindowSwitch(event->reason());
    d->hasFocus = false;
    QComboBox::focusOutEvent(event);
}

void TComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel over a closed box goes to the window, as over any other field.
    event->ignore();
}

void TComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (d->guard->refused().isEmpty()) {
        QComboBox::contextMenuEvent(event);
        return;
    }
    d->guard->showContextMenu(event);
}

void TComboBox::inputMethodEvent(QInputMethodEvent *event)
{
    // Some input methods hand over typed characters as committed text rather
    // than as key presses: that is typing too, and completes the same way.
    const QString committed = detail::withoutRefused(event->commitString(), d->guard->refused());
    if (!committed.isEmpty() && event->preeditString().isEmpty() && event->replacementLength() == 0
        && completeTyped(committed)) {
        event->accept();
        return;
    }
    if (auto filtered = detail::filteredInputMethodEvent(event, d->guard->refused())) {
        QComboBox::inputMethodEvent(filtered.get());
        event->setAccepted(filtered->isAccepted());
        return;
    }
    QComboBox::inputMethodEvent(event);
}

} // namespace toolkit
