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
    // The text in the list, passed through tr when the dialog is built.
    const char* Shown;
    // What follows "combinatorial=" in the condition; it is not translated, as it is matched when
    // a choice is read back.
    const char* Value;
};
// The list is filled in this order, so an index in it is an index here. "Any" must stay first:
// Choice writes no condition for index 0, and SetChoice goes back to it.
constexpr Kind kCombinatorial[] = {{"Any", ""},  {"P", "P"}, {"I", "I"},
                                   {"RI", "RI"}, {"R", "R"}, {"All-combinatorial", "all"}};

// Each name ends in its "=", and both SetChoice and Choice use these constants, so that what one
// writes the other recognises.
constexpr const char* kCombinatorialName = "combinatorial=";
constexpr const char* kInvariantName = "invariant=";
constexpr const char* kDerivedName = "derived=";
constexpr const char* kSegmentName = "segment=";

}  // namespace

// Builds the classes, the properties, the refusal and the buttons from top to bottom, and connects
// the changes last, once all the controls they come from exist.
FilterDialog::FilterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(tr("Filter"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    // The dialog grows with a refusal shown rather than squeezing the texts above it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Classes: one row of each, the least, under transposition and the operations ticked.
    GBClasses_ = Named(new QGroupBox(tr("Only one row of each class"), this), "GBClasses",
                       tr("Only one row of each class"));
    // Unticking the group disables the boxes in it but leaves their ticks, so Choice has to ask
    // the group before it reads them.
    GBClasses_->setCheckable(true);
    GBClasses_->setChecked(false);
    auto* classes = new QVBoxLayout(GBClasses_);
    // Makes a box and adds it below the one before, so the order of the calls is the order on
    // screen. The accessible name is the text without its mnemonic mark.
    auto check = [&](const char* name, const QString& text) {
        auto* box = Named(new QCheckBox(text, GBClasses_), name, QString(text).remove('&'));
        classes->addWidget(box);
        return box;
    };
    auto* under = new QLabel(tr("Rows are one class when transposition and these make one of "
                                "the other:"),
                             GBClasses_);
    under->setWordWrap(true);
    classes->addWidget(under);
    ChBInversion_ = check("ChBInversion", tr("&Inversion (I)"));
    ChBRetrograde_ = check("ChBRetrograde", tr("&Retrograde (R)"));
    ChBMultiplication_ = check("ChBMultiplication", tr("&Multiplication by the units (M)"));
    ChBRotation_ = check("ChBRotation", tr("Rotation at the middle &interval (All Int)"));
    layout->addWidget(GBClasses_);

    // Properties, each kept row has all of them.
    auto* properties = new QGroupBox(tr("Properties"), this);
    auto* form = new QFormLayout(properties);
    CBCombinatorial_ = new QComboBox(properties);
    for (const Kind& k : kCombinatorial) CBCombinatorial_->addItem(tr(k.Shown));
    // Adds a labelled line to the form and gives back its edit. The accessible name is set further
    // down, from the label.
    auto field = [&](const char* name, const QString& label, const QString& hint) {
        auto* edit = new QLineEdit(properties);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(hint);
        form->addRow(BuddyLabel(properties, "", label, edit), edit);
        return edit;
    };
    CBCombinatorial_->setObjectName(QStringLiteral("CBCombinatorial"));
    // Added before the calls of field, which puts this row at the top of the form.
    form->addRow(BuddyLabel(properties, "", tr("Hexachordal &combinatoriality:"), CBCombinatorial_),
                 CBCombinatorial_);
    EdtInvariant_ = field("EdtInvariant", tr("In&variant under:"), tr("R, RI, I, M5, QR..."));
    EdtDerived_ = field("EdtDerived", tr("&Derived from:"), tr("3, or a set class: 3-1, 0,1,4"));
    EdtSegment_ = field("EdtSegment", tr("&Segment:"), tr("position:size:set class, as 1:6:6-Z44"));
    // This needs all four rows in the form, since labelForField finds only a field already added.
    // "In&variant under:" is then announced as "Invariant under:".
    for (QWidget* w :
         {static_cast<QWidget*>(CBCombinatorial_), static_cast<QWidget*>(EdtInvariant_),
          static_cast<QWidget*>(EdtDerived_), static_cast<QWidget*>(EdtSegment_)})
        w->setAccessibleName(static_cast<QLabel*>(form->labelForField(w))->text().remove('&'));
    layout->addWidget(properties);

    LblRefusal_ = Named(new QLabel(this), "LblRefusal", QString());
    LblRefusal_->setWordWrap(true);
    LblRefusal_->setVisible(false);
    layout->addWidget(LblRefusal_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset role does not close the dialog: Clear empties the controls, and the user still has
    // to choose OK or Cancel.
    QPushButton* clear = buttons->addButton(tr("C&lear"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("ButClear"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButOK"));
    connect(clear, &QPushButton::clicked, this, &FilterDialog::Clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilterDialog::reject);
    layout->addWidget(buttons);

    // A refusal is about what was typed: any change takes it away.
    for (QLineEdit* edit : {EdtInvariant_, EdtDerived_, EdtSegment_})
        connect(edit, &QLineEdit::textChanged, this, &FilterDialog::HideRefusal);
    // These signals come from changes made in code as well, so SetChoice may call HideRefusal
    // several times over.
    connect(CBCombinatorial_, &QComboBox::currentIndexChanged, this, &FilterDialog::HideRefusal);
    connect(GBClasses_, &QGroupBox::toggled, this, &FilterDialog::HideRefusal);
    for (QCheckBox* box : {ChBInversion_, ChBRetrograde_, ChBMultiplication_, ChBRotation_})
        connect(box, &QCheckBox::toggled, this, &FilterDialog::HideRefusal);
}

void FilterDialog::HideRefusal() {
    // Without a refusal on screen the size is left alone; otherwise each key typed would undo a
    // size the user has given the dialog.
    if (!LblRefusal_->isVisible()) return;
    LblRefusal_->setVisible(false);
    adjustSize();
}

void FilterDialog::Clear() {
    // An empty choice unticks the classes, sets the list to "Any" and clears the three fields.
    SetChoice({});
}

// Replaces everything shown. The reverse of Choice: the class text is parsed into ticks, and each
// condition is taken apart at its "=".
void FilterDialog::SetChoice(const FilterChoice& choice) {
    const std::optional<RowGroup> group = ParseRowGroup(choice.Classes);
    // Text that does not parse counts as no classes at all, and the boxes then get the ticks of a
    // default RowGroup.
    GBClasses_->setChecked(!choice.Classes.empty() && group);
    const RowGroup g = group.value_or(RowGroup{});
    ChBInversion_->setChecked(g.Inversion);
    ChBRetrograde_->setChecked(g.Retrograde);
    ChBMultiplication_->setChecked(g.Multiplication);
    ChBRotation_->setChecked(g.Rotation);
    // All properties are reset first, because the choice lists only the conditions that are set;
    // one left out would otherwise keep its old value.
    CBCombinatorial_->setCurrentIndex(0);
    for (QLineEdit* edit : {EdtInvariant_, EdtDerived_, EdtSegment_}) edit->clear();
    for (const std::string& item : choice.Where) {
        // Everything after the first "=": "segment=1:6:6-Z44" gives "1:6:6-Z44". An item without
        // "=" gives its whole text, as npos + 1 is 0, but then matches none of the names below and
        // is passed over.
        const QString value = QString::fromStdString(item.substr(item.find('=') + 1));
        if (item.starts_with(kCombinatorialName)) {
            // "combinatorial=all" selects the last item; a value not in the table leaves "Any".
            // Where a condition comes twice, the later one stands.
            for (int i = 0; i < static_cast<int>(std::size(kCombinatorial)); ++i)
                if (value == QLatin1String(kCombinatorial[i].Value))
                    CBCombinatorial_->setCurrentIndex(i);
        } else if (item.starts_with(kInvariantName)) {
            EdtInvariant_->setText(value);
        } else if (item.starts_with(kDerivedName)) {
            EdtDerived_->setText(value);
        } else if (item.starts_with(kSegmentName)) {
            EdtSegment_->setText(value);
        }
    }
    // The controls signal only real changes, so setting the same choice again would leave an old
    // refusal standing without this call.
    HideRefusal();
}

// Puts the choice together from the controls as they are now. The conditions come in a fixed
// order: combinatorial, invariant, derived, segment.
FilterChoice FilterDialog::Choice() const {
    FilterChoice choice;
    // With the group unticked the class text stays empty, whatever the boxes inside say.
    if (GBClasses_->isChecked()) {
        RowGroup g;
        g.Inversion = ChBInversion_->isChecked();
        g.Retrograde = ChBRetrograde_->isChecked();
        g.Multiplication = ChBMultiplication_->isChecked();
        g.Rotation = ChBRotation_->isChecked();
        choice.Classes = GroupText(g);  // "T" alone: classes under transposition
    }
    const int kind = CBCombinatorial_->currentIndex();
    // "Any" at 0 adds nothing; index 1 gives "combinatorial=P".
    if (kind > 0)
        choice.Where.push_back(kCombinatorialName + std::string(kCombinatorial[kind].Value));
    // A field that is empty or holds only spaces sets no condition. Other text goes in as typed;
    // whether it can be used is for the check in accept to say.
    auto add = [&](const char* name, const QLineEdit* edit) {
        const QString text = edit->text().trimmed();
        if (!text.isEmpty()) choice.Where.push_back(name + text.toStdString());
    };
    add(kInvariantName, EdtInvariant_);
    add(kDerivedName, EdtDerived_);
    add(kSegmentName, EdtSegment_);
    return choice;
}

void FilterDialog::accept() {
    // The check is optional: without one set through SetCheck any choice is accepted. An empty
    // answer means the choice can be used.
    const std::string refusal = check_ ? check_(Choice()) : std::string();
    if (!refusal.empty()) {
        SetShownText(LblRefusal_, QString::fromStdString(refusal));
        LblRefusal_->setVisible(true);
        // The label has just taken room in the layout, so the dialog is fitted again; HideRefusal
        // does the same when it goes.
        adjustSize();
        return;
    }
    QDialog::accept();
}

}  // namespace dodeko
