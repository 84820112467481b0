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

const QString kPlacementSection = QStringLiteral("OptionsWindow");
const char* kHelpContext = "helpContext";

char FirstOr(const QString& text, char fallback) {
    return text.isEmpty() ? fallback : text.toLatin1().at(0);
}

}  // namespace

OptionsDialog::OptionsDialog(MainWindow& main) : QDialog(&main), main_(main) {
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(tr("Options"));
    setProperty(kHelpContext, kHelpListSeparator);
    // Modal to the main window only: the help window, a window of its own, stays usable.
    setWindowModality(Qt::WindowModal);

    // 1. The three groups, the separators on the left.
    auto* panel = Named(new QWidget(this), "Panel1", QString());
    BuildListSeparator(panel);
    BuildFieldSeparator(panel);
    BuildSave(panel);

    auto* left = new QVBoxLayout;
    left->addWidget(RGListSep);
    left->addWidget(GBFieldSep);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addLayout(left);
    panelLayout->addWidget(GBSave, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    // 2. Tab order: the list separator, the Save group, the custom separator, the field separator.
    SetTabOrder({RGListSep->Item(0), RGListSep->Item(1), ChBIntervals, RGNotes->Item(0),
                 RGNotes->Item(1), ChBNotes, RGIntervals->Item(0), RGIntervals->Item(1),
                 RGIntervals->Item(2), ChBMInterval, ChBForceMissing, ESep, ChBSepFields, EFSep});

    // 3. Every switch reaches the output options as soon as it changes, from the user or from code.
    SharedOutputSettings& out = main_.Output();
    connect(ChBNotes, &QCheckBox::toggled, this, [&out](bool on) { out.SetSaveNotes(on); });
    connect(ChBIntervals, &QCheckBox::toggled, this, [&out](bool on) { out.SetSaveIntervals(on); });
    connect(ChBForceMissing, &QCheckBox::toggled, this,
            [&out](bool on) { out.SetSaveForceMissingInterval(on); });
    connect(ChBSepFields, &QCheckBox::toggled, this, &OptionsDialog::ApplySeparateFields);
    connect(ChBMInterval, &QCheckBox::toggled, this, &OptionsDialog::ApplySaveMissingInterval);
    connect(RGListSep, &RadioGroup::Clicked, this, &OptionsDialog::ApplyListSeparatorChoice);
    connect(RGNotes, &RadioGroup::Clicked, this, &OptionsDialog::ApplyNotesBase);
    connect(RGIntervals, &RadioGroup::Clicked, this, &OptionsDialog::ApplyIntervalsBase);
    connect(ESep, &QLineEdit::textChanged, this, &OptionsDialog::KeepOneListSeparator);
    connect(EFSep, &QLineEdit::textChanged, this, &OptionsDialog::KeepOneFieldSeparator);

    setFixedSize(sizeHint());
}

void OptionsDialog::BuildListSeparator(QWidget* panel) {
    RGListSep =
        Named(new RadioGroup(tr("List separator"), {tr("Windows default"), tr("Custom:")}, panel),
              "RGListSep", tr("List separator"));
    RGListSep->setProperty(kHelpContext, kHelpListSeparator);
    RGListSep->SetItemIndex(-1);
    ESep =
        Named(new QLineEdit(QStringLiteral(","), RGListSep), "ESep", tr("Custom list separator"));
    ESep->setFixedWidth(28);
    {
        auto* layout = static_cast<QVBoxLayout*>(RGListSep->layout());
        layout->removeWidget(RGListSep->Item(1));
        auto* custom = new QHBoxLayout;
        custom->addWidget(RGListSep->Item(1));
        custom->addWidget(ESep);
        custom->addStretch(1);
        layout->addLayout(custom);
    }
}

void OptionsDialog::BuildFieldSeparator(QWidget* panel) {
    GBFieldSep =
        Named(new QGroupBox(tr("Field separator"), panel), "GBFieldSep", tr("Field separator"));
    GBFieldSep->setProperty(kHelpContext, kHelpFieldSeparator);
    ChBSepFields = Named(new QCheckBox(tr("Separate fields"), GBFieldSep), "ChBSepFields",
                         tr("Separate fields"));
    Label1 = Named(new QLabel(tr("Separator:"), GBFieldSep), "Label1", tr("Separator:"));
    EFSep = Named(new QLineEdit(QStringLiteral("*"), GBFieldSep), "EFSep", tr("Separator:"));
    EFSep->setFixedWidth(28);
    EFSep->setEnabled(false);
    Label1->setEnabled(false);  // a label looks as its field does
    Label1->setBuddy(EFSep);
    auto* fieldLayout = new QGridLayout(GBFieldSep);
    fieldLayout->addWidget(ChBSepFields, 0, 0, 1, 2);
    fieldLayout->addWidget(Label1, 1, 0);
    fieldLayout->addWidget(EFSep, 1, 1);
}

void OptionsDialog::BuildSave(QWidget* panel) {
    GBSave = Named(new QGroupBox(tr("Save"), panel), "GBSave", tr("Save"));
    GBSave->setProperty(kHelpContext, kHelpSaveFields);
    ChBNotes = Named(new QCheckBox(tr("Notes"), GBSave), "ChBNotes", tr("Notes"));
    ChBNotes->setChecked(true);
    RGNotes = Named(new RadioGroup(tr("Base"), {QStringLiteral("0"), QStringLiteral("1")}, GBSave),
                    "RGNotes", tr("Notes base"));
    RGNotes->SetItemIndex(0);
    ChBIntervals = Named(new QCheckBox(tr("Intervals"), GBSave), "ChBIntervals", tr("Intervals"));
    RGIntervals = Named(
        new RadioGroup(tr("Base"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
                       GBSave),
        "RGIntervals", tr("Intervals base"));
    RGIntervals->SetItemIndex(1);
    ChBMInterval = Named(new QCheckBox(tr("Missing interval"), GBSave), "ChBMInterval",
                         tr("Missing interval"));
    ChBForceMissing =
        Named(new QCheckBox(tr("Force missing"), GBSave), "ChBForceMissing", tr("Force missing"));
    ChBForceMissing->setToolTip(tr("Save the value 0 if no interval is missing"));
    ChBForceMissing->setEnabled(false);
    auto* saveLayout = new QGridLayout(GBSave);
    saveLayout->addWidget(ChBNotes, 0, 0);
    saveLayout->addWidget(RGNotes, 1, 0, Qt::AlignTop);
    saveLayout->addWidget(ChBIntervals, 0, 1);
    saveLayout->addWidget(RGIntervals, 1, 1, Qt::AlignTop);
    saveLayout->addWidget(ChBMInterval, 0, 2);
    saveLayout->addWidget(ChBForceMissing, 1, 2, Qt::AlignTop);
}

// --- Handlers ------------------------------------------------------------------------------

// A separator field keeps exactly one character: its fallback when emptied, else its first.
static void KeepOneCharacter(QLineEdit* field, const QString& fallback) {
    if (field->text().isEmpty())
        field->setText(fallback);
    else if (field->text().size() > 1)
        field->setText(field->text().left(1));
}

void OptionsDialog::KeepOneListSeparator() {
    KeepOneCharacter(ESep, QStringLiteral(","));
}
void OptionsDialog::KeepOneFieldSeparator() {
    KeepOneCharacter(EFSep, QStringLiteral("*"));
}

void OptionsDialog::ApplyListSeparatorChoice() {
    const bool custom = RGListSep->ItemIndex() == 1;
    ESep->setEnabled(custom);
    if (custom && isVisible()) {
        // Focus given from code selects the whole text, so the next key replaces it.
        ESep->setFocus(Qt::OtherFocusReason);
        ESep->selectAll();
    }
}

void OptionsDialog::ApplySeparateFields() {
    EFSep->setEnabled(ChBSepFields->isChecked());
    Label1->setEnabled(ChBSepFields->isChecked());
    main_.Output().SetSeparateFields(ChBSepFields->isChecked());
}

void OptionsDialog::ApplySaveMissingInterval() {
    ChBForceMissing->setEnabled(ChBMInterval->isChecked());
    main_.Output().SetSaveMissingInterval(ChBMInterval->isChecked());
}

void OptionsDialog::ApplyNotesBase() {
    main_.Output().SetNotesBase(RGNotes->ItemIndex());
    main_.Beginning().NotesFromIntervals(main_.Beginning().Row().NoteCount);
}

void OptionsDialog::ApplyIntervalsBase() {
    main_.Output().SetIntervalsOffset(RGIntervals->ItemIndex() - 1);
    main_.Beginning().IntervalsFromNotes(main_.Beginning().Row().NoteCount - 1);
}

// --- Help ----------------------------------------------------------------------------------

int OptionsDialog::HelpContextOf(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant context = w->property(kHelpContext);
        if (context.isValid()) return context.toInt();
        if (w == this) break;
    }
    return property(kHelpContext).toInt();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        main_.Help()->ShowContext(HelpContextOf(focusWidget()));
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Placement -----------------------------------------------------------------------------

void OptionsDialog::showEvent(QShowEvent* event) {
    RestorePlacement(main_.SettingsPath(), kPlacementSection, this, false);
    QDialog::showEvent(event);
}

void OptionsDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    try {
        SavePlacement(main_.SettingsPath(), kPlacementSection, this, false);
    } catch (const ProfileWriteError& e) {
        main_.ReportError(QString::fromStdString(e.what()));
    }
}

// --- Settings file -------------------------------------------------------------------------

// The dialog's part of the settings is its own controls; the window maps its own part.
void OptionsDialog::LoadSettings(const ProgramSettings& s) {
    // 1. The two separators, before the fields are read with them.
    SharedOutputSettings& out = main_.Output();
    out.SetListSeparator(s.ListSeparator);
    out.SetFieldSeparator(s.FieldSeparator);

    // 2. The switches; a change runs its handler as a click would.
    ChBSepFields->setChecked(s.SeparateFields);
    ChBNotes->setChecked(s.SaveNotes);
    RGNotes->SetItemIndex(s.NotesBase);
    ChBIntervals->setChecked(s.SaveIntervals);
    RGIntervals->SetItemIndex(s.IntervalsBase);
    ChBMInterval->setChecked(s.SaveMissingInterval);
    ChBForceMissing->setChecked(s.SaveForceMissingInterval);
}

void OptionsDialog::ApplySettings() {
    const OutputSettings s = main_.Output().Get();
    RGListSep->SetItemIndex(s.ListSeparator == main_.WindowsListSeparator() ? 0 : 1);
    ESep->setEnabled(RGListSep->ItemIndex() == 1);
    ESep->setText(QString(QChar::fromLatin1(s.ListSeparator)));
    EFSep->setText(QString(QChar::fromLatin1(s.FieldSeparator)));
    main_.ApplyInputs();
    ChBForceMissing->setEnabled(ChBMInterval->isChecked());
}

void OptionsDialog::SaveSettings(ProgramSettings& s) {
    const char locale = main_.WindowsListSeparator();
    s.ListSeparator = RGListSep->ItemIndex() == 1 ? FirstOr(ESep->text(), locale) : locale;
    s.FieldSeparator = FirstOr(EFSep->text(), '*');
    SharedOutputSettings& out = main_.Output();
    out.SetListSeparator(s.ListSeparator);
    out.SetFieldSeparator(s.FieldSeparator);
    s.SeparateFields = ChBSepFields->isChecked();
    s.SaveNotes = ChBNotes->isChecked();
    s.NotesBase = RGNotes->ItemIndex();
    s.SaveIntervals = ChBIntervals->isChecked();
    s.IntervalsBase = RGIntervals->ItemIndex();
    s.SaveMissingInterval = ChBMInterval->isChecked();
    s.SaveForceMissingInterval = ChBForceMissing->isChecked();
}

}  // namespace dodeko
