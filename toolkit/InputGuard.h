#pragma once

#include <QClipboard>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QContextMenuEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMimeData;

namespace toolkit::detail {

// The text a key press types into an edit field, or the empty text when the
// key types nothing (a command key, a Ctrl shortcut). Mirrors the line edit's
// own test, so that a key counted as typing here is one the edit would insert.
QString typedText(const QKeyEvent *event);

// What a box never takes, typed or pasted.
struct Refusal {
    // These characters.
    QString characters;
    // Control characters (NUL, TAB, line breaks, ...) and halves of surrogate
    // pairs without their other half: what no stored field may hold.
    bool controls = false;
    // Except the line breaks ('\n', '\r'), which a memo makes its lines of.
    bool keepLineBreaks = false;

    bool isEmpty() const { return characters.isEmpty() && !controls; }
};

// Removes every refused character from `text`.
QString withoutRefused(const QString &text, const Refusal &refused);

// The same input-method event with its committed text stripped of refused
// characters; nullptr when nothing had to be removed.
std::unique_ptr<QInputMethodEvent> filteredInputMethodEvent(const QInputMethodEvent *event, const Refusal &refused);

// Keeps refused characters out of a line edit on every way text comes in:
// typing, the paste shortcut, the context menu's Paste, the middle-button
// paste, drag and drop and input methods. A typed refused character is
// ignored; a paste or drop drops the refused characters and takes the rest.
// With no refused characters it stays out of the way.
//
// It filters the events of the edit it watches. A combo box receives the keys,
// the context menu and input-method events itself and forwards them to its
// edit field directly (past any event filter), so it calls handleKey(),
// showContextMenu() and filterInputMethod() from its own handlers.
class LineEditGuard : public QObject {
public:
    explicit LineEditGuard(QLineEdit *edit);

    void setRefused(const QString &characters) { m_refused.characters = characters; }
    void setRefusesControls(bool refuses) { m_refused.controls = refuses; }
    const Refusal &refused() const { return m_refused; }

    // A typed refused character is swallowed; the paste shortcut pastes the
    // filtered clipboard. True when the key was dealt with here.
    bool handleKey(QKeyEvent *event);
    // Shows the edit's standard context menu with a filtering Paste.
    void showContextMenu(QContextMenuEvent *event);
    // Pastes the clipboard's text less the refused characters; a clipboard
    // holding nothing but refused characters changes nothing.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The watched edit, or nullptr once it is gone or being destroyed.
    QLineEdit *edit() const;
    bool filterDrop(QLineEdit *edit, QDropEvent *event);

    // Held as a QObject: the edit keeps sending events (losing the focus, the
    // mouse leaving) while its destructor runs, when it is a QLineEdit no
    // longer and a QLineEdit pointer to it would be invalid.
    QPointer<QObject> m_watched;
    Refusal m_refused;
};

} // namespace toolkit::detail
