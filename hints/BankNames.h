#pragma once

#include <checks/Checks.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>

class QWidget;

namespace hints {

// When a window's marks may ask the server: only from the event loop, while
// the window is the active modal one (not during a question or an error box
// of a handler: Later) and while the connection is open (a mark never starts
// one: Not). Shared by every asker of the marks.
enum class AskingMoment { Now, Later, Not };
AskingMoment askingMoment(const QWidget *window);

// What the server's bank directory says of bank codes, asked with the lines
// BNKN (once) and BNK (once per code) and kept for the life of one window.
//
// A window's handlers own the control while they run: its calls, in their
// order, are what the window does. So the directory is asked only from the
// event loop, a moment after the last request (typing a code asks once), while
// the window itself is the active modal one (not during a question or an
// error box of a handler), and only when the connection is open (a mark never
// starts one). A failed call is not shown: the codes asked stay unknown, and a
// later request asks again.
class BankNames : public QObject {
    Q_OBJECT
public:
    // `window`: the window whose marks ask; its modality decides when to ask.
    explicit BankNames(QWidget *window);

    // The answer for a code, when known; nullopt while it has not been asked.
    std::optional<checks::BankInfo> answer(const QString &code) const;
    // Asks for the code soon, unless its answer is known.
    void request(const QString &code);

    // How long after the last request the directory is asked.
    static constexpr int DelayMs = 300;
    // Whether requests wait for their moment to be asked: while not, nothing
    // is asked until the next request.
    bool waiting() const { return m_timer.isActive(); }

signals:
    // New answers arrived.
    void answered();

private:
    void askNow();

    QWidget *m_window;
    QTimer m_timer;
    QSet<QString> m_pending;
    QHash<QString, checks::BankInfo> m_answers;
    std::optional<bool> m_directoryLoaded;
};

} // namespace hints
