#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "engine/RowFile.h"
#include "engine/RowLine.h"

namespace dodeko {

// The lines of a result file as a table of line number and text, read from the file as the
// view asks for them. It shows every line indexed so far, or only the lines a find kept.
class RowListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RowListModel(QObject* parent = nullptr);

    void SetFile(const RowFile* file, const LineLayout& layout);
    void SetLayout(const LineLayout& layout);
    // Takes in the lines indexed since the last call.
    void Refresh();
    void SetFilter(std::vector<std::int64_t> lines);
    void ClearFilter();
    bool Filtered() const { return filtered_; }

    // The file's 0-based line shown at a row of the table, and the row showing a line (-1
    // when it is not shown).
    std::int64_t LineAt(int row) const;
    int RowOf(std::int64_t line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const RowFile* file_ = nullptr;
    LineLayout layout_;
    int shown_ = 0;
    bool filtered_ = false;
    std::vector<std::int64_t> filter_;
};

}  // namespace dodeko
