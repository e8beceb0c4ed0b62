#include "TMemo.h"

#include "InputGuard.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace toolkit {

class TMemo::Private {
public:
    int maxLength = 0;
    detail::Refusal refused{QString(), false, true};
};

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , d(new Private)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // No scroll bars, as a plain memo has none: a bar that comes and goes
    // would change the wrapping width, and with it which text is on which line.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves to the next field; a memo's text has no use for tabs.
    setTabChangesFocus(true);
}

TMemo::~TMemo() { delete d; }

void TMemo::setMaxLength(int characters) { d->maxLength = qMax(0, characters); }

int TMemo::maxLength() const { return d->maxLength; }

void TMemo::setRefusedCharacters(const QString &characters) { d->refused.characters = characters; }

void TMemo::setRefusesControlCharacters(bool refuses) { d->refused.controls = refuses; }

// How many more characters fit when the selection is replaced; -1 for no limit.
// A paragraph break counts as one character.
int TMemo::room() const
{
    if (d->maxLength <= 0)
        return -1;
    const int length = document()->characterCount() - 1;
    const int selected = int(textCursor().selectedText().size());
    return qMax(0, d->maxLength - (length - selected));
}

QString TMemo::admissible(const QString &text) const
{
    QString kept = detail::withoutRefused(text, d->refused);
    const int fits = room();
    if (fits >= 0 && kept.size() > fits)
        kept.truncate(fits);
    return kept;
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (room() == 0 && !isReadOnly()) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = detail::typedText(event);
    if (!typed.isEmpty() && !isReadOnly()) {
        const QString kept = admissible(typed);
        if (kept != typed) {
            if (!kept.isEmpty())
                insertPlainText(kept);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Paste, drop and the middle-button paste all come through here.
void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    const QString text = source->text();
    const QString kept = admissible(text);
    if (kept == text) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (kept.isEmpty())
        return;
    QMimeData filtered;
    filtered.setText(kept);
    QPlainTextEdit::insertFromMimeData(&filtered);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const QString kept = admissible(committed);
    if (kept == committed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

// A memo that was sized but never shown still has its resize pending, and its
// text laid out at no width (no wrapping at all). Lay it out now at the width
// the viewport will have, so that its lines read as they will be shown.
void TMemo::layOutForReading()
{
    if (!testAttribute(Qt::WA_PendingResizeEvent) && !viewport()->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    ensurePolished();
    // The scroll area places its viewport on its own resize; the text is laid
    // out when the viewport's resize reaches resizeEvent().
    QResizeEvent areaResize(size(), QSize(-1, -1));
    QCoreApplication::sendEvent(this, &areaResize);
    QResizeEvent viewportResize(viewport()->size(), QSize(-1, -1));
    QCoreApplication::sendEvent(viewport(), &viewportResize);
}

QStringList TMemo::lines() const
{
    const_cast<TMemo *>(this)->layOutForReading();
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout *textLayout = block.layout();
        const int count = textLayout ? textLayout->lineCount() : 0;
        if (count == 0) {
            result.append(text);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = textLayout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            if (i < count - 1) {
                // The blanks at which the line broke belong to no line.
                int end = int(part.size());
                while (end > 0 && part.at(end - 1).isSpace())
                    --end;
                part.truncate(end);
            }
            result.append(part);
        }
    }
    // The empty paragraph after a final line break is where the next line
    // would go, not a line: an empty memo has no lines.
    if (document()->lastBlock().text().isEmpty() && !result.isEmpty())
        result.removeLast();
    return result;
}

QString TMemo::line(int n) const
{
    const QStringList all = lines();
    if (n < 1 || n > all.size())
        return QString();
    return all.at(n - 1);
}

void TMemo::addLine(const QString &text)
{
    // Each added line ends with a line break, so that the next one (empty or
    // not) goes after it; the empty paragraph it leaves is not a line.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->lastBlock().text().isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    cursor.insertBlock();
}

} // namespace toolkit
