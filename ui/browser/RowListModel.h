// The lines of a result file as a list model, read page by page.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/files/RowFile.h"
#include "engine/files/RowLine.h"

namespace dodeko {

// The lines of a result file as a table of line number and text, read from the file as the
// view asks for them. The list is every line indexed so far, or the lines a find kept; the
// table holds only the page of it in view, so that a view of forty million lines costs no more
// than one of forty. Each line can be marked by the check box beside its number; the marks
// stay with the file while it is open.
class RowListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RowListModel(QObject* parent = nullptr);

    void SetFile(const RowFile* file, const LineLayout& layout);
    void SetLayout(const LineLayout& layout);
    // The lines in view are read from the file again.
    void Reread();
    // Takes in the lines indexed since the last call; true when the list grew.
    bool Refresh();
    void SetFilter(std::vector<std::int64_t> lines);
    void ClearFilter();
    bool Filtered() const { return filtered_; }

    // The list: its length, the file's 0-based line at a place in it, and the place of a
    // line (-1 when it is not listed).
    std::int64_t Total() const { return total_; }
    std::int64_t LineAtPlace(std::int64_t place) const;
    std::int64_t PlaceOf(std::int64_t line) const;

    // The page: the place of its first row and how many rows it holds at most.
    void SetPage(std::int64_t first, int rows);
    std::int64_t First() const { return first_; }
    int PageRows() const { return pageRows_; }
    std::int64_t LineAt(int row) const { return LineAtPlace(first_ + row); }

    // The lines marked, in file order.
    const std::set<std::int64_t>& Marked() const { return marked_; }
    void SetMarked(std::int64_t line, bool marked);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void MarksChanged();

private:
    int Shown() const;

    const RowFile* file_ = nullptr;
    LineLayout layout_;
    std::int64_t total_ = 0;
    std::int64_t first_ = 0;
    int pageRows_ = 1;
    bool filtered_ = false;
    std::vector<std::int64_t> filter_;
    std::set<std::int64_t> marked_;
};

}  // namespace dodeko
