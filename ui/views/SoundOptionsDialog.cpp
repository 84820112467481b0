#include "ui/views/SoundOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "engine/music/GeneralMidi.h"
#include "ui/widgets/Named.h"

namespace dodeko {

SoundOptionsDialog::SoundOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSoundOptions"));
    setWindowTitle(tr("Sound options"));
    EdtSoundFont = Named(new QLineEdit(this), "EdtSoundFont", tr("SoundFont"));
    EdtSoundFont->setPlaceholderText(tr("a .sf2 or .sf3 file"));
    auto* browse = Named(new QPushButton(tr("Browse..."), this), "ButBrowseSoundFont",
                         tr("Browse for a SoundFont"));
    connect(browse, &QPushButton::clicked, this, &SoundOptionsDialog::BrowseClick);
    CBInstrument = Named(new QComboBox(this), "CBInstrument", tr("Instrument"));
    for (int p = 0; p < 128; ++p)
        CBInstrument->addItem(
            QStringLiteral("%1 %2").arg(p + 1).arg(QString::fromUtf8(GeneralMidiName(p))));
    SpinTempo = Named(new QSpinBox(this), "SpinTempo", tr("Tempo"));
    SpinTempo->setRange(20, 400);
    SpinTempo->setSuffix(tr(" quarter notes a minute"));
    SpinNote0Hz = Named(new QDoubleSpinBox(this), "SpinNote0Hz", tr("Note 0 sounds at"));
    SpinNote0Hz->setRange(0, 2000);
    SpinNote0Hz->setDecimals(2);
    SpinNote0Hz->setSuffix(tr(" Hz"));
    SpinNote0Hz->setSpecialValueText(tr("as written, A4 = 440 Hz"));
    SpinNote0Hz->setToolTip(
        tr("The frequency note 0 sounds at; the other notes follow it in the "
           "row's equal temperament"));

    auto* soundFont = new QHBoxLayout;
    soundFont->addWidget(EdtSoundFont, 1);
    soundFont->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(this, "LblSoundFont", tr("&SoundFont:"), EdtSoundFont), soundFont);
    form->addRow(BuddyLabel(this, "LblInstrument", tr("&Instrument:"), CBInstrument), CBInstrument);
    form->addRow(BuddyLabel(this, "LblTempo", tr("&Tempo:"), SpinTempo), SpinTempo);
    form->addRow(BuddyLabel(this, "LblNote0Hz", tr("&Note 0 at:"), SpinNote0Hz), SpinNote0Hz);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    SetOptions({});
    resize(560, sizeHint().height());
}

void SoundOptionsDialog::SetOptions(const SoundOptions& o) {
    EdtSoundFont->setText(o.SoundFont);
    CBInstrument->setCurrentIndex(o.Program);
    SpinTempo->setValue(o.Tempo);
    SpinNote0Hz->setValue(o.Note0Hz);
}

SoundOptions SoundOptionsDialog::Options() const {
    return {EdtSoundFont->text().trimmed(), CBInstrument->currentIndex(), SpinTempo->value(),
            SpinNote0Hz->value()};
}

void SoundOptionsDialog::BrowseClick() {
    const QString start = EdtSoundFont->text().isEmpty()
                              ? QStringLiteral("/usr/share/sounds/sf2")
                              : QFileInfo(EdtSoundFont->text()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose a SoundFont"), start,
                                                      tr("SoundFonts (*.sf2 *.sf3);;All files (*)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) EdtSoundFont->setText(path);
}

}  // namespace dodeko
