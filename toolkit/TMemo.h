#pragma once

#include <QPlainTextEdit>

namespace toolkit {

// A word-wrapping multi-line text box. Its lines are read as the memo holds
// them: a line that the memo wraps on the screen counts as a line of its own.
// The lines are right before the memo is first shown too (it is laid out at
// its current size). It has no scroll bars and Tab leaves it.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);
    ~TMemo() override;

    // At most this many characters can be typed or pasted in (0: no limit); a
    // line break counts as one. Text set from code is not cut.
    void setMaxLength(int characters);
    int maxLength() const;

    // Characters the memo never takes, typed or pasted.
    void setRefusedCharacters(const QString &characters);
    // Whether the memo also refuses control characters (NUL, TAB, ...) and
    // halves of surrogate pairs without their other half, as a memo whose
    // lines become stored fields must; its line breaks stay.
    void setRefusesControlCharacters(bool refuses);

    // The lines as the memo shows them at its current width (wrapped lines
    // count separately, without the blank at which they broke). Line n from 1;
    // a line the memo does not have is the empty text.
    QStringList lines() const;
    QString line(int n) const;

    // Appends a line (a new paragraph) at the end; on an empty memo it is line 1.
    void addLine(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    int room() const;
    QString admissible(const QString &text) const;
    void layOutForReading();

    class Private;
    Private *d;
};

} // namespace toolkit
