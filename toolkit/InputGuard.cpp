/*
 * Strips refused characters from text on its way into a line edit. eventFilter() hands the edit's
 * events to the handler for their kind, and the handlers reduce the text with withoutRefused().
 * Typed keys, drops and input-method events with nothing to remove are left to the edit; pastes
 * are done here either way. A reduced drop or input-method event is sent to the edit as a new
 * event, which meets this filter again; nothing is left to remove by then, so it passes through
 * instead of looping.
 */
#include "InputGuard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace toolkit::detail {

QString typedText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return QString();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl (with or without Shift) is a shortcut; Ctrl+Alt is AltGr on some layouts and types.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return QString();
    // Only the start of the text is judged. Tab and Backspace carry a control character as their
    // text and so count as typing nothing; a character past U+FFFF comes as two surrogates,
    // neither printable alone.
    const QChar first = text.at(0);
    if (first.isPrint() || first.category() == QChar::Other_Format || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
        return text;
    return QString();
}

QString withoutRefused(const QString &text, const Refusal &refused)
{
    if (refused.isEmpty())
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (refused.controls) {
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                kept.append(c).append(text.at(++i)); // a whole pair: one character past U+FFFF
                continue;
            }
            // With controls refused, "a\tb\nc" becomes "abc", or "ab\nc" when line breaks are
            // kept. A kept line break must still pass the look-up in `characters` below.
            const bool lineBreak = c == u'\n' || c == u'\r';
            if (c.isSurrogate() || (c.category() == QChar::Other_Control && !(lineBreak && refused.keepLineBreaks)))
                continue;
        }
        if (!refused.characters.contains(c))
            kept.append(c);
    }
    return kept;
}

std::unique_ptr<QInputMethodEvent> filteredInputMethodEvent(const QInputMethodEvent *event, const Refusal &refused)
{
    const QString kept = withoutRefused(event->commitString(), refused);
    if (kept == event->commitString())
        return nullptr;
    // The text still being composed goes on unfiltered; only committed text is reduced. The
    // replacement range is carried over so that the commit still replaces the same part of the
    // field.
    auto filtered = std::make_unique<QInputMethodEvent>(event->preeditString(), event->attributes());
    filtered->setCommitString(kept, event->replacementStart(), event->replacementLength());
    return filtered;
}

LineEditGuard::LineEditGuard(QLineEdit *edit)
    : QObject(edit)
    , m_watched(edit)
{
    edit->installEventFilter(this);
}

QLineEdit *LineEditGuard::edit() const
{
    // qobject_cast asks the object what it is now: once its QLineEdit part is
    // destroyed it answers QWidget, and nothing here touches it any more.
    return qobject_cast<QLineEdit *>(m_watched.data());
}

bool LineEditGuard::handleKey(QKeyEvent *event)
{
    QLineEdit *edit = this->edit();
    if (m_refused.isEmpty() || !edit)
        return false;
    // Tested before typedText(), which returns nothing for a Ctrl shortcut and would let the edit
    // paste unfiltered.
    if (event->matches(QKeySequence::Paste)) {
        if (!edit->isReadOnly())
            paste();
        event->accept();
        return true;
    }
    const QString typed = typedText(event);
    if (typed.isEmpty())
        return false;
    const QString kept = withoutRefused(typed, m_refused);
    if (kept == typed)
        return false;
    // Some of a longer key text may remain. When nothing does, insert() must not run: it would
    // delete the selection.
    if (!kept.isEmpty() && !edit->isReadOnly())
        edit->insert(kept);
    event->accept();
    return true;
}

// Does not look at isReadOnly(), and insert() changes a read-only edit too, so the key and
// middle-button paths test it first.
void LineEditGuard::paste(QClipboard::Mode mode)
{
    QLineEdit *edit = this->edit();
    if (!edit)
        return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const QString kept = withoutRefused(clip, m_refused);
    if (kept.isEmpty() && !clip.isEmpty())
        return;
    // Here the clipboard text itself is empty: inserting it still deletes a selection, and without
    // one there is nothing to do.
    if (kept.isEmpty() && !edit->hasSelectedText())
        return;
    edit->insert(kept);
}

void LineEditGuard::showContextMenu(QContextMenuEvent *event)
{
    QLineEdit *edit = this->edit();
    if (!edit)
        return;
    QMenu *menu = edit->createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste: named "edit-paste" in newer Qt; in older, known by its
    // text, which the line edit translates in its own context.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text() == pasteText
            || action->text().startsWith(pasteText + u'\t')) {
            // Without this the standard paste would run as well and insert the unfiltered text.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this, [this]() { paste(); });
        }
    }
    menu->popup(event->globalPos());
    event->accept();
}

bool LineEditGuard::filterDrop(QLineEdit *edit, QDropEvent *event)
{
    const QMimeData *source = event->mimeData();
    if (!source || !source->hasText())
        return false;
    const QString kept = withoutRefused(source->text(), m_refused);
    if (kept == source->text())
        return false;
    if (kept.isEmpty()) {
        event->ignore();
        return true;
    }
    // May live on the stack, because sendEvent() returns only after the edit has handled the drop.
    QMimeData data;
    data.setText(kept);
    QDropEvent filtered(event->position(), event->possibleActions(), &data, event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(edit, &filtered);
    // The drag's source learns the outcome from the original event, so the edit's answer is copied
    // back to it.
    event->setDropAction(filtered.dropAction());
    event->setAccepted(filtered.isAccepted());
    return true;
}

bool LineEditGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched.data() || m_refused.isEmpty())
        return false;
    QLineEdit *edit = this->edit();
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        if (edit->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        showContextMenu(static_cast<QContextMenuEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()
            || edit->isReadOnly())
            return false;
        // insert() replaces a selection; dropping it first makes the middle button add text and
        // delete none.
        edit->deselect();
        paste(QClipboard::Selection);
        return true;
    }
    case QEvent::Drop: return filterDrop(edit, static_cast<QDropEvent *>(event));
    case QEvent::InputMethod: {
        auto filtered = filteredInputMethodEvent(static_cast<QInputMethodEvent *>(event), m_refused);
        if (!filtered)
            return false;
        QCoreApplication::sendEvent(edit, filtered.get());
        return true;
    }
    default: return false;
    }
}

} // namespace toolkit::detail
