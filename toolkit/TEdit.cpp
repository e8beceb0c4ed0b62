#include "TEdit.h"

#include "InputGuard.h"

namespace toolkit {

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_guard(new detail::LineEditGuard(this))
{
    // textChanged covers the user's edits and the code's setText alike, and
    // QLineEdit does not emit it when the text set is the text it already has.
    connect(this, &QLineEdit::textChanged, this, &TEdit::change);
    // QLineEdit puts the cursor after a text set from code, which scrolls a
    // long one to its end. A text set from code leaves the box unmodified;
    // what the user types (keys sent to a box that has no focus included)
    // keeps its cursor where the typing goes on.
    connect(this, &QLineEdit::textChanged, this, [this]() {
        if (!hasFocus() && !isModified())
            setCursorPosition(0);
    });
}

void TEdit::setRefusedCharacters(const QString &characters) { m_guard->setRefused(characters); }

void TEdit::setRefusesControlCharacters(bool refuses) { m_guard->setRefusesControls(refuses); }

} // namespace toolkit
