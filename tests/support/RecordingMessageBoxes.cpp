/*
 * Records message boxes in the order they are asked for, showing none, and puts itself in as
 * toolkit's current implementation while it lives. Recorders can be nested: the constructor pushes
 * the implementation in use onto one shared list and the destructor pops it, so they must be
 * destroyed in the reverse order of their construction.
 */
#include "RecordingMessageBoxes.h"

namespace {

// The implementation in use before the newest recording one was installed.
QList<toolkit::MessageBoxes *> previous;

} // namespace

RecordingMessageBoxes::RecordingMessageBoxes()
{
    // Taken before install(): afterwards current() would be this object, and the destructor would
    // put back an object being destroyed.
    previous.append(&toolkit::MessageBoxes::current());
    toolkit::MessageBoxes::install(this);
}

RecordingMessageBoxes::~RecordingMessageBoxes()
{
    toolkit::MessageBoxes *before = previous.isEmpty() ? nullptr : previous.takeLast();
    // The real implementation is the one install(nullptr) restores.
    toolkit::MessageBoxes::install(dynamic_cast<RecordingMessageBoxes *>(before));
}

void RecordingMessageBoxes::answerNext(bool yes) { m_answers.enqueue(yes); }

QStringList RecordingMessageBoxes::log() const
{
    QStringList lines;
    for (const Shown &box : shown) {
        switch (box.kind) {
        case Kind::ErrorBox: lines.append(QStringLiteral("error: ") + box.text); break;
        case Kind::ErrorDialog: lines.append(QStringLiteral("dialog: ") + box.text); break;
        case Kind::Information: lines.append(QStringLiteral("information: ") + box.text); break;
        case Kind::Question: lines.append(QStringLiteral("question: ") + box.text); break;
        }
    }
    return lines;
}

QStringList RecordingMessageBoxes::texts(Kind kind) const
{
    QStringList result;
    for (const Shown &box : shown) {
        if (box.kind == kind)
            result.append(box.text);
    }
    return result;
}

// Drops the unused answers too, so that one left over from an earlier step cannot answer a later
// question.
void RecordingMessageBoxes::clear()
{
    shown.clear();
    m_answers.clear();
}

void RecordingMessageBoxes::errorBox(QWidget *, const QString &text) { shown.append({Kind::ErrorBox, text}); }

void RecordingMessageBoxes::errorDialog(QWidget *, const QString &text) { shown.append({Kind::ErrorDialog, text}); }

void RecordingMessageBoxes::information(QWidget *, const QString &text) { shown.append({Kind::Information, text}); }

bool RecordingMessageBoxes::question(QWidget *, const QString &text)
{
    shown.append({Kind::Question, text});
    // One answer is used up per question: after answerNext(true), two questions return true, then
    // false.
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}
