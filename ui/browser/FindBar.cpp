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

// Builds the find box and runs one find at a time over a result file. Start turns the controls
// into a query and an optional filter and hands both to a RowFinder. While that object exists a
// find counts as running, and the Find button reads Stop. Follow has to be called repeatedly: it
// shows progress and, once the finder is done, hands the lines over and frees it. The buttons only
// emit signals, except that Find stops a running find directly.
FindBar::FindBar(QWidget* parent) : QGroupBox(tr("Find"), parent) {
    Named(this, "GrpFind", tr("Find"));
    auto* grid = new QGridLayout(this);
    CBFindKind = Named(new QComboBox(this), "CBFindKind", tr("Find"));
    // The order matters: Start takes index 1 to mean intervals.
    CBFindKind->addItems({tr("Notes"), tr("Intervals")});
    EdtFind = Named(new QLineEdit(this), "EdtFind", tr("Segment"));
    EdtFind->setPlaceholderText(tr("e.g. 1 2"));
    SpinFindPosition = Named(new QSpinBox(this), "SpinFindPosition", tr("At position"));
    SpinFindPosition->setRange(0, kMaxRowSize);
    // Qt shows this text in place of the minimum, so position 0 reads as "anywhere".
    SpinFindPosition->setSpecialValueText(tr("anywhere"));
    ButFind = Named(new QPushButton(tr("Find"), this), "ButFind", tr("Find"));
    ButShowAll =
        Named(new QPushButton(tr("Show all rows"), this), "ButShowAll", tr("Show all rows"));
    ButShowAll->setEnabled(false);
    FindProgress = Named(new QProgressBar(this), "FindProgress", tr("Share of the file searched"));
    // Follow scales the share searched to thousandths, so a share of 0.25 sets the bar to 250.
    FindProgress->setRange(0, 1000);
    FindProgress->setTextVisible(false);
    FindProgress->hide();
    EdtFindWhere = Named(new QLineEdit(this), "EdtFindWhere", tr("Properties"));
    EdtFindWhere->setPlaceholderText(tr("e.g. classes=IR combinatorial=I derived=3"));
    EdtFindWhere->setToolTip(
        tr("Each NAME=VALUE must hold: classes=I, IR, IRMQ...; combinatorial=P, I, RI, R or "
           "all; invariant=R, RI, M5...; derived=K or a set class; segment=POS:K:SETCLASS"));
    ButSaveListed = Named(new QPushButton(tr("Save listed rows..."), this), "ButSaveListed",
                          tr("Save listed rows..."));
    ButSaveListed->setEnabled(false);
    LblFind = Named(new QLabel(this), "LblFind", QString());
    LblFind->setAccessibleDescription(tr("Find result"));
    LblFind->setWordWrap(true);

    grid->addWidget(CBFindKind, 0, 0);
    grid->addWidget(EdtFind, 0, 1, 1, 3);
    grid->addWidget(BuddyLabel(this, "LblFindPosition", tr("At position:"), SpinFindPosition), 1,
                    0);
    grid->addWidget(SpinFindPosition, 1, 1);
    grid->addWidget(ButFind, 1, 2);
    grid->addWidget(ButShowAll, 1, 3);
    grid->addWidget(BuddyLabel(this, "LblFindWhere", tr("&Properties:"), EdtFindWhere), 2, 0);
    grid->addWidget(EdtFindWhere, 2, 1, 1, 2);
    grid->addWidget(ButSaveListed, 2, 3);
    grid->addWidget(FindProgress, 3, 0, 1, 4);
    grid->addWidget(LblFind, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    connect(ButFind, &QPushButton::clicked, this, [this] {
        if (Finding())
            Stop();
        else
            emit StartAsked();
    });
    // Enter in either field can start a find but does not stop one, unlike the button, which does
    // both.
    for (QLineEdit* field : {EdtFind, EdtFindWhere})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (!Finding()) emit StartAsked();
        });
    connect(ButShowAll, &QPushButton::clicked, this, &FindBar::ShowAllAsked);
    connect(ButSaveListed, &QPushButton::clicked, this, &FindBar::SaveListedAsked);
}

// Defined here because the header only forward-declares RowFinder, and unique_ptr needs the
// complete type to delete it.
FindBar::~FindBar() = default;

bool FindBar::Start(const RowFile& file, const LineLayout& layout) {
    std::string why;
    // The properties, each of which a row found must have.
    std::optional<RowFilter> filter;
    const std::optional<FilterChoice> choice =
        ReadFilterText(EdtFindWhere->text().toLatin1().toStdString(), &why);
    // Without properties the filter stays empty and the segment alone decides.
    if (choice && !choice->Empty())
        filter = RowFilter::Make(*choice, RowType::AllInt, layout.RowSize, 0, why);
    // Two failures end here: the properties did not read, or they read but no filter could be made
    // from them. No finder has been created yet, so the controls stay as they were.
    if (!choice || (!choice->Empty() && !filter)) {
        Say(QString::fromStdString(why));
        return false;
    }
    // No segment with properties: every row is a candidate.
    const bool intervals = CBFindKind->currentIndex() == 1;
    std::optional<SegmentQuery> query;
    // The position box is ignored in this case. A blank segment without properties goes to
    // ReadSegment like any other text.
    if (filter && EdtFind->text().trimmed().isEmpty())
        query = SegmentQuery{intervals, {}, 0};
    else
        query = ReadSegment(EdtFind->text().toLatin1().toStdString(), intervals,
                            SpinFindPosition->value(), layout, &why);
    if (!query) {
        Say(QString::fromStdString(why));
        return false;
    }
    // From here Finding() is true, until Follow collects the result or Cancel drops it.
    finder_ = std::make_unique<RowFinder>(file, layout, std::move(*query), std::move(filter));
    SetShownText(ButFind, tr("Stop"));
    FindProgress->setValue(0);
    FindProgress->show();
    return true;
}

void FindBar::Stop() {
    // The finder is kept, so Finding() stays true and the button still reads Stop until Follow
    // sees that the find is done.
    if (finder_) finder_->Stop();
}

void FindBar::Cancel() {
    if (!finder_) return;
    // Destroying the finder discards its matches. The Show all button is left as it was, since no
    // new list comes out of this.
    finder_.reset();
    FindProgress->hide();
    SetShownText(ButFind, tr("Find"));
    Say(QString());
}

std::optional<FoundLines> FindBar::Follow() {
    if (!finder_) return std::nullopt;
    if (!finder_->Done()) {
        FindProgress->setValue(static_cast<int>(finder_->Share() * 1000));
        Say(tr("Finding: %1 rows so far").arg(CountText(finder_->MatchCount())));
        return std::nullopt;
    }
    // Both numbers are taken before TakeMatches hands the lines over. The count can exceed the
    // lines kept: with 5000 matches and 1000 kept, the text gives 5000 found and says the first
    // 1000 are listed.
    const std::int64_t count = finder_->MatchCount();
    const std::size_t kept = finder_->Matches().size();
    QString text = count == 1 ? tr("1 row found") : tr("%1 rows found").arg(CountText(count));
    if (finder_->Stopped()) text += tr(" before the find was stopped");
    if (finder_->FileChanged()) text += tr(" before the file changed on disk");
    if (static_cast<std::int64_t>(kept) < count)
        text += tr("; the first %1 are listed").arg(CountText(static_cast<std::int64_t>(kept)));
    // Everything needed from the finder is read by this point, because the next step destroys it.
    FoundLines found{finder_->TakeMatches(), finder_->FileChanged()};
    finder_.reset();
    Say(text);
    FindProgress->hide();
    SetShownText(ButFind, tr("Find"));
    // Enabled even when nothing was found, so that the user can get back from an empty list.
    ButShowAll->setEnabled(true);
    return found;
}

void FindBar::Say(const QString& text) {
    SetShownText(LblFind, text);
}

void FindBar::SetShowAllEnabled(bool on) {
    ButShowAll->setEnabled(on);
}

void FindBar::SetSaveListedEnabled(bool on) {
    ButSaveListed->setEnabled(on);
}

}  // namespace dodeko
