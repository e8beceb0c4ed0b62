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
}

void TEdit::setRefusedCharacters(const QString &characters)
{
    m_refused = characters;
    m_guard->setRefused(characters);
}

} // namespace toolkit
