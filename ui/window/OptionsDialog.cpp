// The options dialog: its controls, its handlers and its part of the settings.
#include "ui/window/OptionsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/ProfileFile.h"
#include "settings/ProgramSettings.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/MainWindow.h"
#include "ui/window/RowBeginningPanel.h"
#include "ui/window/WindowPlacement.h"

namespace dodeko {
namespace {

// Builds the options dialog and keeps three things in step: its controls, the output options
// shared through the main window, and the settings. A switch's handler writes to the output
// options, and a change of base also makes the beginning panel redo its notes or intervals. The
// separators reach the output options in LoadSettings and SaveSettings, while edits of their
// fields are only cut to one character. Loading takes two steps, LoadSettings and later
// ApplySettings, with the main window's own inputs loaded between them.
const QString kPlacementSection = QStringLiteral("OptionsWindow");
// The name of a dynamic property that holds a help topic. It is set on the dialog and on its
// groups, and HelpContextOf looks it up from the focused control outwards.
const char* kHelpContext = "helpContext";

// The test for empty text comes first because at(0) needs a character: ";" gives ';', an empty
// text gives the fallback.
char FirstOr(const QString& text, char fallback) {
    return text.isEmpty() ? fallback : text.toLatin1().at(0);
}

}  // namespace

// The order matters: the controls must exist before the layouts, the tab order and the connections
// use them. The main window is the parent, yet Program also owns the dialog and destroys it before
// that window.
OptionsDialog::OptionsDialog(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(tr("Options"));
    setProperty(kHelpContext, kHelpListSeparator);
    // Modal to the main window only: the help window, a window of its own, stays usable.
    setWindowModality(Qt::WindowModal);

    // 1. The three groups, the separators on the left.
    auto* panel = Named(new QWidget(this), "Panel1", QString());
    // The builders set starting values while nothing is connected yet, so those values run no
    // handler and leave the output options alone.
    BuildListSeparator(panel);
    BuildFieldSeparator(panel);
    BuildSave(panel);

    auto* left = new QVBoxLayout;
    left->addWidget(RGListSep_);
    left->addWidget(GBFieldSep_);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addLayout(left);
    panelLayout->addWidget(GBSave_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    // 2. Tab order: the list separator, the Save group, the custom separator, the field separator.
    SetTabOrder({RGListSep_->Item(0), RGListSep_->Item(1), ChBIntervals_, RGNotes_->Item(0),
                 RGNotes_->Item(1), ChBNotes_, RGIntervals_->Item(0), RGIntervals_->Item(1),
                 RGIntervals_->Item(2), ChBMInterval_, ChBForceMissing_, ESep_, ChBSepFields_,
                 EFSep_});

    // 3. Every switch reaches the output options as soon as it changes, from the user or from code.
    SharedOutputSettings& out = main_.Output();
    connect(ChBNotes_, &QCheckBox::toggled, this, [&out](bool on) { out.SetSaveNotes(on); });
    connect(ChBIntervals_, &QCheckBox::toggled, this,
            [&out](bool on) { out.SetSaveIntervals(on); });
    connect(ChBForceMissing_, &QCheckBox::toggled, this,
            [&out](bool on) { out.SetSaveForceMissingInterval(on); });
    connect(ChBSepFields_, &QCheckBox::toggled, this, &OptionsDialog::ApplySeparateFields);
    connect(ChBMInterval_, &QCheckBox::toggled, this, &OptionsDialog::ApplySaveMissingInterval);
    connect(RGListSep_, &RadioGroup::Clicked, this, &OptionsDialog::ApplyListSeparatorChoice);
    connect(RGNotes_, &RadioGroup::Clicked, this, &OptionsDialog::ApplyNotesBase);
    connect(RGIntervals_, &RadioGroup::Clicked, this, &OptionsDialog::ApplyIntervalsBase);
    // textChanged also fires for setText, unlike textEdited, so text set by ApplySettings passes
    // the same check as typed text.
    connect(ESep_, &QLineEdit::textChanged, this, &OptionsDialog::KeepOneListSeparator);
    connect(EFSep_, &QLineEdit::textChanged, this, &OptionsDialog::KeepOneFieldSeparator);

    // The size comes from the finished layout, so this stays after every control has been placed.
    setFixedSize(sizeHint());
}

void OptionsDialog::BuildListSeparator(QWidget* panel) {
    RGListSep_ =
        Named(new RadioGroup(tr("List separator"), {tr("Windows default"), tr("Custom:")}, panel),
              "RGListSep", tr("List separator"));
    RGListSep_->setProperty(kHelpContext, kHelpListSeparator);
    // Starts with neither item chosen; ApplySettings sets 0 for the Windows separator or 1 for a
    // custom one.
    RGListSep_->SetItemIndex(-1);
    ESep_ =
        Named(new QLineEdit(QStringLiteral(","), RGListSep_), "ESep", tr("Custom list separator"));
    ESep_->setFixedWidth(28);
    {
        // The cast is not checked at run time: it relies on RadioGroup arranging its items in a
        // QVBoxLayout, and has to change if that does.
        auto* layout = static_cast<QVBoxLayout*>(RGListSep_->layout());
        // The button leaves the layout but stays a child of the group and its item 1. It then goes
        // back in a row of its own, with the field beside it.
        layout->removeWidget(RGListSep_->Item(1));
        auto* custom = new QHBoxLayout;
        custom->addWidget(RGListSep_->Item(1));
        custom->addWidget(ESep_);
        custom->addStretch(1);
        layout->addLayout(custom);
    }
}

void OptionsDialog::BuildFieldSeparator(QWidget* panel) {
    GBFieldSep_ =
        Named(new QGroupBox(tr("Field separator"), panel), "GBFieldSep", tr("Field separator"));
    GBFieldSep_->setProperty(kHelpContext, kHelpFieldSeparator);
    ChBSepFields_ = Named(new QCheckBox(tr("Separate fields"), GBFieldSep_), "ChBSepFields",
                          tr("Separate fields"));
    Label1_ = Named(new QLabel(tr("Separator:"), GBFieldSep_), "Label1", tr("Separator:"));
    EFSep_ = Named(new QLineEdit(QStringLiteral("*"), GBFieldSep_), "EFSep", tr("Separator:"));
    EFSep_->setFixedWidth(28);
    // The check box above starts unchecked, so its field and label start disabled;
    // ApplySeparateFields switches them together from then on.
    EFSep_->setEnabled(false);
    Label1_->setEnabled(false);  // a label looks as its field does
    Label1_->setBuddy(EFSep_);
    auto* fieldLayout = new QGridLayout(GBFieldSep_);
    fieldLayout->addWidget(ChBSepFields_, 0, 0, 1, 2);
    fieldLayout->addWidget(Label1_, 1, 0);
    fieldLayout->addWidget(EFSep_, 1, 1);
}

void OptionsDialog::BuildSave(QWidget* panel) {
    GBSave_ = Named(new QGroupBox(tr("Save"), panel), "GBSave", tr("Save"));
    GBSave_->setProperty(kHelpContext, kHelpSaveFields);
    ChBNotes_ = Named(new QCheckBox(tr("Notes"), GBSave_), "ChBNotes", tr("Notes"));
    ChBNotes_->setChecked(true);
    RGNotes_ =
        Named(new RadioGroup(tr("Base"), {QStringLiteral("0"), QStringLiteral("1")}, GBSave_),
              "RGNotes", tr("Notes base"));
    RGNotes_->SetItemIndex(0);
    ChBIntervals_ = Named(new QCheckBox(tr("Intervals"), GBSave_), "ChBIntervals", tr("Intervals"));
    RGIntervals_ = Named(
        new RadioGroup(tr("Base"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
                       GBSave_),
        "RGIntervals", tr("Intervals base"));
    // Index 1 is the item "1", which ApplyIntervalsBase turns into an offset of 0.
    RGIntervals_->SetItemIndex(1);
    ChBMInterval_ = Named(new QCheckBox(tr("Missing interval"), GBSave_), "ChBMInterval",
                          tr("Missing interval"));
    ChBForceMissing_ =
        Named(new QCheckBox(tr("Force missing"), GBSave_), "ChBForceMissing", tr("Force missing"));
    ChBForceMissing_->setToolTip(tr("Save the value 0 if no interval is missing"));
    // This switch depends on "Missing interval", which starts unchecked.
    ChBForceMissing_->setEnabled(false);
    auto* saveLayout = new QGridLayout(GBSave_);
    // The first grid row holds the main switches; below each one is the control that refines it.
    saveLayout->addWidget(ChBNotes_, 0, 0);
    saveLayout->addWidget(RGNotes_, 1, 0, Qt::AlignTop);
    saveLayout->addWidget(ChBIntervals_, 0, 1);
    saveLayout->addWidget(RGIntervals_, 1, 1, Qt::AlignTop);
    saveLayout->addWidget(ChBMInterval_, 0, 2);
    saveLayout->addWidget(ChBForceMissing_, 1, 2, Qt::AlignTop);
}

// --- Handlers ------------------------------------------------------------------------------

// A separator field keeps exactly one character: its fallback when emptied, else its first.
static void KeepOneCharacter(QLineEdit* field, const QString& fallback) {
    // setText emits textChanged and so enters this function once more, but then the text has one
    // character and neither branch runs. The first character wins: with ";" in the field, typing
    // "|" in front gives "|;" and leaves "|", while typing it behind gives ";|" and leaves ";".
    if (field->text().isEmpty())
        field->setText(fallback);
    else if (field->text().size() > 1)
        field->setText(field->text().left(1));
}

void OptionsDialog::KeepOneListSeparator() {
    KeepOneCharacter(ESep_, QStringLiteral(","));
}
void OptionsDialog::KeepOneFieldSeparator() {
    KeepOneCharacter(EFSep_, QStringLiteral("*"));
}

void OptionsDialog::ApplyListSeparatorChoice() {
    const bool custom = RGListSep_->ItemIndex() == 1;
    ESep_->setEnabled(custom);
    // The focus moves only when the dialog is on screen, so a choice set by code beforehand does
    // not touch it.
    if (custom && isVisible()) {
        // Focus given from code selects the whole text, so the next key replaces it.
        ESep_->setFocus(Qt::OtherFocusReason);
        ESep_->selectAll();
    }
}

void OptionsDialog::ApplySeparateFields() {
    EFSep_->setEnabled(ChBSepFields_->isChecked());
    Label1_->setEnabled(ChBSepFields_->isChecked());
    main_.Output().SetSeparateFields(ChBSepFields_->isChecked());
}

void OptionsDialog::ApplySaveMissingInterval() {
    // Disabling does not clear the check mark, so the earlier choice is there again when "Missing
    // interval" is switched back on.
    ChBForceMissing_->setEnabled(ChBMInterval_->isChecked());
    main_.Output().SetSaveMissingInterval(ChBMInterval_->isChecked());
}

void OptionsDialog::ApplyNotesBase() {
    // The items are "0" and "1", so the index is the base itself and needs no conversion.
    main_.Output().SetNotesBase(RGNotes_->ItemIndex());
    // Called after the new base is stored, so the panel redoes its notes with that base already in
    // force.
    main_.Beginning().NotesFromIntervals(main_.Beginning().Row().NoteCount);
}

void OptionsDialog::ApplyIntervalsBase() {
    // The items 0, 1 and 2 become the offsets -1, 0 and 1. The settings keep the index, not this
    // offset.
    main_.Output().SetIntervalsOffset(RGIntervals_->ItemIndex() - 1);
    // A row has one interval fewer than it has notes: 12 notes give 11.
    main_.Beginning().IntervalsFromNotes(main_.Beginning().Row().NoteCount - 1);
}

// --- Help ----------------------------------------------------------------------------------

int OptionsDialog::HelpContextOf(QWidget* widget) const {
    // The nearest widget with a topic wins. ESep_ has none of its own, so the search goes up to
    // its parent RGListSep_ and returns that group's topic.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant context = w->property(kHelpContext);
        // An invalid value means that the property was never set on this widget, and the search
        // goes on with its parent.
        if (context.isValid()) return context.toInt();
        if (w == this) break;
    }
    // Reached when no widget has the focus: the null pointer skips the loop and the dialog's own
    // topic is used.
    return property(kHelpContext).toInt();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        main_.Help()->ShowContext(HelpContextOf(focusWidget()));
        // F1 ends here; other keys go on to QDialog, which closes the dialog on Escape.
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Placement -----------------------------------------------------------------------------

void OptionsDialog::showEvent(QShowEvent* event) {
    // Without a settings file the dialog opens where Qt puts it.
    if (ProfileFile* settings = main_.SettingsFile())
        RestorePlacement(*settings, kPlacementSection, this, false);
    QDialog::showEvent(event);
}

void OptionsDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Program saves this same settings object at its end, after the windows are gone.
    if (ProfileFile* settings = main_.SettingsFile())
        SavePlacement(*settings, kPlacementSection, this, false);
}

// --- Settings file -------------------------------------------------------------------------

// The dialog's part of the settings is its own controls; the window maps its own part.
void OptionsDialog::LoadSettings(const ProgramSettings& s) {
    // 1. The two separators, before the fields are read with them.
    SharedOutputSettings& out = main_.Output();
    // The separators go only into the output options here; ApplySettings later copies them from
    // there into the two fields.
    out.SetListSeparator(s.ListSeparator);
    out.SetFieldSeparator(s.FieldSeparator);

    // 2. The switches; a change runs its handler as a click would.
    ChBSepFields_->setChecked(s.SeparateFields);
    // toggled fires only when the state changes. ChBNotes_ starts checked, so loading true runs no
    // handler, and the starting values of the controls and of the output options have to agree.
    ChBNotes_->setChecked(s.SaveNotes);
    RGNotes_->SetItemIndex(s.NotesBase);
    ChBIntervals_->setChecked(s.SaveIntervals);
    RGIntervals_->SetItemIndex(s.IntervalsBase);
    ChBMInterval_->setChecked(s.SaveMissingInterval);
    // A disabled check box can still be set from code; ApplySettings brings its enabled state into
    // line afterwards.
    ChBForceMissing_->setChecked(s.SaveForceMissingInterval);
}

void OptionsDialog::ApplySettings() {
    const OutputSettings s = main_.Output().Get();
    // The choice is worked out by comparing characters: if the Windows separator is ';', a stored
    // ',' selects Custom and a stored ';' the default. A custom separator equal to the Windows one
    // therefore comes back as the default.
    RGListSep_->SetItemIndex(s.ListSeparator == main_.WindowsListSeparator() ? 0 : 1);
    // Set directly, so the field's state does not depend on the group having reported a change.
    ESep_->setEnabled(RGListSep_->ItemIndex() == 1);
    ESep_->setText(QString(QChar::fromLatin1(s.ListSeparator)));
    EFSep_->setText(QString(QChar::fromLatin1(s.FieldSeparator)));
    // The main window's inputs are applied only once the separators and switches are in place.
    main_.ApplyInputs();
    ChBForceMissing_->setEnabled(ChBMInterval_->isChecked());
}

void OptionsDialog::SaveSettings(ProgramSettings& s) {
    const char locale = main_.WindowsListSeparator();
    // The default choice stores the Windows character itself, not a mark for "default". Under
    // Custom, the same character stands in for an empty field.
    s.ListSeparator = RGListSep_->ItemIndex() == 1 ? FirstOr(ESep_->text(), locale) : locale;
    s.FieldSeparator = FirstOr(EFSep_->text(), '*');
    SharedOutputSettings& out = main_.Output();
    // The output options get the very characters that are stored, fallbacks included.
    out.SetListSeparator(s.ListSeparator);
    out.SetFieldSeparator(s.FieldSeparator);
    s.SeparateFields = ChBSepFields_->isChecked();
    s.SaveNotes = ChBNotes_->isChecked();
    s.NotesBase = RGNotes_->ItemIndex();
    s.SaveIntervals = ChBIntervals_->isChecked();
    s.IntervalsBase = RGIntervals_->ItemIndex();
    s.SaveMissingInterval = ChBMInterval_->isChecked();
    s.SaveForceMissingInterval = ChBForceMissing_->isChecked();
}

}  // namespace dodeko
