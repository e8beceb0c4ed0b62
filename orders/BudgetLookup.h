#pragma once

#include <checks/Budget.h>

#include <QHash>
#include <QString>

#include <optional>

namespace orders {

// A year's budget accounts directory as the client reads it, through the
// lines BUDN (whether the year has a list) and BUDR (one account): each
// account asked once. Throws what ServerCall throws.
class BudgetLookup {
public:
    explicit BudgetLookup(QString year)
        : m_year(std::move(year))
    {}

    const QString &year() const { return m_year; }
    // What the directory says of the account (blanks and letter case do not matter).
    checks::BudgetAccountInfo of(const QString &account);

private:
    QString m_year;
    std::optional<bool> m_hasList;
    QHash<QString, checks::BudgetAccountInfo> m_answers;
};

} // namespace orders
