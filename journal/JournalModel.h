#pragma once

#include <orders/JournalOrders.h>

#include <exchange/JournalColumns.h>
#include <record/Amount.h>
#include <record/OrderEvents.h>

#include <QHash>

#include <QAbstractTableModel>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace journal {

// A year's orders as the journal's table shows them: one row an order, in
// the order given (number order, as the journal reads them), the columns of
// exchange::Column and then the order's state ("Стан"). Read-only. What the search and the sorting compare is
// worked out once, when the orders are set, so that a keystroke in the search
// box or a click on a column costs no reading of texts.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit JournalModel(QObject *parent = nullptr);

    // The state's column, after the exported columns: the CSV table does not show it.
    static constexpr int StateColumn = exchange::columnCount;
    static constexpr int ColumnCount = StateColumn + 1;

    // Replaces every row; each order's state is "нове" until setStates().
    void setOrders(QList<orders::JournalOrder> orders);
    // The orders' states by number (an order not among them is new).
    void setStates(const QHash<QString, record::history::OrderState> &states);
    record::history::State state(int row) const { return m_rows.at(std::size_t(row)).state; }
    // "нове", "надруковане", "вивантажене 17.12.2026", "змінене після вивантаження".
    static QString stateText(const record::history::OrderState &state);

    const orders::JournalOrder &order(int row) const { return m_rows.at(std::size_t(row)).order; }
    // Every column's text, case-folded and joined by a character no one types.
    const QString &searchText(int row) const { return m_rows.at(std::size_t(row)).searchText; }
    // The date's day as a Julian day, and the sum as an amount; nothing when
    // the text is not a date or an amount.
    std::optional<qint64> day(int row) const { return m_rows.at(std::size_t(row)).day; }
    std::optional<record::Amount> amount(int row) const { return m_rows.at(std::size_t(row)).amount; }
    const QString &text(int row, exchange::Column column) const
    {
        return m_rows.at(std::size_t(row)).texts.at(std::size_t(column));
    }
    // Any column's text, the state's included.
    const QString &cellText(int row, int column) const
    {
        return m_rows.at(std::size_t(row)).texts.at(std::size_t(column));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        orders::JournalOrder order;
        std::array<QString, ColumnCount> texts;
        record::history::State state = record::history::State::New;
        QString searchText;
        std::optional<qint64> day;
        std::optional<record::Amount> amount;
    };
    std::vector<Row> m_rows;
};

} // namespace journal
