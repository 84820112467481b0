// The find box of the rows browser.
#include "ui/browser/FindBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "engine/files/RowFile.h"
#include "engine/files/RowFind.h"
#include "engine/rows/RowFilter.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

// Turns the find controls into a query, runs it in a RowFinder and reports on it. The button and
// Return only emit StartAsked; the owner answers with Start, passing the file and its layout, and
// then calls Follow repeatedly until it returns lines. finder_ is the state all of this turns on:
// it is set from Start until the results are taken or cancelled, and the button reads Stop for
// just as long. Stop still leads to results through Follow, while Cancel drops them.
FindBar::FindBar(QWidget* parent) : QGroupBox(tr("Find"), parent) {
    Named(this, "GrpFind", tr("Find"));
    auto* grid = new QGridLayout(this);
    CBFindKind_ = Named(new QComboBox(this), "CBFindKind", tr("Find"));
    CBFindKind_->addItems({tr("Notes"), tr("Intervals")});
    EdtFind_ = Named(new QLineEdit(this), "EdtFind", tr("Segment"));
    EdtFind_->setPlaceholderText(tr("e.g. 1 2"));
    SpinFindPosition_ = Named(new QSpinBox(this), "SpinFindPosition", tr("At position"));
    // The lowest value, 0, is the one shown as "anywhere".
    SpinFindPosition_->setRange(0, kMaxRowSize);
    SpinFindPosition_->setSpecialValueText(tr("anywhere"));
    ButFind_ = Named(new QPushButton(tr("Find"), this), "ButFind", tr("Find"));
    ButShowAll_ =
        Named(new QPushButton(tr("Show all rows"), this), "ButShowAll", tr("Show all rows"));
    ButShowAll_->setEnabled(false);
    FindProgress_ = Named(new QProgressBar(this), "FindProgress", tr("Share of the file searched"));
    // Counted in thousandths, the scale Follow uses: a share of 0.25 sets the bar to 250.
    FindProgress_->setRange(0, 1000);
    FindProgress_->setTextVisible(false);
    FindProgress_->hide();
    EdtFindWhere_ = Named(new QLineEdit(this), "EdtFindWhere", tr("Properties"));
    EdtFindWhere_->setPlaceholderText(tr("e.g. classes=IR combinatorial=I derived=3"));
    EdtFindWhere_->setToolTip(
        tr("Each NAME=VALUE must hold: classes=I, IR, IRMQ...; combinatorial=P, I, RI, R or "
           "all; invariant=R, RI, M5...; derived=K or a set class; segment=POS:K:SETCLASS"));
    ButSaveListed_ = Named(new QPushButton(tr("Save listed rows..."), this), "ButSaveListed",
                           tr("Save listed rows..."));
    ButSaveListed_->setEnabled(false);
    LblFind_ = Named(new QLabel(this), "LblFind", QString());
    LblFind_->setAccessibleDescription(tr("Find result"));
    LblFind_->setWordWrap(true);

    grid->addWidget(CBFindKind_, 0, 0);
    grid->addWidget(EdtFind_, 0, 1, 1, 3);
    grid->addWidget(BuddyLabel(this, "LblFindPosition", tr("At position:"), SpinFindPosition_), 1,
                    0);
    grid->addWidget(SpinFindPosition_, 1, 1);
    grid->addWidget(ButFind_, 1, 2);
    grid->addWidget(ButShowAll_, 1, 3);
    grid->addWidget(BuddyLabel(this, "LblFindWhere", tr("&Properties:"), EdtFindWhere_), 2, 0);
    grid->addWidget(EdtFindWhere_, 2, 1, 1, 2);
    grid->addWidget(ButSaveListed_, 2, 3);
    grid->addWidget(FindProgress_, 3, 0, 1, 4);
    grid->addWidget(LblFind_, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    // One button does both jobs, so what a click means is decided by Finding() at that moment, not
    // by the button's text.
    connect(ButFind_, &QPushButton::clicked, this, [this] {
        if (Finding())
            Stop();
        else
            emit StartAsked();
    });
    // Return starts a find but does not stop one: while a find runs it is ignored.
    for (QLineEdit* field : {EdtFind_, EdtFindWhere_})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (!Finding()) emit StartAsked();
        });
    connect(ButShowAll_, &QPushButton::clicked, this, &FindBar::ShowAllAsked);
    connect(ButSaveListed_, &QPushButton::clicked, this, &FindBar::SaveListedAsked);
}

// Defined here because the header only declares RowFinder, and unique_ptr needs the complete type
// to delete it.
FindBar::~FindBar() = default;

// Reads the properties first, then the segment, and stops at the first that fails. The controls
// change only after both have been read, so a refused start leaves the button and the progress bar
// as they were.
bool FindBar::Start(const RowFile& file, const LineLayout& layout) {
    std::string why;
    // The properties, each of which a row found must have.
    std::optional<RowFilter> filter;
    const std::optional<FilterChoice> choice =
        ReadFilterText(EdtFindWhere_->text().toLatin1().toStdString(), &why);
    if (choice && !choice->Empty())
        filter = RowFilter::Make(*choice, RowType::AllInt, layout.RowSize, 0, why);
    // Two failures meet here: text that does not read, and properties that read but give no filter
    // for this row size. An empty choice is neither; it goes on without a filter.
    if (!choice || (!choice->Empty() && !filter)) {
        Say(QString::fromStdString(why));
        return false;
    }
    // No segment with properties: every row is a candidate.
    const bool intervals = CBFindKind_->currentIndex() == 1;
    std::optional<SegmentQuery> query;
    // The position box plays no part in this case. Without a filter, an empty segment goes to
    // ReadSegment like any other text.
    if (filter && EdtFind_->text().trimmed().isEmpty())
        query = SegmentQuery{intervals, {}, 0};
    else
        query = ReadSegment(EdtFind_->text().toLatin1().toStdString(), intervals,
                            SpinFindPosition_->value(), layout, &why);
    if (!query) {
        Say(QString::fromStdString(why));
        return false;
    }
    finder_ = std::make_unique<RowFinder>(file, layout, std::move(*query), std::move(filter));
    SetShownText(ButFind_, tr("Stop"));
    FindProgress_->setValue(0);
    FindProgress_->show();
    return true;
}

void FindBar::Stop() {
    // The finder stays in place after this, so Finding() holds until Follow has collected the
    // rows.
    if (finder_) finder_->Stop();
}

// Also clears the result line. Show all rows keeps its state, since no new list came of this find.
void FindBar::Cancel() {
    if (!finder_) return;
    finder_.reset();
    FindProgress_->hide();
    SetShownText(ButFind_, tr("Find"));
    Say(QString());
}

std::optional<FoundLines> FindBar::Follow() {
    if (!finder_) return std::nullopt;
    // Until the find is done, a call only refreshes the bar and the running count, so nullopt can
    // mean "not yet" as well as "no find".
    if (!finder_->Done()) {
        FindProgress_->setValue(static_cast<int>(finder_->Share() * 1000));
        Say(tr("Finding: %1 rows so far").arg(CountText(finder_->MatchCount())));
        return std::nullopt;
    }
    const std::int64_t count = finder_->MatchCount();
    // Must be read before TakeMatches hands the lines over.
    const std::size_t kept = finder_->Matches().size();
    QString text = count == 1 ? tr("1 row found") : tr("%1 rows found").arg(CountText(count));
    if (finder_->Stopped()) text += tr(" before the find was stopped");
    if (finder_->FileChanged()) text += tr(" before the file changed on disk");
    // The finder can count more rows than it keeps: with 5 matches and 3 kept, the line ends "5
    // rows found; the first 3 are listed".
    if (static_cast<std::int64_t>(kept) < count)
        text += tr("; the first %1 are listed").arg(CountText(static_cast<std::int64_t>(kept)));
    FoundLines found{finder_->TakeMatches(), finder_->FileChanged()};
    // The text and the lines are complete by now; nothing below may use the finder.
    finder_.reset();
    Say(text);
    FindProgress_->hide();
    SetShownText(ButFind_, tr("Find"));
    ButShowAll_->setEnabled(true);
    return found;
}

void FindBar::Say(const QString& text) {
    SetShownText(LblFind_, text);
}

void FindBar::SetShowAllEnabled(bool on) {
    ButShowAll_->setEnabled(on);
}

void FindBar::SetSaveListedEnabled(bool on) {
    ButSaveListed_->setEnabled(on);
}

}  // namespace dodeko
