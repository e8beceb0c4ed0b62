#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

namespace journal {

class JournalModel;

// The journal's table as the user asks for it: the rows whose texts hold the
// search text (letter case ignored, anywhere inside a text, each column on its
// own), sorted by any column: numbers in the server's order of keys (whole
// numbers numerically), dates as days, sums as amounts, the other texts in
// Ukrainian alphabetical order, letter case ignored. A date or a sum that
// cannot be read sorts before every one that can; ties go by number.
class JournalFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit JournalFilter(JournalModel *model, QObject *parent = nullptr);

    void setSearch(const QString &text);
    QString search() const { return m_search; }

    // The order of the source model behind a row of this one.
    int sourceRow(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // A search that looks like a sum being typed, as Amount::plain() writes
    // it ("12 345.6" -> "12345,6"); empty for any other search.
    static QString sumSearch(const QString &text);
    JournalModel *m_model;
    QString m_search;       // as typed
    QString m_foldedSearch; // case-folded
    QString m_sumSearch;    // the search as a typed sum (sumSearch), or empty
    QCollator m_collator;
};

} // namespace journal
