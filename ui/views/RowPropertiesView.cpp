// The properties tab: a row's class, invariances, combinatoriality and set classes.
#include "ui/views/RowPropertiesView.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "engine/rows/RowReport.h"
#include "ui/widgets/Named.h"

namespace dodeko {

// Shows the analysis of one row as read-only text, for a group and a segment size picked by the
// user. ShowRow keeps a copy of the row and the base of its notes, and a change in either control
// runs Refresh, which analyses that copy again. Clear drops the row, and Refresh then does nothing
// until the next ShowRow.
RowPropertiesView::RowPropertiesView(QWidget* parent) : QWidget(parent) {
    CBPropGroup_ = Named(new QComboBox(this), "CBPropGroup", tr("Class under"));
    for (const char* group : {"T", "TI", "TIR", "TIRM", "TIRMQ"})
        CBPropGroup_->addItem(QString::fromLatin1(group));
    CBPropGroup_->setCurrentIndex(4);
    SpinSegmentSize_ = Named(new QSpinBox(this), "SpinSegmentSize", tr("Segment size"));
    SpinSegmentSize_->setRange(1, kMaxRowSize);
    SpinSegmentSize_->setValue(3);
    PropertiesText_ = Named(new QPlainTextEdit(this), "PropertiesText", tr("Properties"));
    PropertiesText_->setReadOnly(true);
    PropertiesText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PropertiesText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* grid = new QGridLayout(this);
    grid->addWidget(BuddyLabel(this, "LblPropGroup", tr("Class &under:"), CBPropGroup_), 0, 0);
    grid->addWidget(CBPropGroup_, 0, 1);
    grid->addWidget(BuddyLabel(this, "LblSegmentSize", tr("Se&gment size:"), SpinSegmentSize_), 0,
                    2);
    grid->addWidget(SpinSegmentSize_, 0, 3);
    grid->setColumnStretch(4, 1);
    // Set theory counts notes from 0, whatever the base the lines are written in.
    auto* note = new QLabel(tr("Notes from 0, as set theory writes them."), this);
    grid->addWidget(note, 1, 0, 1, 5);
    grid->addWidget(PropertiesText_, 2, 0, 1, 5);

    connect(CBPropGroup_, &QComboBox::currentIndexChanged, this, &RowPropertiesView::Refresh);
    connect(SpinSegmentSize_, &QSpinBox::valueChanged, this, &RowPropertiesView::Refresh);
}

void RowPropertiesView::ShowRow(const RowState& row, std::int32_t notesBase) {
    row_ = row;
    notesBase_ = notesBase;
    Refresh();
}

void RowPropertiesView::Clear() {
    row_.reset();
    PropertiesText_->clear();
}

QString RowPropertiesView::Text() const {
    return PropertiesText_->toPlainText();
}

RowGroup RowPropertiesView::Group() const {
    // The result is dereferenced unchecked, which relies on the box offering only texts
    // ParseRowGroup accepts; a new or translated item must keep to that.
    return *ParseRowGroup(CBPropGroup_->currentText().toStdString());
}

std::int32_t RowPropertiesView::SegmentSize() const {
    return SpinSegmentSize_->value();
}

void RowPropertiesView::Refresh() {
    if (!row_) return;
    const std::int32_t n = row_->RowSize;
    // Must come before SegmentSize is read. Lowering the maximum clamps a larger value and emits
    // valueChanged, so Refresh runs once inside itself: size 8 becomes 6 for a row of 6 notes.
    SpinSegmentSize_->setMaximum(n);
    // Notes is filled from index 1: a row of 12 takes Notes[1] to Notes[12], and index 0 is
    // skipped.
    const Row notes(row_->Notes.begin() + 1, row_->Notes.begin() + 1 + n);
    const RowProperties p = AnalyzeRow(notes, n, Group(), SegmentSize());
    QString text;
    for (const std::string& line : PropertiesLines(p, notesBase_))
        text += QString::fromStdString(line) + '\n';
    PropertiesText_->setPlainText(text);
}

}  // namespace dodeko
