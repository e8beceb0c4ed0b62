#pragma once

#include <QLineEdit>

namespace toolkit {

namespace detail {
class LineEditGuard;
}

// An edit box: change() whenever its text changes, by the user or by code;
// setting the text it already has raises nothing. A text that the window's
// code puts into a box without the focus is shown from its beginning, as a name
// or an account reads; where the user types, the cursor stays where the typing
// goes on.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    // Characters the box never takes, typed or pasted (the rest of a paste goes in).
    void setRefusedCharacters(const QString &characters);
    // Whether the box also refuses control characters (NUL, TAB, line breaks,
    // ...) and halves of surrogate pairs without their other half, as a box
    // whose text becomes a stored field must.
    void setRefusesControlCharacters(bool refuses);

signals:
    void change();

private:
    detail::LineEditGuard *m_guard; // owned by this edit (QObject child)
};

} // namespace toolkit
