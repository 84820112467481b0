// The staff tab: the form, the writing choices, and copying or saving the staff.
#include "ui/views/RowStaffView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/views/RowStaff.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/PictureFile.h"

namespace dodeko {
namespace {

// Lets the user choose how a row is written and keeps the resulting form for the staff and for
// whoever reads Form. Nearly every change ends in Redraw, which derives form_ from row_ and the
// controls, passes it to the staff and emits FormChanged. row_ stays as given, and while it is
// empty Redraw does nothing. Code that sets controls itself blocks their signals and calls Redraw
// once. These kinds fill CBForm in order, so an index in the box is also an index here.
const char* const kFormKinds[] = {"P", "I", "R", "RI"};

}  // namespace

RowStaffView::RowStaffView(QWidget* parent) : QWidget(parent) {
    staff_ = Named(new RowStaff(this), "RowStaff", tr("Staff"));
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(staff_);
    // The staff takes the viewport's width and wraps its staves there, which is why no horizontal
    // scroll bar is needed.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    FitStaff();

    auto* column = new QVBoxLayout(this);
    column->addWidget(BuildOptions());
    column->addWidget(scroll_, 1);
    column->addWidget(BuildButtons());
    saveDialog_ = PictureDialog(this, "SaveStaffDialog", tr("Save staff as"));
}

QWidget* RowStaffView::BuildOptions() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    CBNote0_ = Named(new QComboBox(box), "CBNote0", tr("Note 0 is"));
    // The order matters here and in the two boxes below: ReadSound and SetSound exchange bare
    // indexes with the settings. In this box the index counts semitones above C, so D is 2.
    CBNote0_->addItems({tr("C"), tr("C#"), tr("D"), tr("Eb"), tr("E"), tr("F"), tr("F#"), tr("G"),
                        tr("Ab"), tr("A"), tr("Bb"), tr("B")});
    CBSpelling_ = Named(new QComboBox(box), "CBSpelling", tr("Spelling"));
    CBSpelling_->addItems({tr("Mixed"), tr("Sharps"), tr("Flats"), tr("Meantone")});
    // Index 3 is Meantone; ShowRow enables or disables the item by the same index.
    CBSpelling_->setItemData(3, tr("19 and 31 notes: the tuning's own names, no cents"),
                             Qt::ToolTipRole);
    CBRegister_ = Named(new QComboBox(box), "CBRegister", tr("Register"));
    CBRegister_->addItems({tr("Octave up"), tr("Closest")});
    CBRegister_->setToolTip(
        tr("One octave upward from note 0, or each note as close as it can be to the one before"));
    CBForm_ = Named(new QComboBox(box), "CBForm", tr("Form"));
    for (const char* kind : kFormKinds) CBForm_->addItem(QString::fromLatin1(kind));
    SpinFormNote_ = Named(new QSpinBox(box), "SpinFormNote", tr("Form on note"));
    SpinFormNote_->setToolTip(tr("The note the form is named by, as the matrix labels it"));
    grid->addWidget(BuddyLabel(box, "LblNote0", tr("&Note 0:"), CBNote0_), 0, 0);
    grid->addWidget(CBNote0_, 0, 1);
    grid->addWidget(BuddyLabel(box, "LblSpelling", tr("S&pelling:"), CBSpelling_), 0, 2);
    grid->addWidget(CBSpelling_, 0, 3);
    grid->addWidget(BuddyLabel(box, "LblRegister", tr("Re&gister:"), CBRegister_), 0, 4);
    grid->addWidget(CBRegister_, 0, 5);
    grid->addWidget(BuddyLabel(box, "LblForm", tr("&Form:"), CBForm_), 0, 6);
    grid->addWidget(CBForm_, 0, 7);
    grid->addWidget(SpinFormNote_, 0, 8);
    grid->setColumnStretch(9, 1);
    // Connected after the items are added; any signal before the first ShowRow is harmless because
    // Redraw returns on an empty row.
    for (QComboBox* c : {CBNote0_, CBSpelling_, CBRegister_, CBForm_})
        connect(c, &QComboBox::currentIndexChanged, this, &RowStaffView::Redraw);
    connect(SpinFormNote_, &QSpinBox::valueChanged, this, &RowStaffView::Redraw);
    return box;
}

QWidget* RowStaffView::BuildButtons() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    ButCopyStaff_ = Named(new QPushButton(tr("Copy staff"), box), "ButCopyStaff", tr("Copy staff"));
    ButSaveStaff_ =
        Named(new QPushButton(tr("Save staff..."), box), "ButSaveStaff", tr("Save staff..."));
    connect(ButCopyStaff_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setImage(staff_->Image()); });
    connect(ButSaveStaff_, &QPushButton::clicked, this, &RowStaffView::SaveStaffAs);
    // Both buttons work on the staff's row, so they stay disabled until ShowRow, and Clear
    // disables them again.
    for (QPushButton* b : {ButCopyStaff_, ButSaveStaff_}) {
        b->setEnabled(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    return box;
}

void RowStaffView::ShowRow(const RowState& row, const LineLayout& layout) {
    n_ = row.RowSize;
    layout_ = layout;
    row_.assign(row.Notes.begin() + 1, row.Notes.begin() + 1 + n_);
    // Meantone names exist at some sizes only; elsewhere the choice stays and spells mixed.
    if (auto* items = qobject_cast<QStandardItemModel*>(CBSpelling_->model()))
        items->item(3)->setEnabled(HasMeantoneSpelling(n_));
    // Setting the range and then the value could each emit valueChanged and redraw a half-updated
    // state; the one Redraw below replaces them.
    const QSignalBlocker block(SpinFormNote_);
    // The limits are notes 0 to n - 1 as the layout numbers them, so the box shows the same
    // numbers as the matrix labels.
    SpinFormNote_->setRange(ShownNote(layout_, 0), ShownNote(layout_, n_ - 1));
    // On the row's first note, each kind is the row's own: R reads this P backwards.
    SpinFormNote_->setValue(ShownNote(layout_, row_.front()));
    for (QPushButton* b : {ButCopyStaff_, ButSaveStaff_}) b->setEnabled(true);
    Redraw();
}

// The staff is never cut: its area is as high as all it draws at the width it has, ledger
// lines and octave signs included, up to a few systems; past that it scrolls.
void RowStaffView::FitStaff() {
    constexpr int kMostHeight = 400;
    // Before the first layout pass the viewport has only a small default width, so 480 stands in,
    // the width RowStaff gives as its size hint.
    const int width = scroll_->viewport()->width() > 100 ? scroll_->viewport()->width() : 480;
    // With no frame, a staff of 250 pixels asks for 256, while one of 650 is capped and asks for
    // 406, the rest being scrolled.
    scroll_->setMinimumHeight(std::min(staff_->heightForWidth(width), kMostHeight) +
                              2 * scroll_->frameWidth() + 6);
}

void RowStaffView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitStaff();
}

void RowStaffView::Clear() {
    row_.clear();
    // No FormChanged is emitted here, so listeners are not told that the form is gone. The row's
    // name and the sound settings stay for the next row.
    form_ = {};
    staff_->Clear();
    for (QPushButton* b : {ButCopyStaff_, ButSaveStaff_}) b->setEnabled(false);
}

PitchSettings RowStaffView::Pitch() const {
    // Starts from the sound last set and lays the three controls over it, so fields without a
    // control here still count.
    SoundSettings sound = sound_;
    ReadSound(sound);
    return WrittenPitch(sound);
}

void RowStaffView::ReadSound(SoundSettings& sound) const {
    sound.Note0Pitch = CBNote0_->currentIndex();
    sound.Spelling = CBSpelling_->currentIndex();
    sound.Register = CBRegister_->currentIndex();
}

void RowStaffView::SetSound(const SoundSettings& sound) {
    sound_ = sound;
    {
        // Blocked so that three changes cause one Redraw. The blockers end with this block, before
        // that call.
        const QSignalBlocker a(CBNote0_), b(CBSpelling_), c(CBRegister_);
        // Clamping keeps an item selected whatever the settings hold: a pitch of 14 selects 11,
        // and -1 selects 0 where the box would otherwise be left without a choice.
        CBNote0_->setCurrentIndex(std::clamp(sound.Note0Pitch, 0, 11));
        CBSpelling_->setCurrentIndex(std::clamp(sound.Spelling, 0, 3));
        CBRegister_->setCurrentIndex(std::clamp(sound.Register, 0, 1));
    }
    Redraw();
}

// The form is made once for each choice: what plays and what is exported read it as it stands.
void RowStaffView::Redraw() {
    if (row_.empty()) return;
    // The box gives -1 when nothing is selected, which is read here as P.
    const char* kind = kFormKinds[std::max(0, CBForm_->currentIndex())];
    // The name as the matrix shows it, in the layout's numbering, for the staff and exports;
    // with the user's name of the row, that name, and the form beside it where it is another.
    form_.Name = kind + std::to_string(SpinFormNote_->value());
    // The name carries the number as shown, so RowForm is also told how note 0 is shown. When it
    // returns nothing, the row as given is used.
    const std::optional<Row> notes = RowForm(row_, n_, form_.Name, ShownNote(layout_, 0));
    form_.Notes = notes ? *notes : row_;
    const QString formName = QString::fromStdString(form_.Name);
    QString name = formName;
    // The notes are compared, not the names, so a form that equals the row gets the user's name
    // alone. A row named "Theme" shown as R3 reads "Theme, R3".
    if (!rowName_.isEmpty()) name = form_.Notes == row_ ? rowName_ : rowName_ + ", " + formName;
    staff_->SetRow(form_.Notes, n_, Pitch(), name);
    FitStaff();
    // Emitted last, when form_ and the staff are both up to date, because listeners read them
    // back.
    emit FormChanged();
}

void RowStaffView::SetRowName(const QString& name) {
    // An unchanged name must not emit FormChanged. A name set while there is no row is kept and
    // used by the next ShowRow.
    if (name == rowName_) return;
    rowName_ = name;
    Redraw();
}

bool RowStaffView::SaveStaff(const QString& path) const {
    // Whatever is not an SVG path is written as PNG, whatever its extension.
    return IsSvgPath(path) ? staff_->SaveSvg(path) : staff_->SavePng(path);
}

void RowStaffView::SaveStaffAs() {
    // Without a path from the dialog nothing is saved and no message is sent.
    if (const std::optional<QString> path = AskPicturePath(*saveDialog_))
        emit Message(SaveStaff(*path) ? tr("Saved %1").arg(*path)
                                      : tr("Could not save %1").arg(*path));
}

}  // namespace dodeko
