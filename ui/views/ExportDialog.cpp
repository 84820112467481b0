// The export dialog: what to export, as which format, into which file.
#include "ui/views/ExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets/Named.h"

namespace dodeko {
namespace {

// Lets the user choose what to export, a format and a file, and keeps the format box and the
// file's ending in step. PathEdited goes from the ending to the format, FormatChanged from the
// format to the ending, and each blocks the signals of the widget it writes so that the change
// does not come back. The dialog writes no file itself; What, Format and Path hand the choices to
// the caller.
struct FormatChoice {
    const char* Name;
    const char* Suffix;
};
// The order matters in three places: an entry's index is its index in the format box, Format casts
// that index to ExportFormat, and PathEdited expects MIDI at 0 and MusicXML at 1. A new format has
// to keep all three in line.
constexpr FormatChoice kFormats[] = {{"Standard MIDI File (*.mid)", "mid"},
                                     {"MusicXML 4.0 (*.musicxml)", "musicxml"},
                                     {"LilyPond (*.ly)", "ly"},
                                     {"WAV sound (*.wav)", "wav"}};

}  // namespace

ExportDialog::ExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmExport"));
    setWindowTitle(tr("Export"));
    CBExportWhat_ = Named(new QComboBox(this), "CBExportWhat", tr("Export what"));
    // Same order as ExportWhat, because What casts the index straight to the enum.
    CBExportWhat_->addItems({tr("The row"), tr("The form on the staff"),
                             tr("All forms of the matrix"), tr("The listed rows"),
                             tr("The marked rows")});
    CBExportFormat_ = Named(new QComboBox(this), "CBExportFormat", tr("Format"));
    for (const FormatChoice& f : kFormats) CBExportFormat_->addItem(tr(f.Name));
    EdtExportFile_ = Named(new QLineEdit(this), "EdtExportFile", tr("File"));
    auto* browse =
        Named(new QPushButton(tr("Browse..."), this), "ButBrowseExport", tr("Browse for the file"));
    connect(browse, &QPushButton::clicked, this, &ExportDialog::ChooseExportFile);

    auto* file = new QHBoxLayout;
    file->addWidget(EdtExportFile_, 1);
    file->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(this, "LblExportWhat", tr("&Export:"), CBExportWhat_), CBExportWhat_);
    form->addRow(BuddyLabel(this, "LblExportFormat", tr("&As:"), CBExportFormat_), CBExportFormat_);
    form->addRow(BuddyLabel(this, "LblExportFile", tr("&File:"), EdtExportFile_), file);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // The file field starts empty; PathEdited enables OK once the name holds more than blanks.
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // textEdited fires for the user's typing but not for setText, which is why SetPath calls
    // PathEdited itself.
    connect(EdtExportFile_, &QLineEdit::textEdited, this, &ExportDialog::PathEdited);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    // Connected after the box is filled, so adding the first format does not run FormatChanged.
    connect(CBExportFormat_, &QComboBox::currentIndexChanged, this, &ExportDialog::FormatChanged);
    resize(520, sizeHint().height());
}

ExportWhat ExportDialog::What() const {
    return static_cast<ExportWhat>(CBExportWhat_->currentIndex());
}

ExportFormat ExportDialog::Format() const {
    return static_cast<ExportFormat>(CBExportFormat_->currentIndex());
}

QString ExportDialog::Path() const {
    return EdtExportFile_->text().trimmed();
}

void ExportDialog::SetPath(const QString& path) {
    EdtExportFile_->setText(path);
    PathEdited(path);
}

// A file name with a known ending chooses the format; OK waits for a name.
void ExportDialog::PathEdited(const QString& path) {
    ok_->setEnabled(!path.trimmed().isEmpty());
    // Only the part after the last dot counts, in any case: "Row.MID" gives "mid" and chooses
    // entry 0. An unknown ending leaves the format as it is.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (int f = 0; f < static_cast<int>(std::size(kFormats)); ++f)
        if (suffix == QLatin1String(kFormats[f].Suffix) ||
            (f == 0 && suffix == QLatin1String("midi")) ||
            (f == 1 && suffix == QLatin1String("xml"))) {
            // Without the block FormatChanged would rewrite the name while it is being typed:
            // "a.xml" entered with MIDI chosen would turn into "a.musicxml".
            const QSignalBlocker block(CBExportFormat_);
            CBExportFormat_->setCurrentIndex(f);
        }
}

// The file's ending follows the format.
void ExportDialog::FormatChanged() {
    const QString path = Path();
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    const QSignalBlocker block(EdtExportFile_);
    // completeBaseName drops only the last ending, so "op.25.mid" becomes "op.25.ly" when LilyPond
    // is chosen. A name without an ending gains one.
    EdtExportFile_->setText(
        QDir(info.path())
            .filePath(info.completeBaseName() + QLatin1Char('.') +
                      QLatin1String(kFormats[CBExportFormat_->currentIndex()].Suffix)));
}

void ExportDialog::ChooseExportFile() {
    const FormatChoice& f = kFormats[CBExportFormat_->currentIndex()];
    // A path already entered is the starting point; otherwise the proposal is a file such as
    // "row.mid" in the folder from SetFolder.
    const QString start =
        Path().isEmpty() ? QDir(folder_).filePath(QStringLiteral("row.") + QLatin1String(f.Suffix))
                         : Path();
    QFileDialog dialog(this, tr("Export as"), start, tr(f.Name));
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the file dialog when the user types a name without an ending.
    dialog.setDefaultSuffix(QLatin1String(f.Suffix));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Going through SetPath also enables OK and lets the chosen name's ending change the format.
    // Cancelling leaves the field untouched.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetPath(dialog.selectedFiles().first());
}

}  // namespace dodeko
