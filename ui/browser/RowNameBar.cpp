// The name of the row shown and its sheet.
#include "ui/browser/RowNameBar.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "ui/widgets/Named.h"

namespace dodeko {

// Keeps a name for each row the user has named, and sends the row's sheet to a printer or a PDF
// file. ShowRow makes a row current and brings its name back; an edit, typed or made through
// SetName, goes through NameEdited, which stores the name and emits NameChanged. The sheet is
// built only when asked for, by the function given to SetSheetSource, and until that is set
// neither printing nor saving does anything. Both report their outcome through Said.
RowNameBar::RowNameBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    EdtRowName_ = Named(new QLineEdit(this), "EdtRowName", tr("Name"));
    EdtRowName_->setToolTip(
        tr("A name for the row: its heading, the staff, and the title of its exports and sheet"));
    EdtRowName_->setEnabled(false);
    connect(EdtRowName_, &QLineEdit::textEdited, this, &RowNameBar::NameEdited);
    CBSheetMatrix_ = Named(new QComboBox(this), "CBSheetMatrix", tr("Sheet matrix"));
    // Matrix() casts the index chosen here to SheetMatrix, so the items must stay in the order of
    // that enum's values.
    CBSheetMatrix_->addItems({tr("Numbers"), tr("Numbers, t and e"), tr("Pitch names")});
    CBSheetMatrix_->setToolTip(
        tr("How the row sheet writes the matrix; t and e stand for 10 "
           "and 11 in twelve notes"));
    ButPrint_ = Named(new QPushButton(tr("Print..."), this), "ButPrint", tr("Print..."));
    ButSavePdf_ =
        Named(new QPushButton(tr("Save as PDF..."), this), "ButSavePdf", tr("Save as PDF..."));
    connect(ButPrint_, &QPushButton::clicked, this, &RowNameBar::PrintSheet);
    connect(ButSavePdf_, &QPushButton::clicked, this, &RowNameBar::SaveSheetAs);
    for (QPushButton* b : {ButPrint_, ButSavePdf_}) b->setEnabled(false);
    row->addWidget(BuddyLabel(this, "LblRowName", tr("N&ame:"), EdtRowName_));
    row->addWidget(EdtRowName_, 1);
    row->addWidget(BuddyLabel(this, "LblSheetMatrix", tr("S&heet matrix:"), CBSheetMatrix_));
    row->addWidget(CBSheetMatrix_);
    row->addWidget(ButPrint_);
    row->addWidget(ButSavePdf_);

    SaveSheetDialog_ = Named(new QFileDialog(this), "SaveSheetDialog", tr("Save row sheet as"));
    SaveSheetDialog_->setAcceptMode(QFileDialog::AcceptSave);
    SaveSheetDialog_->setDefaultSuffix(QStringLiteral("pdf"));
    SaveSheetDialog_->setNameFilters({tr("PDF files (*.pdf)")});
    SaveSheetDialog_->setOption(QFileDialog::DontUseNativeDialog);
}

void RowNameBar::ShowRow(const QString& rowKey, const QString& formName) {
    rowKey_ = rowKey;
    formName_ = formName;
    shown_ = true;
    for (QPushButton* b : {ButPrint_, ButSavePdf_}) b->setEnabled(true);
    // The form it is by default shows in grey.
    EdtRowName_->setEnabled(true);
    // setText does not raise textEdited, so bringing back a name neither stores it again nor emits
    // NameChanged. A row without a name gets an empty text, and the form name shows through.
    EdtRowName_->setText(names_.value(rowKey));
    EdtRowName_->setPlaceholderText(formName);
}

// The names stay in names_, so a row shown again later gets its name back.
void RowNameBar::Clear() {
    shown_ = false;
    for (QPushButton* b : {ButPrint_, ButSavePdf_}) b->setEnabled(false);
    EdtRowName_->clear();
    EdtRowName_->setPlaceholderText(QString());
    EdtRowName_->setEnabled(false);
}

QString RowNameBar::Given() const {
    // Blanks alone count as no name.
    return EdtRowName_->text().trimmed();
}

QString RowNameBar::Name() const {
    if (!shown_) return {};
    const QString given = Given();
    return given.isEmpty() ? formName_ : given;
}

void RowNameBar::SetName(const QString& name) {
    EdtRowName_->setText(name);
    // Called by hand, as setText raises no textEdited.
    NameEdited();
}

void RowNameBar::NameEdited() {
    if (!shown_) return;
    const QString given = Given();
    // An emptied field takes the entry out, so names_ holds no empty names and the row goes back
    // to its form name.
    if (given.isEmpty())
        names_.remove(rowKey_);
    else
        names_.insert(rowKey_, given);
    emit NameChanged(given);
}

SheetMatrix RowNameBar::Matrix() const {
    return static_cast<SheetMatrix>(CBSheetMatrix_->currentIndex());
}

bool RowNameBar::SaveSheet(const QString& path) const {
    // The checks run from left to right: without a row or a source the answer is false and no
    // sheet is built.
    return shown_ && sheet_ && sheet_().SavePdf(path);
}

void RowNameBar::SaveSheetAs() {
    if (SaveSheetDialog_->exec() != QDialog::Accepted ||
        SaveSheetDialog_->selectedFiles().isEmpty())
        return;
    const QString path = SaveSheetDialog_->selectedFiles().first();
    emit Said(SaveSheet(path) ? tr("Saved %1").arg(path) : tr("Could not save %1").arg(path));
}

void RowNameBar::PrintSheet() {
    if (!sheet_) return;
    QPrinter printer;
    printer.setDocName(Name());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintSheetDialog"));
    // A cancelled dialog says nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    emit Said(sheet_().Print(printer) ? tr("Printed %1").arg(Name())
                                      : tr("Could not print %1").arg(Name()));
}

}  // namespace dodeko
