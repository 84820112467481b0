// The layout bar of the rows browser.
#include "ui/browser/LayoutBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "ui/widgets/Named.h"

namespace dodeko {

// Keeps a LineLayout and a row of controls in step, in both directions. An edit to any control
// runs ControlsChanged, which builds a whole layout from all of them, stores it and emits Changed
// if it differs from layout_. SetLayout goes the other way, with updating_ set so that the
// controls' own signals are ignored meanwhile. layout_ is what Layout() returns, and it also
// supplies the separator when a separator field is empty.
LayoutBar::LayoutBar(QWidget* parent) : QGroupBox(tr("Line layout"), parent) {
    Named(this, "GrpLayout", tr("Line layout"));
    auto* row = new QHBoxLayout(this);
    SpinRowSize_ = new QSpinBox(this);
    SpinRowSize_->setRange(kMinRowSize, kMaxRowSize);
    Named(SpinRowSize_, "SpinRowSize", tr("Notes in the scale"));
    ChBNotes_ = Named(new QCheckBox(tr("Notes"), this), "ChBNotes", tr("Notes"));
    CBNotesBase_ = Named(new QComboBox(this), "CBNotesBase", tr("Notes base"));
    CBNotesBase_->addItems({tr("base 0"), tr("base 1")});
    ChBIntervals_ = Named(new QCheckBox(tr("Intervals"), this), "ChBIntervals", tr("Intervals"));
    CBIntervalsBase_ = Named(new QComboBox(this), "CBIntervalsBase", tr("Intervals base"));
    CBIntervalsBase_->addItems({tr("base 0"), tr("base 1"), tr("base 2")});
    ChBSepFields_ =
        Named(new QCheckBox(tr("Separate fields"), this), "ChBSepFields", tr("Separate fields"));
    EdtListSep_ = Named(new QLineEdit(this), "EdtListSep", tr("List separator"));
    EdtFieldSep_ = Named(new QLineEdit(this), "EdtFieldSep", tr("Field separator"));
    for (QLineEdit* edit : {EdtListSep_, EdtFieldSep_}) {
        edit->setMaxLength(1);
        // Wide enough for two capital Ms, though the field takes one character; the 12 pixels are
        // for its frame.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    }
    row->addWidget(BuddyLabel(this, "LblRowSize", tr("Notes in the scale:"), SpinRowSize_));
    row->addWidget(SpinRowSize_);
    row->addSpacing(8);
    row->addWidget(ChBNotes_);
    row->addWidget(CBNotesBase_);
    row->addSpacing(8);
    row->addWidget(ChBIntervals_);
    row->addWidget(CBIntervalsBase_);
    row->addSpacing(8);
    row->addWidget(ChBSepFields_);
    row->addSpacing(8);
    row->addWidget(BuddyLabel(this, "LblListSep", tr("List separator:"), EdtListSep_));
    row->addWidget(EdtListSep_);
    row->addWidget(BuddyLabel(this, "LblFieldSep", tr("Field separator:"), EdtFieldSep_));
    row->addWidget(EdtFieldSep_);
    row->addStretch(1);

    connect(SpinRowSize_, &QSpinBox::valueChanged, this, &LayoutBar::ControlsChanged);
    for (QCheckBox* box : {ChBNotes_, ChBIntervals_, ChBSepFields_})
        connect(box, &QCheckBox::toggled, this, &LayoutBar::ControlsChanged);
    for (QComboBox* box : {CBNotesBase_, CBIntervalsBase_})
        connect(box, &QComboBox::currentIndexChanged, this, &LayoutBar::ControlsChanged);
    for (QLineEdit* edit : {EdtListSep_, EdtFieldSep_})
        connect(edit, &QLineEdit::textChanged, this, &LayoutBar::ControlsChanged);
    // The argument is layout_ itself. That works because ControlsChanged returns early during the
    // update, so layout_ keeps its values until every control has been set.
    SetLayout(layout_);
}

// Each setter below may fire a change signal while the other controls still hold old values;
// without updating_, ControlsChanged would store and announce such a mixed layout.
void LayoutBar::SetLayout(const LineLayout& layout) {
    updating_ = true;
    SpinRowSize_->setValue(layout.RowSize);
    ChBNotes_->setChecked(layout.SaveNotes);
    CBNotesBase_->setCurrentIndex(layout.NotesBase);
    ChBIntervals_->setChecked(layout.SaveIntervals);
    // Offsets -1, 0 and 1 are the entries base 0, base 1 and base 2; ControlsChanged takes the 1
    // off again. The notes base needs no shift, as its index is the base.
    CBIntervalsBase_->setCurrentIndex(layout.IntervalsOffset + 1);
    ChBSepFields_->setChecked(layout.SeparateFields);
    EdtListSep_->setText(QString(QLatin1Char(layout.ListSeparator)));
    EdtFieldSep_->setText(QString(QLatin1Char(layout.FieldSeparator)));
    updating_ = false;
    layout_ = layout;
    // Done here too, because ControlsChanged, which otherwise sets these, was held off.
    CBNotesBase_->setEnabled(layout.SaveNotes);
    CBIntervalsBase_->setEnabled(layout.SaveIntervals);
}

// Leaves updating_ unset, so the spin box's signal runs through ControlsChanged. The spin box
// keeps the size within its range and sends nothing when the value stays the same.
void LayoutBar::SetRowSize(std::int32_t size) {
    SpinRowSize_->setValue(size);
}

void LayoutBar::ControlsChanged() {
    if (updating_) return;
    LineLayout layout;
    layout.RowSize = SpinRowSize_->value();
    layout.SaveNotes = ChBNotes_->isChecked();
    layout.NotesBase = CBNotesBase_->currentIndex();
    layout.SaveIntervals = ChBIntervals_->isChecked();
    layout.IntervalsOffset = CBIntervalsBase_->currentIndex() - 1;
    layout.SeparateFields = ChBSepFields_->isChecked();
    // An empty separator field keeps the character it had.
    layout.ListSeparator = EdtListSep_->text().isEmpty() ? layout_.ListSeparator
                                                         : EdtListSep_->text().at(0).toLatin1();
    layout.FieldSeparator = EdtFieldSep_->text().isEmpty() ? layout_.FieldSeparator
                                                           : EdtFieldSep_->text().at(0).toLatin1();
    CBNotesBase_->setEnabled(layout.SaveNotes);
    CBIntervalsBase_->setEnabled(layout.SaveIntervals);
    // Clearing a separator field ends here, since the old character still stands. Replacing ";"
    // with "," by deleting and typing therefore gives one Changed, not two.
    if (layout == layout_) return;
    // Stored before the signal, so a slot that calls Layout() gets the new one.
    layout_ = layout;
    emit Changed(layout_);
}

}  // namespace dodeko
