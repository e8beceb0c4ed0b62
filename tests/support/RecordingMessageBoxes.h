#pragma once

#include <toolkit/MessageBoxes.h>

#include <QList>
#include <QQueue>
#include <QStringList>

// Message boxes that a test answers: every box is recorded, in order, and
// nothing is shown. question() takes its answers from a queue and answers "no"
// when the queue is empty. Installed for as long as it lives (the previous
// implementation comes back when it is destroyed).
class RecordingMessageBoxes : public toolkit::MessageBoxes {
public:
    enum class Kind { ErrorBox, ErrorDialog, Question };
    struct Shown {
        Kind kind;
        QString text;
    };

    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;
    RecordingMessageBoxes(const RecordingMessageBoxes &) = delete;
    RecordingMessageBoxes &operator=(const RecordingMessageBoxes &) = delete;

    // The next question() answers this (queued, one per question).
    void answerNext(bool yes);

    QList<Shown> shown;
    // Each box as "error: <text>", "dialog: <text>" or "question: <text>".
    QStringList log() const;
    // The texts of the boxes of one kind, in order.
    QStringList texts(Kind kind) const;
    void clear();

    void errorBox(QWidget *parent, const QString &text) override;
    void errorDialog(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;

private:
    QQueue<bool> m_answers;
};
