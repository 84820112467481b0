/*
 * Presents the lines of a result file as a two-column Qt table without copying the file's text.
 * shown_ is the row count the view knows of: SetFile sets it to 0 and Refresh raises it as the
 * index grows, while SetFilter swaps in a fixed list of line numbers. data turns a table row into
 * a file line through LineAt, then reads and parses that line on demand. The file is borrowed, so
 * its owner must call SetFile with null before freeing it.
 */
#include "ui/RowListModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <climits>
#include <string>

namespace dodeko {

RowListModel::RowListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowListModel::SetFile(const RowFile* file, const LineLayout& layout) {
    beginResetModel();
    file_ = file;
    layout_ = layout;
    shown_ = 0;
    filtered_ = false;
    filter_.clear();
    endResetModel();
    Refresh();
}

void RowListModel::SetLayout(const LineLayout& layout) {
    layout_ = layout;
    // A layout changes how lines parse, not how many there are, so announcing changed cells is
    // enough and the view needs no reset.
    if (shown_ > 0) emit dataChanged(index(0, 0), index(shown_ - 1, 1));
}

void RowListModel::Refresh() {
    if (!file_ || filtered_) return;
    // A table holds at most INT_MAX rows; longer files show their beginning.
    const int lines = static_cast<int>(std::min<std::int64_t>(file_->LineCount(), INT_MAX));
    if (lines <= shown_) return;
    // Qt takes the last row inclusively: going from 100 rows shown to 250 lines announces rows 100
    // to 249.
    beginInsertRows({}, shown_, lines - 1);
    shown_ = lines;
    endInsertRows();
}

void RowListModel::SetFilter(std::vector<std::int64_t> lines) {
    beginResetModel();
    filtered_ = true;
    // The lines must come in ascending order, because RowOf finds them by binary search.
    filter_ = std::move(lines);
    shown_ = static_cast<int>(std::min<std::size_t>(filter_.size(), INT_MAX));
    endResetModel();
}

void RowListModel::ClearFilter() {
    beginResetModel();
    filtered_ = false;
    filter_.clear();
    shown_ = 0;
    endResetModel();
    Refresh();
}

std::int64_t RowListModel::LineAt(int row) const {
    if (row < 0 || row >= shown_) return -1;
    return filtered_ ? filter_[static_cast<std::size_t>(row)] : row;
}

int RowListModel::RowOf(std::int64_t line) const {
    if (!filtered_) return line >= 0 && line < shown_ ? static_cast<int>(line) : -1;
    const auto it = std::lower_bound(filter_.begin(), filter_.begin() + shown_, line);
    return it != filter_.begin() + shown_ && *it == line ? static_cast<int>(it - filter_.begin())
                                                         : -1;
}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int RowListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    const std::int64_t line = LineAt(index.row());
    if (!file_ || line < 0) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Other roles leave here, before the line is read and parsed.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole &&
        role != Qt::AccessibleTextRole)
        return {};
    if (index.column() == 0) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QString::number(line + 1);
        return {};
    }
    const std::string_view text = file_->Line(line);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    ReadRow row;
    std::string why;
    const bool reads = ReadRowLine(text, layout_, row, &why);
    if (role == Qt::ForegroundRole) return reads ? QVariant() : QVariant(QBrush(QColor(190, 0, 0)));
    const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (reads) return role == Qt::AccessibleTextRole ? shown : QVariant();
    return tr("Line %1 does not read: %2").arg(line + 1).arg(QString::fromStdString(why));
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr("Line") : tr("Row");
}

}  // namespace dodeko
