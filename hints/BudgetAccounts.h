#pragma once

#include <checks/Budget.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>

class QWidget;

namespace hints {

// What the server's budget accounts directory says of revenue accounts, asked
// with the lines BUDN (once a year) and BUDR (once an account) and kept for
// the life of one window. Asked as the bank directory is (BankNames): from the
// event loop, a moment after the last request, at the window's asking moment;
// a failed call is not shown, and a later request asks again.
class BudgetAccounts : public QObject {
    Q_OBJECT
public:
    explicit BudgetAccounts(QWidget *window);

    // What the year's directory says of the account (a compact IBAN), when
    // known; nullopt while it has not been asked. A year not of four digits
    // has no directory.
    std::optional<checks::BudgetAccountInfo> answer(const QString &year, const QString &account) const;
    // Asks for the account soon, unless its answer is known. The marks show
    // the boxes as they are now: a request replaces one not yet asked.
    void request(const QString &year, const QString &account);

    static constexpr int DelayMs = 300;

signals:
    void answered();

private:
    void askNow();

    QWidget *m_window;
    QTimer m_timer;
    QSet<QString> m_pending;                           // "year:account", one at most
    QHash<QString, bool> m_hasList;                    // by year
    QHash<QString, checks::BudgetAccountInfo> m_found; // by "year:account"
};

} // namespace hints
