/*
 * Turns a list of orders into table rows and works out beforehand what searching and sorting need.
 * setOrders() builds the rows with the default state; setStates() then lays the recorded states
 * over them, so it has to follow every setOrders(). data() only hands out the texts kept in the
 * rows.
 */
#include "JournalModel.h"

#include <exchange/OrderTexts.h>

#include <QDate>

namespace journal {

namespace {

// Between the columns of the search text: typed by no one, so a search never
// matches across two columns.
constexpr QChar ColumnBreak = u'\x1F';

} // namespace

JournalModel::JournalModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// Takes the list by value and moves each order into its row. A reset surrounds the work, so
// indexes and references into the old rows are void afterwards.
void JournalModel::setOrders(QList<orders::JournalOrder> orders)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(std::size_t(orders.size()));
    for (orders::JournalOrder &order : orders) {
        Row row;
        // Made before the order is moved away in the next line; the texts below come from this
        // copy.
        const record::Order shown = orders::orderOf(order);
        row.order = std::move(order);
        for (int c = 0; c < exchange::columnCount; ++c) {
            row.texts.at(std::size_t(c)) = exchange::columnText(shown, exchange::Column(c));
            if (c > 0)
                row.searchText += ColumnBreak;
            row.searchText += row.texts.at(std::size_t(c));
        }
        row.amount = record::Amount::parse(shown.sum);
        // The sum once more as JournalFilter writes a typed sum, so that one
        // typed with a point or a comma, with blanks or without, finds it.
        if (row.amount)
            row.searchText += ColumnBreak + row.amount->plain();
        // Folded last, so that the sum added above is folded too. The search text is compared with
        // a folded search, and the state is not part of it.
        row.searchText = row.searchText.toCaseFolded();
        // A date that cannot be read leaves the day empty.
        if (const auto day = exchange::orderDate(shown.date))
            row.day = day->toJulianDay();
        row.texts.at(StateColumn) = stateText({});
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

// Rewrites the state of every row: an order absent from the hash goes back to New, even if it had
// another state before. The change signal lets the filter sort and filter again by state.
void JournalModel::setStates(const QHash<QString, record::history::OrderState> &states)
{
    for (Row &row : m_rows) {
        const auto found = states.constFind(row.order.number);
        const record::history::OrderState state = found == states.constEnd() ? record::history::OrderState{} : *found;
        row.state = state.state;
        row.texts.at(StateColumn) = stateText(state);
    }
    // Without rows the last index would be row -1.
    if (!m_rows.empty())
        emit dataChanged(index(0, StateColumn), index(rowCount() - 1, StateColumn));
}

QString JournalModel::stateText(const record::history::OrderState &state)
{
    using record::history::State;
    switch (state.state) {
    case State::New: return tr("нове");
    case State::Printed: return tr("надруковане");
    case State::Exported: {
        // A stored "2026-12-17" is shown as 17.12.2026; a text that is not an ISO date is shown as
        // stored.
        const QDate on = QDate::fromString(state.exportedOn, Qt::ISODate);
        return tr("вивантажене %1").arg(on.isValid() ? on.toString(QStringLiteral("dd.MM.yyyy")) : state.exportedOn);
    }
    case State::Changed: return tr("змінене після вивантаження");
    }
    return QString();
}

int JournalModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int JournalModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return QVariant();
    // Tested before the cast below, since the state is no exchange::Column.
    if (index.column() == StateColumn)
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(cellText(index.row(), StateColumn))
                                                                  : QVariant();
    const auto column = exchange::Column(index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), column);
    if (role == Qt::TextAlignmentRole && (column == exchange::Column::Sum || column == exchange::Column::Number))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == StateColumn)
        return tr("Стан");
    return exchange::columnTitle(exchange::Column(section));
}

} // namespace journal
