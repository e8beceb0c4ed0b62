#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace toolkit {

// The items of a combo box's list: plain texts, one column, no other data.
// Lighter than QComboBox's own QStandardItemModel (one QString an item, not an
// item object with a map of roles), and it takes a whole list in one
// insertion, so a list of tens of thousands of codes is filled at once.
// Each text answers both the display and the edit role, as a standard item's
// text does; the flags are a standard item's too.
class TextListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Appends the texts at the end in one insertion (one rowsInserted).
    void append(const QStringList &texts);
    // Row from 0, within the list.
    const QString &text(int row) const { return m_texts.at(row); }
    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_texts;
};

} // namespace toolkit
