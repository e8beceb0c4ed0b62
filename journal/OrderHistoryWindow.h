#pragma once

#include <record/OrderEvents.h>

#include <QDialog>

class QTableWidget;

namespace journal {

// An order's history in a small window of its own: one line an event, in the
// order recorded, with the time, the user and what was done. It shows what it
// is given and reads nothing itself.
class OrderHistoryWindow : public QDialog {
    Q_OBJECT
public:
    OrderHistoryWindow(const QString &year, const QString &number, const record::history::History &history,
                       QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

    // "записано", "надруковано у PDF: /home/.../5.pdf", ...
    static QString whatHappened(const record::history::Event &event);
    // "17.12.2026 10:15:30"
    static QString when(const record::history::Event &event);

private:
    QTableWidget *m_table;
};

} // namespace journal
