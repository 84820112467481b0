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
    // Item 0 is key 12, so index and key differ by 12: key 60 sits at index 48.
    for (int key = 12; key <= 127; ++key) {
        // The name comes from the pitch of a one-note row whose note 0 is written at this key, so
        // keys are named by the same functions that place and name a row's notes.
        NotePitch pitch =
            RowPitches({0}, 12,
                       {static_cast<double>(key), Spelling::Mixed, Register::Octave, 0, 127})
                .front();
        // The key travels as the item's data; SetSound() and ReadSound() go by it and not by the
        // index.
        keys->addItem(
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(PitchName(pitch))).arg(key), key);
    }
}

}  // namespace

SoundOptionsDialog::SoundOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSoundOptions"));
    setWindowTitle(tr("Sound options"));
    EdtSoundFont = Named(new QLineEdit(this), "EdtSoundFont", tr("SoundFont"));
    EdtSoundFont->setPlaceholderText(tr("a .sf2 or .sf3 file"));
    auto* browse = Named(new QPushButton(tr("Browse..."), this), "ButBrowseSoundFont",
                         tr("Browse for a SoundFont"));
    connect(browse, &QPushButton::clicked, this, &SoundOptionsDialog::ChooseSoundFont);
    CBInstrument = Named(new QComboBox(this), "CBInstrument", tr("Instrument"));
    // The item's index is the program number, 0 to 127, while the text counts from 1: program 0
    // shows as "1" and its name.
    for (int p = 0; p < 128; ++p)
        CBInstrument->addItem(
            QStringLiteral("%1 %2").arg(p + 1).arg(QString::fromUtf8(GeneralMidiName(p))));
    SpinTempo = Named(new QSpinBox(this), "SpinTempo", tr("Tempo"));
    SpinTempo->setRange(20, 400);
    SpinTempo->setSuffix(tr(" quarter notes a minute"));
    SpinNote0Hz = Named(new QDoubleSpinBox(this), "SpinNote0Hz", tr("Note 0 sounds at"));
    // The minimum must stay 0, as Qt shows the special text below in place of the number at the
    // minimum: 0 reads "as written".
    SpinNote0Hz->setRange(0, 2000);
    SpinNote0Hz->setDecimals(2);
    SpinNote0Hz->setSuffix(tr(" Hz"));
    SpinNote0Hz->setSpecialValueText(tr("as written, A4 = 440 Hz"));
    SpinNote0Hz->setToolTip(
        tr("The frequency note 0 sounds at; the other notes follow it in the "
           "row's equal temperament"));

    CBLowKey = Named(new QComboBox(this), "CBLowKey", tr("Lowest key"));
    CBHighKey = Named(new QComboBox(this), "CBHighKey", tr("Highest key"));
    FillKeys(CBLowKey);
    FillKeys(CBHighKey);
    const QString rangeTip =
        tr("Every note is kept between these keys, moved by octaves; on the staff, in the "
           "sound and in every export");
    CBLowKey->setToolTip(rangeTip);
    CBHighKey->setToolTip(rangeTip);
    auto* to = new QLabel(tr("to"), this);
    to->setObjectName(QStringLiteral("LblRangeTo"));
    LblRangeRefused = new QLabel(this);
    LblRangeRefused->setObjectName(QStringLiteral("LblRangeRefused"));
    LblRangeRefused->setWordWrap(true);
    // Hidden until accept() finds the range too narrow.
    LblRangeRefused->hide();
    SpinWavPeak = Named(new QSpinBox(this), "SpinWavPeak", tr("WAV peak"));
    SpinWavPeak->setRange(-60, 0);
    SpinWavPeak->setSuffix(tr(" dBFS"));
    SpinWavPeak->setToolTip(tr("How loud the loudest sample of a WAV file is: 0 is full scale"));

    auto* range = new QHBoxLayout;
    range->addWidget(CBLowKey);
    range->addWidget(to);
    range->addWidget(CBHighKey);
    range->addStretch(1);
    auto* soundFont = new QHBoxLayout;
    soundFont->addWidget(EdtSoundFont, 1);
    soundFont->addWidget(browse);
    auto* form = new QFormLayout;
    // The row holds a layout, which cannot take the focus, so the label's mnemonic is tied to the
    // text field itself.
    form->addRow(BuddyLabel(this, "LblSoundFont", tr("&SoundFont:"), EdtSoundFont), soundFont);
    form->addRow(BuddyLabel(this, "LblInstrument", tr("&Instrument:"), CBInstrument), CBInstrument);
    form->addRow(BuddyLabel(this, "LblTempo", tr("&Tempo:"), SpinTempo), SpinTempo);
    form->addRow(BuddyLabel(this, "LblNote0Hz", tr("&Note 0 at:"), SpinNote0Hz), SpinNote0Hz);
    form->addRow(BuddyLabel(this, "LblRange", tr("&Range:"), CBLowKey), range);
    form->addRow(QString(), LblRangeRefused);
    form->addRow(BuddyLabel(this, "LblWavPeak", tr("&WAV peak:"), SpinWavPeak), SpinWavPeak);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK runs this class's accept() with its check of the range.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    // Comes after every control is made, since it fills them all: the dialog opens on the default
    // settings until the caller gives others.
    SetSound({});
    resize(560, sizeHint().height());
}

// The spin boxes hold a value to their limits, so what ReadSound() gives back can differ from what
// was set: a tempo of 10 shows, and is read, as 20.
void SoundOptionsDialog::SetSound(const SoundSettings& sound) {
    EdtSoundFont->setText(QString::fromStdString(SoundFontPath(sound)));
    CBInstrument->setCurrentIndex(sound.Program);
    SpinTempo->setValue(sound.Tempo);
    SpinNote0Hz->setValue(sound.Note0Hz);
    // The two keys are judged as a pair. If they do not fit, both go back to the standard ones,
    // since one given key beside one standard key could again make a range that is too narrow.
    const bool fits = KeyRangeFits(sound.LowKey, sound.HighKey);
    const SoundSettings standard;
    CBLowKey->setCurrentIndex(CBLowKey->findData(fits ? sound.LowKey : standard.LowKey));
    CBHighKey->setCurrentIndex(CBHighKey->findData(fits ? sound.HighKey : standard.HighKey));
    SpinWavPeak->setValue(sound.WavPeakDb);
    // A refusal from an earlier attempt does not apply to the keys just set.
    LblRangeRefused->hide();
}

// Writes the dialog's own fields and leaves the others in sound as they were, so the caller can
// pass its full settings.
void SoundOptionsDialog::ReadSound(SoundSettings& sound) const {
    // Trimmed first, so that a stray space does not make the standard path look like another one.
    // The comparison is by text: the same file reached by a different path is kept as that path.
    const std::string path = EdtSoundFont->text().trimmed().toStdString();
    // The standard SoundFont is kept as none, so that it is found again where it moves.
    sound.SoundFont = path == DefaultSoundFont() ? std::string() : path;
    sound.Program = CBInstrument->currentIndex();
    sound.Tempo = SpinTempo->value();
    sound.Note0Hz = SpinNote0Hz->value();
    sound.LowKey = CBLowKey->currentData().toInt();
    sound.HighKey = CBHighKey->currentData().toInt();
    sound.WavPeakDb = SpinWavPeak->value();
}

void SoundOptionsDialog::accept() {
    // Going by the message below, a lowest key of 60 needs a highest key of 72 or more. The dialog
    // stays open with the choices untouched and the focus on the highest key.
    if (!KeyRangeFits(CBLowKey->currentData().toInt(), CBHighKey->currentData().toInt())) {
        LblRangeRefused->setText(
            tr("The range must hold an octave: the highest key at least "
               "12 above the lowest."));
        LblRangeRefused->show();
        // The accessible name follows the text, so a screen reader says the refusal and not an
        // empty label.
        LblRangeRefused->setAccessibleName(LblRangeRefused->text());
        CBHighKey->setFocus();
        return;
    }
    QDialog::accept();
}

void SoundOptionsDialog::ChooseSoundFont() {
    // Browsing starts in the folder of the file already named, or in a usual Linux folder for
    // SoundFonts when the field is empty.
    const QString start = EdtSoundFont->text().isEmpty()
                              ? QStringLiteral("/usr/share/sounds/sf2")
                              : QFileInfo(EdtSoundFont->text()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose a SoundFont"), start,
                                                      tr("SoundFonts (*.sf2 *.sf3);;All files (*)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    // The path is empty on Cancel, and the field then keeps its text.
    if (!path.isEmpty()) EdtSoundFont->setText(path);
}

}  // namespace dodeko
