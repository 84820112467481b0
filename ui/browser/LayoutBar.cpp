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

// Shows a line layout as controls and reports the user's edits to it. An edit in any control leads
// to ControlsChanged, which builds a whole layout from all of them, compares it with the stored
// one and emits Changed only when they differ. SetLayout goes the other way and fills the controls
// silently, with a flag holding ControlsChanged back. SetRowSize goes through the spin box, so it
// is reported like an edit.
LayoutBar::LayoutBar(QWidget* parent) : QGroupBox(tr("Line layout"), parent) {
    Named(this, "GrpLayout", tr("Line layout"));
    auto* row = new QHBoxLayout(this);
    SpinRowSize = new QSpinBox(this);
    SpinRowSize->setRange(kMinRowSize, kMaxRowSize);
    Named(SpinRowSize, "SpinRowSize", tr("Notes in the scale"));
    ChBNotes = Named(new QCheckBox(tr("Notes"), this), "ChBNotes", tr("Notes"));
    CBNotesBase = Named(new QComboBox(this), "CBNotesBase", tr("Notes base"));
    // The index is the base itself, so the order of the items must stay.
    CBNotesBase->addItems({tr("base 0"), tr("base 1")});
    ChBIntervals = Named(new QCheckBox(tr("Intervals"), this), "ChBIntervals", tr("Intervals"));
    CBIntervalsBase = Named(new QComboBox(this), "CBIntervalsBase", tr("Intervals base"));
    // The index is one more than the stored offset: base 0 is offset -1, base 1 is 0 and base 2 is
    // 1.
    CBIntervalsBase->addItems({tr("base 0"), tr("base 1"), tr("base 2")});
    ChBSepFields =
        Named(new QCheckBox(tr("Separate fields"), this), "ChBSepFields", tr("Separate fields"));
    EdtListSep = Named(new QLineEdit(this), "EdtListSep", tr("List separator"));
    EdtFieldSep = Named(new QLineEdit(this), "EdtFieldSep", tr("Field separator"));
    for (QLineEdit* edit : {EdtListSep, EdtFieldSep}) {
        // A separator is a single character, and ControlsChanged reads only the first one.
        edit->setMaxLength(1);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    }
    row->addWidget(BuddyLabel(this, "LblRowSize", tr("Notes in the scale:"), SpinRowSize));
    row->addWidget(SpinRowSize);
    row->addSpacing(8);
    row->addWidget(ChBNotes);
    row->addWidget(CBNotesBase);
    row->addSpacing(8);
    row->addWidget(ChBIntervals);
    row->addWidget(CBIntervalsBase);
    row->addSpacing(8);
    row->addWidget(ChBSepFields);
    row->addSpacing(8);
    row->addWidget(BuddyLabel(this, "LblListSep", tr("List separator:"), EdtListSep));
    row->addWidget(EdtListSep);
    row->addWidget(BuddyLabel(this, "LblFieldSep", tr("Field separator:"), EdtFieldSep));
    row->addWidget(EdtFieldSep);
    row->addStretch(1);

    connect(SpinRowSize, &QSpinBox::valueChanged, this, &LayoutBar::ControlsChanged);
    for (QCheckBox* box : {ChBNotes, ChBIntervals, ChBSepFields})
        connect(box, &QCheckBox::toggled, this, &LayoutBar::ControlsChanged);
    for (QComboBox* box : {CBNotesBase, CBIntervalsBase})
        connect(box, &QComboBox::currentIndexChanged, this, &LayoutBar::ControlsChanged);
    for (QLineEdit* edit : {EdtListSep, EdtFieldSep})
        connect(edit, &QLineEdit::textChanged, this, &LayoutBar::ControlsChanged);
    // Shows the default layout. The argument is the stored layout itself, so the controls must not
    // write to it while they are being filled.
    SetLayout(layout_);
}

void LayoutBar::SetLayout(const LineLayout& layout) {
    // Each setter below can fire a change signal. Without the flag, the first one would build a
    // layout from half-filled controls, store it and emit Changed.
    updating_ = true;
    SpinRowSize->setValue(layout.RowSize);
    ChBNotes->setChecked(layout.SaveNotes);
    CBNotesBase->setCurrentIndex(layout.NotesBase);
    ChBIntervals->setChecked(layout.SaveIntervals);
    CBIntervalsBase->setCurrentIndex(layout.IntervalsOffset + 1);
    ChBSepFields->setChecked(layout.SeparateFields);
    EdtListSep->setText(QString(QLatin1Char(layout.ListSeparator)));
    EdtFieldSep->setText(QString(QLatin1Char(layout.FieldSeparator)));
    updating_ = false;
    layout_ = layout;
    // ControlsChanged returned early during the filling, so the base boxes are enabled or disabled
    // here.
    CBNotesBase->setEnabled(layout.SaveNotes);
    CBIntervalsBase->setEnabled(layout.SaveIntervals);
}

void LayoutBar::SetRowSize(std::int32_t size) {
    // The spin box signals only a real change of value, so setting the present size does nothing.
    // A size outside its range is clamped first.
    SpinRowSize->setValue(size);
}

void LayoutBar::ControlsChanged() {
    if (updating_) return;
    LineLayout layout;
    layout.RowSize = SpinRowSize->value();
    layout.SaveNotes = ChBNotes->isChecked();
    layout.NotesBase = CBNotesBase->currentIndex();
    layout.SaveIntervals = ChBIntervals->isChecked();
    layout.IntervalsOffset = CBIntervalsBase->currentIndex() - 1;
    layout.SeparateFields = ChBSepFields->isChecked();
    // An empty separator field keeps the character it had.
    layout.ListSeparator =
        EdtListSep->text().isEmpty() ? layout_.ListSeparator : EdtListSep->text().at(0).toLatin1();
    layout.FieldSeparator = EdtFieldSep->text().isEmpty() ? layout_.FieldSeparator
                                                          : EdtFieldSep->text().at(0).toLatin1();
    CBNotesBase->setEnabled(layout.SaveNotes);
    CBIntervalsBase->setEnabled(layout.SaveIntervals);
    // Clearing a separator field ends here: the old character is kept, so the layout is equal and
    // nothing is emitted. Typing a different character then counts as a change.
    if (layout == layout_) return;
    // Stored before the signal, so that a slot calling Layout() gets the new one.
    layout_ = layout;
    emit Changed(layout_);
}

}  // namespace dodeko
