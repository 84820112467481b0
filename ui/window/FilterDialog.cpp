// The filter dialog: the classes and the properties of the rows a run keeps.
#include "ui/window/FilterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/Named.h"

namespace dodeko {
namespace {

// The combinatoriality list: what it shows, and the value of the condition.
struct Kind {
    const char* Shown;
    // What follows "combinatorial=" in the condition; the first entry's is not used by Choice(),
    // which adds no condition for it.
    const char* Value;
};
// The position here is also the index in the combo box. "Any" must stay first: Choice() takes
// index 0 as no condition, and SetChoice() starts from it.
constexpr Kind kCombinatorial[] = {{"Any", ""},  {"P", "P"}, {"I", "I"},
                                   {"RI", "RI"}, {"R", "R"}, {"All-combinatorial", "all"}};

// Choice() writes these prefixes and SetChoice() recognises conditions by them, so both must use
// the same ones for a choice to come back as it was set.
constexpr const char* kCombinatorialName = "combinatorial=";
constexpr const char* kInvariantName = "invariant=";
constexpr const char* kDerivedName = "derived=";
constexpr const char* kSegmentName = "segment=";

}  // namespace

// The controls themselves hold the choice: SetChoice() fills them, Choice() reads them back, and
// accept() has the result checked before the dialog closes.
FilterDialog::FilterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(tr("Filter"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    // The dialog grows with a refusal shown rather than squeezing the texts above it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Classes: one row of each, the least, under transposition and the operations ticked.
    GBClasses = Named(new QGroupBox(tr("Only one row of each class"), this), "GBClasses",
                      tr("Only one row of each class"));
    // While the box is unticked, Qt disables the controls in it, and Choice() leaves the classes
    // empty whatever they show.
    GBClasses->setCheckable(true);
    GBClasses->setChecked(false);
    auto* classes = new QVBoxLayout(GBClasses);
    // The accessible name is the text without the mnemonic's "&".
    auto check = [&](const char* name, const QString& text) {
        auto* box = Named(new QCheckBox(text, GBClasses), name, QString(text).remove('&'));
        classes->addWidget(box);
        return box;
    };
    auto* under = new QLabel(tr("Rows are one class when transposition and these make one of "
                                "the other:"),
                             GBClasses);
    under->setWordWrap(true);
    classes->addWidget(under);
    ChBInversion = check("ChBInversion", tr("&Inversion (I)"));
    ChBRetrograde = check("ChBRetrograde", tr("&Retrograde (R)"));
    ChBMultiplication = check("ChBMultiplication", tr("&Multiplication by the units (M)"));
    ChBRotation = check("ChBRotation", tr("Rotation at the middle &interval (All Int)"));
    layout->addWidget(GBClasses);

    // Properties, each kept row has all of them.
    auto* properties = new QGroupBox(tr("Properties"), this);
    auto* form = new QFormLayout(properties);
    CBCombinatorial = new QComboBox(properties);
    // Added in the table's order, which keeps the index and the table in step.
    for (const Kind& k : kCombinatorial) CBCombinatorial->addItem(tr(k.Shown));
    // Adds its row to the form at once, so the order of the calls is the order on the screen.
    auto field = [&](const char* name, const QString& label, const QString& hint) {
        auto* edit = new QLineEdit(properties);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(hint);
        form->addRow(BuddyLabel(properties, "", label, edit), edit);
        return edit;
    };
    CBCombinatorial->setObjectName(QStringLiteral("CBCombinatorial"));
    form->addRow(BuddyLabel(properties, "", tr("Hexachordal &combinatoriality:"), CBCombinatorial),
                 CBCombinatorial);
    EdtInvariant = field("EdtInvariant", tr("In&variant under:"), tr("R, RI, I, M5, QR..."));
    EdtDerived = field("EdtDerived", tr("&Derived from:"), tr("3, or a set class: 3-1, 0,1,4"));
    EdtSegment = field("EdtSegment", tr("&Segment:"), tr("position:size:set class, as 1:6:6-Z44"));
    // Each control is announced by its row's label. This has to wait until the rows exist, as the
    // labels are looked up in the form.
    for (QWidget* w : {static_cast<QWidget*>(CBCombinatorial), static_cast<QWidget*>(EdtInvariant),
                       static_cast<QWidget*>(EdtDerived), static_cast<QWidget*>(EdtSegment)})
        w->setAccessibleName(static_cast<QLabel*>(form->labelForField(w))->text().remove('&'));
    layout->addWidget(properties);

    LblRefusal = Named(new QLabel(this), "LblRefusal", QString());
    LblRefusal->setWordWrap(true);
    LblRefusal->setVisible(false);
    layout->addWidget(LblRefusal);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset role neither accepts nor rejects, so the dialog stays open after clearing.
    QPushButton* clear = buttons->addButton(tr("C&lear"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("ButClear"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButOK"));
    connect(clear, &QPushButton::clicked, this, &FilterDialog::Clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilterDialog::reject);
    layout->addWidget(buttons);

    // A refusal is about what was typed: any change takes it away.
    for (QLineEdit* edit : {EdtInvariant, EdtDerived, EdtSegment})
        connect(edit, &QLineEdit::textChanged, this, &FilterDialog::HideRefusal);
    connect(CBCombinatorial, &QComboBox::currentIndexChanged, this, &FilterDialog::HideRefusal);
    connect(GBClasses, &QGroupBox::toggled, this, &FilterDialog::HideRefusal);
    for (QCheckBox* box : {ChBInversion, ChBRetrograde, ChBMultiplication, ChBRotation})
        connect(box, &QCheckBox::toggled, this, &FilterDialog::HideRefusal);
}

// Returns early when no refusal shows, so that ordinary typing does not resize the dialog.
// Otherwise the height the text took is given back.
void FilterDialog::HideRefusal() {
    if (!LblRefusal->isVisible()) return;
    LblRefusal->setVisible(false);
    adjustSize();
}

void FilterDialog::Clear() {
    SetChoice({});
}

void FilterDialog::SetChoice(const FilterChoice& choice) {
    // Classes that cannot be parsed leave the box unticked and the operations at their defaults.
    const std::optional<RowGroup> group = ParseRowGroup(choice.Classes);
    GBClasses->setChecked(!choice.Classes.empty() && group);
    const RowGroup g = group.value_or(RowGroup{});
    ChBInversion->setChecked(g.Inversion);
    ChBRetrograde->setChecked(g.Retrograde);
    ChBMultiplication->setChecked(g.Multiplication);
    ChBRotation->setChecked(g.Rotation);
    // The conditions list just what is set, so the list and the fields are emptied first;
    // otherwise values of the previous choice would remain.
    CBCombinatorial->setCurrentIndex(0);
    for (QLineEdit* edit : {EdtInvariant, EdtDerived, EdtSegment}) edit->clear();
    for (const std::string& item : choice.Where) {
        // The value is all that follows the first "=": "segment=1:6:6-Z44" gives "1:6:6-Z44".
        // Without an "=" it is the whole item, which then matches none of the prefixes.
        const QString value = QString::fromStdString(item.substr(item.find('=') + 1));
        if (item.starts_with(kCombinatorialName)) {
            // A value not in the table leaves the list at "Any".
            for (int i = 0; i < static_cast<int>(std::size(kCombinatorial)); ++i)
                if (value == QLatin1String(kCombinatorial[i].Value))
                    CBCombinatorial->setCurrentIndex(i);
        } else if (item.starts_with(kInvariantName)) {
            EdtInvariant->setText(value);
        } else if (item.starts_with(kDerivedName)) {
            EdtDerived->setText(value);
        } else if (item.starts_with(kSegmentName)) {
            EdtSegment->setText(value);
        }
    }
    HideRefusal();
}

FilterChoice FilterDialog::Choice() const {
    FilterChoice choice;
    if (GBClasses->isChecked()) {
        RowGroup g;
        g.Inversion = ChBInversion->isChecked();
        g.Retrograde = ChBRetrograde->isChecked();
        g.Multiplication = ChBMultiplication->isChecked();
        g.Rotation = ChBRotation->isChecked();
        choice.Classes = GroupText(g);  // "T" alone: classes under transposition
    }
    const int kind = CBCombinatorial->currentIndex();
    // Index 5, "All-combinatorial", becomes "combinatorial=all".
    if (kind > 0)
        choice.Where.push_back(kCombinatorialName + std::string(kCombinatorial[kind].Value));
    // A field left empty or holding just spaces adds no condition.
    auto add = [&](const char* name, const QLineEdit* edit) {
        const QString text = edit->text().trimmed();
        if (!text.isEmpty()) choice.Where.push_back(name + text.toStdString());
    };
    // The conditions come in a fixed order, whatever order the user filled them in:
    // combinatoriality, invariance, derivation, segment.
    add(kInvariantName, EdtInvariant);
    add(kDerivedName, EdtDerived);
    add(kSegmentName, EdtSegment);
    return choice;
}

void FilterDialog::accept() {
    // The check gets the choice as it stands and answers with the reason for refusing it, or an
    // empty text to let it pass. With no check set, OK closes the dialog at once.
    const std::string refusal = check_ ? check_(Choice()) : std::string();
    if (!refusal.empty()) {
        // Sets the accessible name with the text, so the reason is also there for a screen reader.
        SetShownText(LblRefusal, QString::fromStdString(refusal));
        LblRefusal->setVisible(true);
        // Makes room for the refusal. The dialog stays open with the entries as typed, ready to be
        // corrected.
        adjustSize();
        return;
    }
    QDialog::accept();
}

}  // namespace dodeko
