#pragma once

#include <QPlainTextEdit>

namespace toolkit {

// A word-wrapping multi-line text box. Its lines are read as the memo holds
// them: a line that the memo wraps on the screen counts as a line of its own.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    // At most this many characters can be typed or pasted in (0: no limit).
    // Text set from code is not cut.
    void setMaxLength(int characters);
    int maxLength() const;

    // Characters the memo never takes, typed or pasted.
    void setRefusedCharacters(const QString &characters);

    // The lines as the memo shows them at its current width (wrapped lines
    // count separately, without the blank at which they broke). Line n from 1;
    // a line the memo does not have is the empty text.
    QStringList lines() const;
    QString line(int n) const;

    // Appends a line (a new paragraph) at the end.
    void addLine(const QString &text);

private:
    class Private;
    Private *d;
};

} // namespace toolkit
