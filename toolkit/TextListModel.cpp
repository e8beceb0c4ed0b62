/*
 * Keeps the texts in one string list and brackets insertions and removals with the model's begin
 * and end calls, so that attached views keep their indexes in step; refused arguments change
 * nothing and signal nothing.
 */
#include "TextListModel.h"

namespace toolkit {

// Only the invisible root has rows; an item has no children.
int TextListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_texts.size()); }

QVariant TextListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_texts.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_texts.at(index.row());
}

bool TextListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_texts.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_texts[index.row()] = value.toString();
    // Both roles read the same string, so both are reported changed.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TextListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
           | Qt::ItemNeverHasChildren;
}

bool TextListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // A row equal to the size is accepted and appends.
    if (parent.isValid() || row < 0 || row > m_texts.size() || count <= 0)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // New rows stay empty until setData() fills them.
    m_texts.insert(row, count, QString());
    endInsertRows();
    return true;
}

bool TextListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Of 5 texts, row 3 with count 2 passes; count 3 is refused whole.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_texts.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_texts.remove(row, count);
    endRemoveRows();
    return true;
}

void TextListModel::append(const QStringList &texts)
{
    // With 4 texts held, adding none would announce rows 4 to 3, an invalid range.
    if (texts.isEmpty())
        return;
    const int first = int(m_texts.size());
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    m_texts.append(texts);
    endInsertRows();
}

} // namespace toolkit
