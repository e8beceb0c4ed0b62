#pragma once

#include <record/PaymentOrderRecord.h>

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
//
// A record is "marker:number:line 1:line 2:line 3", each display line led by
// a prefix: the first by the order's number right-aligned in five places and
// a blank, the others by eight blanks. Alongside the items the history keeps
// what it needs of the records themselves (the numbers, the first lines'
// prefixes), so that a number of any length or with blanks in it pages from
// itself and copies the stored purpose.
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

    // What choosing item `index` of the list copies into the purpose (see
    // copyFrom), read from the items as the copy reads them, so that a first
    // line gives its purpose past a number of any length.
    record::PurposePart copy(int index) const;

    // Where Page Up and Page Down page from, given the page's first record:
    // its number (field 2); empty for no record or the record that ends a walk.
    static QString pagingKey(const QString &firstRecord);

    // The copy rule on items whose first lines carry a six-character prefix:
    // characters 7..87 of item `index` and characters 9..89 of the next two.
    // An item that does not exist or is too short gives an empty line.
    static record::PurposePart copyFrom(const QStringList &items, int index);

private:
    toolkit::TComboBox *m_list;
    StatusLine m_status;
    // For each item of the list, the text the copy reads: the item with a
    // first line's number prefix made six characters long.
    QStringList m_copied;
    // The number of the page's first entry: where Page Up and Page Down page
    // from (empty when the page has none).
    QString m_firstNumber;
};

} // namespace payorder
