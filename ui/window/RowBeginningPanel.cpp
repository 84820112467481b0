// The fixed beginning's panel: its controls, the row type and the input check.
#include "ui/window/RowBeginningPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "engine/rows/RowKinds.h"
#include "settings/ProgramSettings.h"
#include "ui/widgets/Named.h"

namespace dodeko {

RowBeginningPanel::RowBeginningPanel(const SharedOutputSettings& output, QWidget* parent)
    : QFrame(parent), output_(output) {
    setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 8, 4);
    grid->setHorizontalSpacing(8);
    BuildScaleRow(grid);
    BuildNotesRow(grid);
    BuildIntervalsRow(grid);
    Connect();
    row_.RowSize = SENum_->value();
}

// Row 1: scale and row type.
void RowBeginningPanel::BuildScaleRow(QGridLayout* grid) {
    SENum_ = Named(new QSpinBox(this), "SENum", tr("Scale:"));
    SENum_->setRange(kMinRowSize, kMaxRowSize);
    SENum_->setValue(12);
    // A typed size applies when it is complete (Enter, leaving the field, the arrows), never
    // at a keystroke on the way: "13" does not pass through a 2-note scale at its "1".
    SENum_->setKeyboardTracking(false);
    SENum_->setToolTip(tr("The size of scale - number of notes"));
    CBRowType_ = Named(new QComboBox(this), "CBRowType", tr("Row type:"));
    for (const RowKindName& kind : kRowKindNames) CBRowType_->addItem(tr(kind.Text));
    CBRowType_->setCurrentIndex(0);
    CBRowType_->setToolTip(tr("Type of row"));
    CBRowType_->setMinimumWidth(145);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->setSpacing(6);
    scaleRow->addWidget(SENum_);
    scaleRow->addSpacing(24);
    scaleRow->addStretch(1);
    scaleRow->addWidget(BuddyLabel(this, "Label6", tr("Row type:"), CBRowType_));
    scaleRow->addWidget(CBRowType_);
    grid->addWidget(BuddyLabel(this, "Label1", tr("Scale:"), SENum_), 0, 0);
    grid->addLayout(scaleRow, 0, 1);
}

// Row 2: notes and transposition.
void RowBeginningPanel::BuildNotesRow(QGridLayout* grid) {
    EdtNotes_ = Named(new QLineEdit(QStringLiteral("0"), this), "EdtNotes", tr("Notes:"));
    EdtNotes_->setMinimumWidth(250);
    SpinButton1_ = Named(new QWidget(this), "SpinButton1", tr("Transpose:"));
    SpinButton1_->setToolTip(tr("Transpose row up or down"));
    SpinButton1Up_ = Named(new QToolButton(SpinButton1_), "SpinButton1Up", tr("Transpose up"));
    SpinButton1Down_ =
        Named(new QToolButton(SpinButton1_), "SpinButton1Down", tr("Transpose down"));
    // Side by side at their natural size: stacked in one row of the form they were too small
    // to hit and to see.
    auto* arrows = new QHBoxLayout(SpinButton1_);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(2);
    for (QToolButton* b : {SpinButton1Up_, SpinButton1Down_}) {
        b->setArrowType(b == SpinButton1Up_ ? Qt::UpArrow : Qt::DownArrow);
        b->setToolTip(SpinButton1_->toolTip());
        b->setAutoRepeat(true);
        arrows->addWidget(b);
    }
    ChBAutoTranspose_ = Named(new QCheckBox(tr("Transpose to 1st position"), this),
                              "ChBAutoTranspose", tr("Transpose to 1st position"));
    ChBAutoTranspose_->setChecked(true);
    ChBAutoTranspose_->setToolTip(
        tr("Automatically transpose the row to the 1st position\n"
           "(first note of the row = first note of the scale)."));
    // The right-hand side: each row's own label and controls, so that neither row widens
    // the other.
    auto* transposeRow = new QHBoxLayout;
    transposeRow->setSpacing(4);
    transposeRow->addWidget(BuddyLabel(this, "Label5", tr("Transpose:"), SpinButton1Up_));
    transposeRow->addWidget(SpinButton1_);
    transposeRow->addSpacing(6);
    transposeRow->addWidget(ChBAutoTranspose_);
    transposeRow->addStretch(1);
    grid->addWidget(BuddyLabel(this, "Label2", tr("Notes:"), EdtNotes_), 1, 0);
    grid->addWidget(EdtNotes_, 1, 1);
    grid->addLayout(transposeRow, 1, 2);
}

// Row 3: intervals and the duplicated interval.
void RowBeginningPanel::BuildIntervalsRow(QGridLayout* grid) {
    EdtIntervals_ = Named(new QLineEdit(this), "EdtIntervals", tr("Intervals:"));
    EdtDInt_ =
        Named(new QLineEdit(QStringLiteral("Any"), this), "EdtDInt", tr("Duplicated interval:"));
    Label4_ = BuddyLabel(this, "Label4", tr("Duplicated interval:"), EdtDInt_);
    EdtDInt_->setFixedWidth(48);
    auto* dupRow = new QHBoxLayout;
    dupRow->setSpacing(4);
    dupRow->addWidget(Label4_);
    dupRow->addWidget(EdtDInt_);
    dupRow->addStretch(1);
    grid->addWidget(BuddyLabel(this, "Label3", tr("Intervals:"), EdtIntervals_), 2, 0);
    grid->addWidget(EdtIntervals_, 2, 1);
    grid->addLayout(dupRow, 2, 2);
    // Hidden, the pair still keeps its place: the window does not jump when it appears.
    for (QWidget* w : {static_cast<QWidget*>(Label4_), static_cast<QWidget*>(EdtDInt_)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->setVisible(false);
    }
}

// The handlers; the fields' exits are seen by the event filter.
void RowBeginningPanel::Connect() {
    connect(SENum_, &QSpinBox::valueChanged, this, &RowBeginningPanel::ChangeScaleSize);
    connect(CBRowType_, &QComboBox::activated, this, &RowBeginningPanel::ApplyListedRowType);
    connect(EdtNotes_, &QLineEdit::textChanged, this, &RowBeginningPanel::ReadTypedNotes);
    connect(EdtIntervals_, &QLineEdit::textChanged, this, &RowBeginningPanel::ReadTypedIntervals);
    connect(EdtDInt_, &QLineEdit::textChanged, this, &RowBeginningPanel::ReadTypedRepeat);
    connect(SpinButton1Up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(SpinButton1Down_, &QToolButton::clicked, this, [this] { Step(-1); });
    for (QLineEdit* field : {EdtNotes_, EdtIntervals_, EdtDInt_}) field->installEventFilter(this);
}

std::vector<QWidget*> RowBeginningPanel::TabOrder() const {
    return {SENum_,         EdtNotes_,        EdtIntervals_, CBRowType_, ChBAutoTranspose_,
            SpinButton1Up_, SpinButton1Down_, EdtDInt_};
}

std::int32_t RowBeginningPanel::ScaleValue() const {
    return std::clamp(SENum_->value(), kMinRowSize, kMaxRowSize);
}

QString RowBeginningPanel::NotesText() const {
    return EdtNotes_->text();
}

// The notes are read in the current scale; a fault selects its token in its field.
bool RowBeginningPanel::CheckInput() {
    row_.RowSize = ScaleValue();
    if (!ParseNotes()) return false;
    const std::optional<InputFault> fault =
        CheckFixedBeginning(row_, SelectedRowType().value_or(RowType::All));
    if (!fault || fault->Field == FieldKind::Intervals) ShowIntervals(row_.NoteCount - 1);
    if (!fault) return true;
    emit Said(QString::fromLatin1(fault->Message));
    QLineEdit* field = fault->Field == FieldKind::Notes ? EdtNotes_ : EdtIntervals_;
    FocusAndSelect(field, field->text(), fault->Token);
    return false;
}

void RowBeginningPanel::TransposeIfAsked() {
    if (ChBAutoTranspose_->isChecked() && row_.NoteCount > 0) Transpose(-row_.Notes[1]);
}

void RowBeginningPanel::ChangeScaleSize() {
    emit Said(QString());
    row_.RowSize = ScaleValue();
    CheckInput();
}

void RowBeginningPanel::SetRowType(RowType type) {
    emit Said(QString());
    CBRowType_->setCurrentIndex(static_cast<int>(type));  // from code: no change handler
    if (type == RowType::AllInt && SENum_->value() % 2 == 1) SENum_->setValue(SENum_->value() - 1);
    SENum_->setSingleStep(type == RowType::AllInt ? 2 : 1);
    Label4_->setVisible(type == RowType::AllInt1);
    EdtDInt_->setVisible(type == RowType::AllInt1);
    emit RowTypeChosen(type);
}

void RowBeginningPanel::ApplyListedRowType() {
    emit Said(QString());
    if (const std::optional<RowType> type = SelectedRowType()) SetRowType(*type);
}

// The list's items are numbered as the row types; no item chosen is no row type.
std::optional<RowType> RowBeginningPanel::SelectedRowType() const {
    const int index = CBRowType_->currentIndex();
    if (index < static_cast<int>(RowType::All) || index > static_cast<int>(RowType::AllInt1))
        return std::nullopt;
    return static_cast<RowType>(index);
}

void RowBeginningPanel::LoadInputs(const ProgramSettings& s) {
    ChBAutoTranspose_->setChecked(s.AutoTranspose);
    // The size first, since the fields are read in it.
    row_.RowSize = s.RowSize;
    CBRowType_->setCurrentIndex(s.Type ? static_cast<int>(*s.Type) : -1);
    EdtNotes_->setText(QString::fromStdString(s.Notes));
    EdtIntervals_->setText(QString::fromStdString(s.Intervals));
    EdtDInt_->setText(QString::fromStdString(s.DuplicateInterval));
}

void RowBeginningPanel::ApplyInputs() {
    SENum_->setValue(row_.RowSize);
    ApplyListedRowType();
}

void RowBeginningPanel::SaveInputs(ProgramSettings& s) const {
    s.AutoTranspose = ChBAutoTranspose_->isChecked();
    s.RowSize = row_.RowSize;
    s.Type = SelectedRowType();
    s.Notes = FieldBytes(EdtNotes_->text());
    s.Intervals = FieldBytes(EdtIntervals_->text());
    s.DuplicateInterval = FieldBytes(EdtDInt_->text());
}

}  // namespace dodeko
