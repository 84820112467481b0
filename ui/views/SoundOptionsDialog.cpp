// The sound options dialog.
#include "ui/views/SoundOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "engine/music/GeneralMidi.h"
#include "engine/music/RowPitch.h"
#include "engine/music/RowSound.h"
#include "ui/widgets/Named.h"

namespace dodeko {
namespace {

// Keys by their names, as a musician reads them: "A0 (21)".
void FillKeys(QComboBox* keys) {
    // The list starts at key 12, so an item's position is not its key: key 60 stands at index 48.
    // Whoever sets or reads a key has to go through the item's data.
    for (int key = 12; key <= 127; ++key) {
        // A row of the single note 0, in a scale of 12 and placed at this key, goes through the
        // engine's own pitch code, so that the list spells keys as that code does. front() takes
        // its only pitch.
        NotePitch pitch =
            RowPitches({0}, 12,
                       {static_cast<double>(key), Spelling::Mixed, Register::Octave, 0, 127})
                .front();
        // The key goes in as the item's data: SetSound finds the item by it and ReadSound and
        // accept read it back.
        keys->addItem(
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(PitchName(pitch))).arg(key), key);
    }
}

}  // namespace

// Builds the controls first, then the layouts that place them, and last fills in the standard
// sound, which needs every control and both key lists to be there.
SoundOptionsDialog::SoundOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSoundOptions"));
    setWindowTitle(tr("Sound options"));
    EdtSoundFont_ = Named(new QLineEdit(this), "EdtSoundFont", tr("SoundFont"));
    EdtSoundFont_->setPlaceholderText(tr("a .sf2 or .sf3 file"));
    auto* browse = Named(new QPushButton(tr("Browse..."), this), "ButBrowseSoundFont",
                         tr("Browse for a SoundFont"));
    connect(browse, &QPushButton::clicked, this, &SoundOptionsDialog::ChooseSoundFont);
    CBInstrument_ = Named(new QComboBox(this), "CBInstrument", tr("Instrument"));
    // The items stand in program order, so the index is the program number, 0 to 127, and SetSound
    // and ReadSound use it as it is. Only the text counts from 1: program 0 reads as 1.
    for (int p = 0; p < 128; ++p)
        CBInstrument_->addItem(
            QStringLiteral("%1 %2").arg(p + 1).arg(QString::fromUtf8(GeneralMidiName(p))));
    SpinTempo_ = Named(new QSpinBox(this), "SpinTempo", tr("Tempo"));
    // A tempo outside these limits is brought to the nearer one by the spin box when SetSound sets
    // it: 500 becomes 400.
    SpinTempo_->setRange(20, 400);
    SpinTempo_->setSuffix(tr(" quarter notes a minute"));
    SpinNote0Hz_ = Named(new QDoubleSpinBox(this), "SpinNote0Hz", tr("Note 0 sounds at"));
    // The minimum has to stay 0: the special text below shows at the minimum only, and 0 is the
    // value that stands for the pitches as written.
    SpinNote0Hz_->setRange(0, 2000);
    SpinNote0Hz_->setDecimals(2);
    SpinNote0Hz_->setSuffix(tr(" Hz"));
    SpinNote0Hz_->setSpecialValueText(tr("as written, A4 = 440 Hz"));
    SpinNote0Hz_->setToolTip(
        tr("The frequency note 0 sounds at; the other notes follow it in the "
           "row's equal temperament"));

    CBLowKey_ = Named(new QComboBox(this), "CBLowKey", tr("Lowest key"));
    CBHighKey_ = Named(new QComboBox(this), "CBHighKey", tr("Highest key"));
    // Both lists get the same keys; that the second is far enough above the first is checked only
    // on OK, in accept.
    FillKeys(CBLowKey_);
    FillKeys(CBHighKey_);
    const QString rangeTip =
        tr("Every note is kept between these keys, moved by octaves; on the staff, in the "
           "sound and in every export");
    CBLowKey_->setToolTip(rangeTip);
    CBHighKey_->setToolTip(rangeTip);
    // The second list has a label of its own, so that a screen reader says which key it is.
    QLabel* to = BuddyLabel(this, "LblRangeTo", tr("t&o"), CBHighKey_);
    // Made hidden, with no text: accept writes the refusal and shows it, SetSound hides it again.
    LblRangeRefused_ = new QLabel(this);
    LblRangeRefused_->setObjectName(QStringLiteral("LblRangeRefused"));
    LblRangeRefused_->setWordWrap(true);
    LblRangeRefused_->hide();
    SpinWavPeak_ = Named(new QSpinBox(this), "SpinWavPeak", tr("WAV peak"));
    SpinWavPeak_->setRange(-60, 0);
    SpinWavPeak_->setSuffix(tr(" dBFS"));
    SpinWavPeak_->setToolTip(tr("How loud the loudest sample of a WAV file is: 0 is full scale"));

    auto* range = new QHBoxLayout;
    range->addWidget(CBLowKey_);
    range->addWidget(to);
    range->addWidget(CBHighKey_);
    range->addStretch(1);
    auto* soundFont = new QHBoxLayout;
    soundFont->addWidget(EdtSoundFont_, 1);
    soundFont->addWidget(browse);
    auto* form = new QFormLayout;
    // The field of this row is a layout, so the label is given the line edit itself as its buddy;
    // the mnemonic then leads to the edit and not to the button.
    form->addRow(BuddyLabel(this, "LblSoundFont", tr("&SoundFont:"), EdtSoundFont_), soundFont);
    form->addRow(BuddyLabel(this, "LblInstrument", tr("&Instrument:"), CBInstrument_),
                 CBInstrument_);
    form->addRow(BuddyLabel(this, "LblTempo", tr("&Tempo:"), SpinTempo_), SpinTempo_);
    form->addRow(BuddyLabel(this, "LblNote0Hz", tr("&Note 0 at:"), SpinNote0Hz_), SpinNote0Hz_);
    form->addRow(BuddyLabel(this, "LblRange", tr("&Range:"), CBLowKey_), range);
    form->addRow(LblRangeRefused_);  // across the dialog: read whole, never squeezed
    form->addRow(BuddyLabel(this, "LblWavPeak", tr("&WAV peak:"), SpinWavPeak_), SpinWavPeak_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK runs this class's accept with its check of the range.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    // Default settings, so that the dialog shows usable values even when SetSound is not called
    // before it opens.
    SetSound({});
    resize(560, sizeHint().height());
}

// Shows the settings without keeping a copy: from here on the controls hold the values, and
// ReadSound takes them from there.
void SoundOptionsDialog::SetSound(const SoundSettings& sound) {
    EdtSoundFont_->setText(QString::fromStdString(SoundFontPath(sound)));
    CBInstrument_->setCurrentIndex(sound.Program);
    SpinTempo_->setValue(sound.Tempo);
    SpinNote0Hz_->setValue(sound.Note0Hz);
    // The two keys are judged as a pair. When they do not fit, both give way to the standard ones,
    // since one old key beside one standard key could again be a range that does not fit.
    const bool fits = KeyRangeFits(sound.LowKey, sound.HighKey);
    const SoundSettings standard;
    CBLowKey_->setCurrentIndex(CBLowKey_->findData(fits ? sound.LowKey : standard.LowKey));
    CBHighKey_->setCurrentIndex(CBHighKey_->findData(fits ? sound.HighKey : standard.HighKey));
    SpinWavPeak_->setValue(sound.WavPeakDb);
    // A refusal still shown was about the range just replaced.
    LblRangeRefused_->hide();
}

// Writes only the fields this dialog edits; whatever else the settings hold stays as the caller
// had it. The range is not checked here but in accept.
void SoundOptionsDialog::ReadSound(SoundSettings& sound) const {
    // Spaces around a pasted path would make it differ from the standard SoundFont's and name
    // another file.
    const std::string path = EdtSoundFont_->text().trimmed().toStdString();
    // The standard SoundFont is kept as none, so that it is found again where it moves.
    sound.SoundFont = path == DefaultSoundFont() ? std::string() : path;
    sound.Program = CBInstrument_->currentIndex();
    sound.Tempo = SpinTempo_->value();
    sound.Note0Hz = SpinNote0Hz_->value();
    sound.LowKey = CBLowKey_->currentData().toInt();
    sound.HighKey = CBHighKey_->currentData().toInt();
    sound.WavPeakDb = SpinWavPeak_->value();
}

// Closes the dialog only with a range that fits. By the message's rule, with 60 as the lowest key
// 72 is the least that will do as the highest.
void SoundOptionsDialog::accept() {
    if (!KeyRangeFits(CBLowKey_->currentData().toInt(), CBHighKey_->currentData().toInt())) {
        LblRangeRefused_->setText(
            tr("The range must hold an octave: the highest key at least "
               "12 above the lowest."));
        // Shown before the size is worked out, as a hidden label takes no room in the layout.
        LblRangeRefused_->show();
        LblRangeRefused_->setAccessibleName(LblRangeRefused_->text());
        // The dialog grows by the lines the refusal takes.
        layout()->activate();
        // The refusal wraps, so the height needed depends on the width; the size hint serves when
        // the layout gives no height for a width. The larger of this and the present height is
        // taken, so a dialog the user has made taller does not shrink.
        resize(width(), std::max(height(), heightForWidth(width()) > 0 ? heightForWidth(width())
                                                                       : sizeHint().height()));
        // The keyboard goes to one of the two keys to change, and the return leaves the dialog
        // open.
        CBHighKey_->setFocus();
        return;
    }
    QDialog::accept();
}

void SoundOptionsDialog::ChooseSoundFont() {
    // Browsing starts in the folder of the file already named, or, with an empty field, in the
    // usual folder of SoundFonts on Linux.
    const QString start = EdtSoundFont_->text().isEmpty()
                              ? QStringLiteral("/usr/share/sounds/sf2")
                              : QFileInfo(EdtSoundFont_->text()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose a SoundFont"), start,
                                                      tr("SoundFonts (*.sf2 *.sf3);;All files (*)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    // Cancel gives an empty path, and the field then keeps what it had.
    if (!path.isEmpty()) EdtSoundFont_->setText(path);
}

}  // namespace dodeko
