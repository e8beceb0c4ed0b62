#pragma once

#include "PaymentOrderRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace toolkit {
class TComboBox;
}

namespace payorder {

// The purpose-of-payment history as the order window lists it: one page of
// the year's history at a time, every record of the page giving four items
// (its three display lines and a blank), so entry k occupies items 4k..4k+3.
class PurposeHistory {
public:
    enum class Fill {
        First,           // when the window is created
        AfterYearChange, // not trimmed: ends with the ending record's four empty items
        Home,
        End,
        PageUp,
        PageDown,
    };

    using StatusLine = std::function<void(const QString &text)>;

    // The list is not owned. `status` receives the control's ErrorName after
    // every call of the Home, End and Page Down fills.
    PurposeHistory(toolkit::TComboBox *list, StatusLine status);

    // Replaces the list with one page for the year, walking the fill's entry
    // from its first key and feeding each record back as the next key.
    void fill(Fill fill, const QString &year);

    // The word that pages backwards and forwards: the first blank-separated
    // word of the list's first item (leading blanks skipped; empty for an
    // empty list).
    static QString pagingWord(const QString &firstItem);

    // What choosing item `index` copies into the purpose: characters 7..87 of
    // that item and characters 9..89 of the next two. An item that does not
    // exist or is too short gives an empty line.
    static PurposePart copyFrom(const QStringList &items, int index);

private:
    toolkit::TComboBox *m_list;
    StatusLine m_status;
};

} // namespace payorder
