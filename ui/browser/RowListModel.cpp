// The lines of a result file as a model, a page at a time.
#include "ui/browser/RowListModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <string>

namespace dodeko {

// Serves a result file to a view as a table that holds one page of a longer list. The list is
// either the lines indexed so far or the lines given to SetFilter, and three numbers describe it:
// a file line, its place in the list, and its row on the page, which is the place minus the page's
// first place. Refresh lengthens an unfiltered list as the file is indexed, and SetPage moves the
// window. Text is read from the file whenever data is asked for, while marks are kept by file line
// and so outlast paging and filtering.
RowListModel::RowListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowListModel::SetFile(const RowFile* file, const LineLayout& layout) {
    beginResetModel();
    file_ = file;
    layout_ = layout;
    total_ = 0;
    first_ = 0;
    filtered_ = false;
    filter_.clear();
    // Marks are line numbers of the former file and mean nothing in another one.
    marked_.clear();
    endResetModel();
    emit MarksChanged();
    // Called after the reset has ended, because it may announce inserted rows of its own. With a
    // null file it returns at once and the table stays empty.
    Refresh();
}

void RowListModel::SetLayout(const LineLayout& layout) {
    layout_ = layout;
    Reread();
}

void RowListModel::Reread() {
    // An empty page has no last row to build an index from.
    if (Shown() > 0) emit dataChanged(index(0, 0), index(Shown() - 1, 1));
}

bool RowListModel::Refresh() {
    // A filtered list is fixed, so lines indexed meanwhile wait until ClearFilter calls this
    // again.
    if (!file_ || filtered_) return false;
    const std::int64_t lines = file_->LineCount();
    if (lines <= total_) return false;
    const int before = Shown();
    total_ = lines;
    // Rows appear only while the page is not full. With 40 rows to a page, growing from 10 to 100
    // lines inserts rows 10 to 39; growing on to 1000 inserts none but still returns true.
    if (Shown() != before) {
        beginInsertRows({}, before, Shown() - 1);
        endInsertRows();
    }
    return true;
}

// The lines must be in ascending order, since PlaceOf searches them by halves.
void RowListModel::SetFilter(std::vector<std::int64_t> lines) {
    beginResetModel();
    filtered_ = true;
    filter_ = std::move(lines);
    total_ = static_cast<std::int64_t>(filter_.size());
    first_ = 0;
    endResetModel();
}

void RowListModel::ClearFilter() {
    beginResetModel();
    filtered_ = false;
    filter_.clear();
    total_ = 0;
    first_ = 0;
    endResetModel();
    Refresh();
}

std::int64_t RowListModel::LineAtPlace(std::int64_t place) const {
    if (place < 0 || place >= total_) return -1;
    return filtered_ ? filter_[static_cast<std::size_t>(place)] : place;
}

std::int64_t RowListModel::PlaceOf(std::int64_t line) const {
    if (!filtered_) return line >= 0 && line < total_ ? line : -1;
    const auto it = std::lower_bound(filter_.begin(), filter_.end(), line);
    return it != filter_.end() && *it == line ? it - filter_.begin() : -1;
}

void RowListModel::SetPage(std::int64_t first, int rows) {
    // The first place stays within the list, or at 0 when the list is empty.
    first = std::clamp<std::int64_t>(first, 0, std::max<std::int64_t>(0, total_ - 1));
    rows = std::max(1, rows);
    if (first == first_ && rows == pageRows_) return;
    const int before = Shown();
    first_ = first;
    pageRows_ = rows;
    const int after = Shown();
    // Only the difference in length is inserted or removed, at the end, and then the whole page is
    // announced as changed. Moving from place 0 to 80 in a list of 100 with 40 rows removes rows
    // 20 to 39 and refreshes rows 0 to 19.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        endInsertRows();
    }
    if (after > 0) emit dataChanged(index(0, 0), index(after - 1, 1));
}

int RowListModel::Shown() const {
    return static_cast<int>(std::clamp<std::int64_t>(total_ - first_, 0, pageRows_));
}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Shown();
}

int RowListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    const std::int64_t line = LineAt(index.row());
    if (!file_ || line < 0) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::CheckStateRole && index.column() == 0)
        return marked_.count(line) ? Qt::Checked : Qt::Unchecked;
    // Other roles leave here, before the file is read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole) return {};
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return QString::number(line + 1);
        return {};
    }
    // A line another program took away is missing, never shown as something else.
    const FileLine text = file_->Line(line);
    if (text.Kind == FileLine::State::Missing) {
        if (role == Qt::DisplayRole) return tr("(missing)");
        if (role == Qt::ForegroundRole) return QBrush(QColor(120, 120, 120));
        return tr("Line %1 is missing: the file changed on disk.").arg(line + 1);
    }
    if (role == Qt::DisplayRole) {
        QString shown =
            QString::fromLatin1(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
        // An ellipsis marks a line whose text was cut.
        if (text.Kind == FileLine::State::Cut) shown += QChar(0x2026);
        return shown;
    }
    ReadRow row;
    std::string why;
    // A line that reads has no tooltip and no colour of its own; one that fails turns red and
    // gives the reason.
    if (ReadRowLine(text, layout_, row, &why)) return {};
    if (role == Qt::ForegroundRole) return QBrush(QColor(190, 0, 0));
    return tr("Line %1 does not read: %2").arg(line + 1).arg(QString::fromStdString(why));
}

Qt::ItemFlags RowListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool RowListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const std::int64_t line = LineAt(index.row());
    if (role != Qt::CheckStateRole || index.column() != 0 || line < 0) return false;
    SetMarked(line, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

void RowListModel::SetMarked(std::int64_t line, bool marked) {
    // Insert and erase both tell whether the set changed, so repeating a mark emits nothing.
    const bool changed = marked ? marked_.insert(line).second : marked_.erase(line) > 0;
    if (!changed) return;
    const std::int64_t place = PlaceOf(line);
    // An unlisted line has place -1, which lies below any first place, so no row is refreshed for
    // it. MarksChanged still follows.
    if (place >= first_ && place < first_ + Shown()) {
        const QModelIndex at = index(static_cast<int>(place - first_), 0);
        emit dataChanged(at, at, {Qt::CheckStateRole});
    }
    emit MarksChanged();
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr("Line") : tr("Row");
}

}  // namespace dodeko
