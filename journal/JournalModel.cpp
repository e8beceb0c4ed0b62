#include "JournalModel.h"

#include <exchange/OrderTexts.h>

namespace journal {

namespace {

// Between the columns of the search text: typed by no one, so a search never
// matches across two columns.
constexpr QChar ColumnBreak = u'\x1F';

} // namespace

JournalModel::JournalModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void JournalModel::setOrders(QList<orders::JournalOrder> orders)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(std::size_t(orders.size()));
    for (orders::JournalOrder &order : orders) {
        Row row;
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
        row.searchText = row.searchText.toCaseFolded();
        if (const auto day = exchange::orderDate(shown.date))
            row.day = day->toJulianDay();
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int JournalModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : exchange::columnCount; }

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= exchange::columnCount)
        return QVariant();
    const auto column = exchange::Column(index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), column);
    if (role == Qt::TextAlignmentRole && (column == exchange::Column::Sum || column == exchange::Column::Number))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= exchange::columnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return exchange::columnTitle(exchange::Column(section));
}

} // namespace journal
