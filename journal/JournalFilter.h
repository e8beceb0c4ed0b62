#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

#include <optional>

namespace journal {

class JournalModel;

// The journal's table as the user asks for it: the rows whose texts hold the
// search text (letter case ignored, anywhere inside a text, each column on its
// own), sorted by any column: numbers in the server's order of keys (whole
// numbers numerically), dates as days, sums as amounts, the other texts in
// Ukrainian alphabetical order, letter case ignored. A date or a sum that
// cannot be read sorts before every one that can; ties go by number. Besides
// the search, the rows may be kept to those of some states and to a range of
// days (an order whose date cannot be read is outside every range).
class JournalFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit JournalFilter(JournalModel *model, QObject *parent = nullptr);

    void setSearch(const QString &text);
    QString search() const { return m_search; }

    // Which states are shown, as the journal's filter offers them.
    enum class States { All, NotExported, New, Printed, Exported, Changed };
    void setStates(States states);
    States states() const { return m_states; }
    // The days shown, both included (Julian days); none: every day.
    void setDays(std::optional<qint64> from, std::optional<qint64> to);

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
    States m_states = States::All;
    std::optional<qint64> m_from;
    std::optional<qint64> m_to;
    QCollator m_collator;
};

} // namespace journal
