#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How many stored orders name a payer or a payee (by its code), year by year:
// the reply of lines::PLUSE and lines::ODUSE, "year:count:year:count...",
// the years in the server's key order; the empty text when no order does.
namespace record::counterpartyuse {

struct YearCount {
    QString year;
    int count = 0;

    friend bool operator==(const YearCount &a, const YearCount &b) { return a.year == b.year && a.count == b.count; }
};

QString text(const QList<YearCount> &years);
// A pair whose count is not a positive whole number is left out.
QList<YearCount> read(QStringView text);

// "2025 р. — 3, 2026 р. — 5", as the directory windows name them.
QString describe(const QList<YearCount> &years);

} // namespace record::counterpartyuse
