// The list of a result file's lines as a page in view: the table, its own scroll bar over the
// whole list, and the keys and the wheel that move it.
#pragma once

#include <QWidget>
#include <cstdint>

class QScrollBar;
class QTableView;

namespace dodeko {

class RowListModel;

// The table holds only the page in view, so that forty million lines cost no more than forty;
// the scroll bar and the keys move the page and the current line over the whole list.
class RowPage : public QWidget {
    Q_OBJECT

public:
    RowPage(RowListModel* model, QWidget* parent = nullptr);

    // The list has grown or been replaced: the scroll bar follows it.
    void Update();
    // Back to the top of the list.
    void Rewind();
    // Makes a line (0-based) the current one, selected where the page shows it; `centre`
    // brings it to the middle of the page, as a jump lands in a text editor.
    void SetCurrent(std::int64_t line, bool centre);
    std::int64_t Current() const { return current_; }
    // The rows the page shows whole.
    int FullRows() const;

signals:
    // The user made another line current (0-based).
    void CurrentChanged(std::int64_t line);

private:
    void PageMoved(int first);
    void MoveTo(std::int64_t place);
    void SelectCurrent();
    bool eventFilter(QObject* watched, QEvent* event) override;

    RowListModel* model_;
    std::int64_t current_ = -1;
    bool selecting_ = false;
    QTableView* RowTable_ = nullptr;
    QScrollBar* RowScroll_ = nullptr;
};

}  // namespace dodeko
