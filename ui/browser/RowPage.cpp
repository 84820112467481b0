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

// Shows a window onto a long list: the table gets the rows that fit and one more, and the scroll
// bar holds the place of the first. A move of the bar, by mouse, wheel or key, ends in PageMoved,
// which sets the model's page and selects the current line again. current_ is a line of the file,
// not a row of the table, so it survives paging and filtering. Update has to be called when the
// list changes its length. CurrentChanged is emitted for the user's moves, not for SetCurrent.
RowPage::RowPage(RowListModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    RowTable_ = Named(new QTableView(this), "RowTable", tr("Rows"));
    setFocusProxy(RowTable_);  // the list is what the arrows move in
    RowTable_->setModel(model_);
    RowTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    RowTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    RowTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RowTable_->setWordWrap(false);
    RowTable_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RowTable_->verticalHeader()->hide();
    RowTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    RowTable_->verticalHeader()->setDefaultSectionSize(RowTable_->fontMetrics().height() + 4);
    RowTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    RowTable_->horizontalHeader()->resizeSection(
        0, RowTable_->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 8);
    RowTable_->horizontalHeader()->setStretchLastSection(true);
    // The table holds only the rows in view; this scroll bar moves them over the whole list.
    RowTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RowTable_->installEventFilter(this);
    RowTable_->viewport()->installEventFilter(this);
    RowScroll_ = Named(new QScrollBar(Qt::Vertical, this), "RowScroll", tr("Place in the rows"));
    RowScroll_->setRange(0, 0);
    connect(RowScroll_, &QScrollBar::valueChanged, this, &RowPage::PageMoved);
    // selecting_ is set while SelectCurrent changes the selection, so that its changes are not
    // taken for the user's. The connection has to follow setModel, which gives the table a new
    // selection model.
    connect(RowTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (selecting_ || !current.isValid()) return;
                current_ = model_->LineAt(current.row());
                emit CurrentChanged(current_);
            });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(RowTable_, 1);
    row->addWidget(RowScroll_);
}

int RowPage::FullRows() const {
    const int height = RowTable_->verticalHeader()->defaultSectionSize();
    // Both lower bounds are 1, so there is no division by zero and a page is never empty. 205
    // pixels at 20 a row give 10.
    return std::max(1, RowTable_->viewport()->height() / std::max(1, height));
}

void RowPage::Update() {
    const int rows = FullRows();
    // The bar ends where the last full page starts: 100 lines with 10 rows in view give 0 to 90. A
    // list shorter than the page gives 0.
    const std::int64_t last = std::max<std::int64_t>(0, model_->Total() - rows);
    // A scroll bar counts in int: a list longer than that is reached by Go to line.
    RowScroll_->setRange(0, static_cast<int>(std::min<std::int64_t>(last, INT_MAX)));
    RowScroll_->setPageStep(rows);
    RowScroll_->setSingleStep(1);
    model_->SetPage(RowScroll_->value(), rows + 1);  // and the row cut by the bottom edge
    SelectCurrent();
}

void RowPage::Rewind() {
    RowScroll_->setValue(0);
    // setValue signals nothing when the bar is at 0 already, so the page has to be set here as
    // well.
    Update();
}

void RowPage::SetCurrent(std::int64_t line, bool centre) {
    current_ = line;
    const std::int64_t place = model_->PlaceOf(line);
    if (centre && place >= 0) {
        // Half a page goes above the line: place 50 with 10 rows in view puts place 45 first. Near
        // the end, the bar's maximum holds the page back.
        const std::int64_t first = std::max<std::int64_t>(0, place - FullRows() / 2);
        RowScroll_->setValue(
            static_cast<int>(std::min<std::int64_t>(first, RowScroll_->maximum())));
    }
    SelectCurrent();
}

void RowPage::PageMoved(int first) {
    model_->SetPage(first, FullRows() + 1);
    SelectCurrent();
}

// The current row, selected when the page shows it.
void RowPage::SelectCurrent() {
    // A line that a find left out has no place. The selection is then cleared but current_ is
    // kept, so the line can be selected again once it is listed.
    const std::int64_t place = model_->PlaceOf(current_);
    const std::int64_t row = place - model_->First();
    selecting_ = true;
    if (place >= 0 && row < model_->rowCount())
        RowTable_->selectionModel()->setCurrentIndex(
            model_->index(static_cast<int>(row), 1),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        RowTable_->selectionModel()->clear();
    selecting_ = false;
}

// The keyboard moves the current row over the whole list, the page following it.
void RowPage::MoveTo(std::int64_t place) {
    // std::clamp needs a low bound no higher than the high one, and an empty list would give it 0
    // and -1.
    if (model_->Total() == 0) return;
    place = std::clamp<std::int64_t>(place, 0, model_->Total() - 1);
    const int rows = FullRows();
    std::int64_t first = model_->First();
    // The page moves only as far as it must: with place 20 first and 10 rows, going to 30 puts 21
    // first, and going to 19 puts 19 first.
    if (place < first) first = place;
    if (place >= first + rows) first = place - rows + 1;
    RowScroll_->setValue(static_cast<int>(std::min<std::int64_t>(first, RowScroll_->maximum())));
    current_ = model_->LineAtPlace(place);
    SelectCurrent();
    // Emitted by hand, as the guard in SelectCurrent holds back the signal of the selection.
    emit CurrentChanged(current_);
}

bool RowPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RowTable_->viewport() && event->type() == QEvent::Resize) {
        Update();
    } else if (watched == RowTable_->viewport() && event->type() == QEvent::Wheel) {
        // One notch of an ordinary wheel is 120, positive when turned up, so a notch up takes 3
        // off the place. Returning true keeps the table from scrolling by itself.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        RowScroll_->setValue(RowScroll_->value() - notches * 3);
        return true;
    } else if (watched == RowTable_ && event->type() == QEvent::KeyPress) {
        // For a line that is not listed the place is -1, and the clamp in MoveTo then takes both
        // Up and Down to the first place.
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
