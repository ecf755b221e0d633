// The table of a results window as a Qt model: each cell's text for display and its number (an
// amount, a probability or a year) under Qt::UserRole, so that views and exports never read the
// formatted text back.
#pragma once

#include <QAbstractTableModel>

#include "present/results_view.h"

namespace kel {

class ResultTableModel : public QAbstractTableModel {
public:
    explicit ResultTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces the whole table.
    void SetContent(GridContent content);
    const GridContent& Content() const { return content_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::DisplayRole: the cell's text; Qt::UserRole: its number (none for a text);
    // Qt::TextAlignmentRole: its column's alignment.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TableCell* CellAt(const QModelIndex& index) const;

    GridContent content_;
};

}  // namespace kel
