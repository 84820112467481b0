// How rows sound: the SoundFont, the instrument, the tempo, the frequency of note 0, the range
// of keys every note is kept in and the loudness of a WAV file.
#pragma once

#include <QDialog>
#include <QString>

#include "engine/music/SoundSettings.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace dodeko {

class SoundOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SoundOptionsDialog(QWidget* parent = nullptr);

    // The dialog's part of the sound: the SoundFont, the instrument, the tempo, note 0's
    // frequency, the range and the WAV peak. The standard SoundFont shows by its path and is
    // kept as none.
    void SetSound(const SoundSettings& sound);
    void ReadSound(SoundSettings& sound) const;

    // Refuses a range narrower than an octave, saying so, instead of closing.
    void accept() override;

private:
    void ChooseSoundFont();

    QLineEdit* EdtSoundFont_ = nullptr;
    QComboBox* CBInstrument_ = nullptr;
    QSpinBox* SpinTempo_ = nullptr;
    QDoubleSpinBox* SpinNote0Hz_ = nullptr;
    QComboBox* CBLowKey_ = nullptr;
    QComboBox* CBHighKey_ = nullptr;
    QSpinBox* SpinWavPeak_ = nullptr;
    QLabel* LblRangeRefused_ = nullptr;
};

}  // namespace dodeko
