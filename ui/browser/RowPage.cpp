// The page of lines in view, with its scroll bar over the whole list.
#include "ui/browser/RowPage.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "ui/browser/RowListModel.h"
#include "ui/widgets/Named.h"

namespace dodeko {

// Shows one page of a longer list in a table and moves that page over the whole list. Dragging,
// the wheel, the keys and jumps set the value of RowScroll; a changed value runs PageMoved, which
// loads the page from that place and selects again. current_ holds a line number, not a table row,
// so it survives paging; PlaceOf and LineAt translate between them. selecting_ marks selection
// changes made here, so that they are not reported as the user's. Update has to run after the list
// changes, because the scroll range is worked out there.
RowPage::RowPage(RowListModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    RowTable = Named(new QTableView(this), "RowTable", tr("Rows"));
    RowTable->setModel(model_);
    RowTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    RowTable->setSelectionMode(QAbstractItemView::SingleSelection);
    RowTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RowTable->setWordWrap(false);
    RowTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RowTable->verticalHeader()->hide();
    RowTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for all rows lets FullRows get its count by a plain division.
    RowTable->verticalHeader()->setDefaultSectionSize(RowTable->fontMetrics().height() + 4);
    RowTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    RowTable->horizontalHeader()->resizeSection(
        0, RowTable->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 8);
    RowTable->horizontalHeader()->setStretchLastSection(true);
    // The table holds only the rows in view; this scroll bar moves them over the whole list.
    RowTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Key presses arrive at the table but wheel and resize events at its viewport, so eventFilter
    // has to watch both.
    RowTable->installEventFilter(this);
    RowTable->viewport()->installEventFilter(this);
    RowScroll = Named(new QScrollBar(Qt::Vertical, this), "RowScroll", tr("Place in the rows"));
    RowScroll->setRange(0, 0);
    connect(RowScroll, &QScrollBar::valueChanged, this, &RowPage::PageMoved);
    connect(RowTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // SelectCurrent moves the selection too; without this test, paging would overwrite
                // current_ and emit CurrentChanged.
                if (selecting_ || !current.isValid()) return;
                current_ = model_->LineAt(current.row());
                emit CurrentChanged(current_);
            });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(RowTable, 1);
    row->addWidget(RowScroll);
}

int RowPage::FullRows() const {
    const int height = RowTable->verticalHeader()->defaultSectionSize();
    // A viewport 410 pixels high with rows of 20 gives 20 whole rows. The result is at least 1,
    // even before the widget has a height, so paging moves by at least one row.
    return std::max(1, RowTable->viewport()->height() / std::max(1, height));
}

void RowPage::Update() {
    const int rows = FullRows();
    // The last first row leaves a full page: 1000 rows with 20 in view give 980. A list shorter
    // than the page gives 0, and the bar cannot move.
    const std::int64_t last = std::max<std::int64_t>(0, model_->Total() - rows);
    // A scroll bar counts in int: a list longer than that is reached by Go to line.
    RowScroll->setRange(0, static_cast<int>(std::min<std::int64_t>(last, INT_MAX)));
    RowScroll->setPageStep(rows);
    RowScroll->setSingleStep(1);
    // Needed even when setRange has already run PageMoved: a list that grew leaves the value as it
    // was, so no signal would load the new rows.
    model_->SetPage(RowScroll->value(), rows + 1);  // and the row cut by the bottom edge
    SelectCurrent();
}

void RowPage::Rewind() {
    RowScroll->setValue(0);
    // setValue sends no signal when the bar already stands at 0, so Update loads the page in that
    // case.
    Update();
}

void RowPage::SetCurrent(std::int64_t line, bool centre) {
    // Set before the bar moves, because PageMoved runs inside setValue and selects current_.
    current_ = line;
    const std::int64_t place = model_->PlaceOf(line);
    if (centre && place >= 0) {
        // Place 100 with 20 whole rows puts the page at 90. Near the top the result is held at 0,
        // near the end at the maximum of the bar.
        const std::int64_t first = std::max<std::int64_t>(0, place - FullRows() / 2);
        RowScroll->setValue(static_cast<int>(std::min<std::int64_t>(first, RowScroll->maximum())));
    }
    SelectCurrent();
}

void RowPage::PageMoved(int first) {
    model_->SetPage(first, FullRows() + 1);
    SelectCurrent();
}

// The current row, selected when the page shows it.
void RowPage::SelectCurrent() {
    const std::int64_t place = model_->PlaceOf(current_);
    // Place 105 on a page that begins at 100 is table row 5.
    const std::int64_t row = place - model_->First();
    selecting_ = true;
    if (place >= 0 && row < model_->rowCount())
        RowTable->selectionModel()->setCurrentIndex(
            model_->index(static_cast<int>(row), 1),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        RowTable->selectionModel()->clear();
    selecting_ = false;
}

// The keyboard moves the current row over the whole list, the page following it.
void RowPage::MoveTo(std::int64_t place) {
    if (model_->Total() == 0) return;
    place = std::clamp<std::int64_t>(place, 0, model_->Total() - 1);
    const int rows = FullRows();
    std::int64_t first = model_->First();
    // The page moves only as far as it must. With the page at 100 and 20 whole rows, place 99
    // moves it to 99 and place 120 to 101, where the target is the last whole row.
    if (place < first) first = place;
    if (place >= first + rows) first = place - rows + 1;
    RowScroll->setValue(static_cast<int>(std::min<std::int64_t>(first, RowScroll->maximum())));
    current_ = model_->LineAtPlace(place);
    SelectCurrent();
    // Emitted by hand, since the selection handler stays silent while SelectCurrent works.
    emit CurrentChanged(current_);
}

bool RowPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RowTable->viewport() && event->type() == QEvent::Resize) {
        Update();
    } else if (watched == RowTable->viewport() && event->type() == QEvent::Wheel) {
        // Qt counts 120 to a wheel notch, positive away from the user, so one notch up takes three
        // rows off the value. Returning true keeps the table from handling the wheel itself.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        RowScroll->setValue(RowScroll->value() - notches * 3);
        return true;
    } else if (watched == RowTable && event->type() == QEvent::KeyPress) {
        // Steps past either end need no test here, since MoveTo clamps the place.
        const std::int64_t place = model_->PlaceOf(current_);
        const int rows = FullRows();
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
                MoveTo(place - 1);
                return true;
            case Qt::Key_Down:
                MoveTo(place + 1);
                return true;
            case Qt::Key_PageUp:
                MoveTo(place - rows);
                return true;
            case Qt::Key_PageDown:
                MoveTo(place + rows);
                return true;
            case Qt::Key_Home:
                MoveTo(0);
                return true;
            case Qt::Key_End:
                MoveTo(model_->Total() - 1);
                return true;
            // The current line is marked or unmarked, whichever column has the focus.
            case Qt::Key_Space:
                if (current_ >= 0) model_->SetMarked(current_, !model_->Marked().count(current_));
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dodeko
