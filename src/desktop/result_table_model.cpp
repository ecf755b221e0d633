/*
 * Serves a GridContent to Qt views as a flat table: the row count comes from rows, the column
 * count from columns, and each cell gives its text, number and alignment. SetContent swaps the
 * whole grid inside a model reset, so views drop any indexes they hold. Alignment comes from the
 * column; text and number come from the cell. CellAt looks the cell up with bounds checks because
 * a row may hold fewer cells than there are columns.
 */
#include "desktop/result_table_model.h"

#include <utility>

namespace kel {

namespace {

// Every alignment is vertically centred. The trailing return covers only a value outside the three
// cases.
Qt::Alignment CellAlign(CellAlignment a) {
    switch (a) {
        case CellAlignment::Left: return Qt::AlignLeft | Qt::AlignVCenter;
        case CellAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case CellAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignLeft;
}

}  // namespace

void ResultTableModel::SetContent(GridContent content) {
    beginResetModel();
    content_ = std::move(content);
    endResetModel();
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no rows, which keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(content_.rows.size());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(content_.columns.size());
}

const TableCell* ResultTableModel::CellAt(const QModelIndex& index) const {
    // Returns null for an index outside the grid, including a column past the end of a short row,
    // so data() answers with an empty QVariant there.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return nullptr;
    const TableRow& row = content_.rows[static_cast<std::size_t>(index.row())];
    if (index.column() < 0 || index.column() >= static_cast<int>(row.size())) return nullptr;
    return &row[static_cast<std::size_t>(index.column())];
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) {
        // Alignment is answered for any column in range, even where the row holds no cell.
        if (!index.isValid() || index.column() < 0 || index.column() >= columnCount()) return {};
        return QVariant::fromValue(CellAlign(content_.columns[static_cast<std::size_t>(index.column())].alignment));
    }
    const TableCell* cell = CellAt(index);
    if (cell == nullptr) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(cell->text);
    if (role == Qt::UserRole) {
        // Year cells give an int and other numeric cells their double. Text cells fall through to
        // an empty QVariant.
        if (cell->kind == CellKind::Year) return static_cast<int>(cell->value);
        if (cell->HasNumber()) return cell->value;
    }
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(content_.columns[static_cast<std::size_t>(section)].caption);
    // Headers are centred whatever their column's alignment.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

// Cells can be selected but never edited; an invalid index has no flags.
Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kel
