// How rows sound: the SoundFont, the instrument, the tempo and the frequency of note 0.
#pragma once

#include <QDialog>
#include <QString>

#include "engine/music/SoundSettings.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace dodeko {

class SoundOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SoundOptionsDialog(QWidget* parent = nullptr);

    // The dialog's part of the sound: the SoundFont, the instrument, the tempo and note 0's
    // frequency. The standard SoundFont shows by its path and is kept as none.
    void SetSound(const SoundSettings& sound);
    void ReadSound(SoundSettings& sound) const;

private:
    void ChooseSoundFont();

    QLineEdit* EdtSoundFont = nullptr;
    QComboBox* CBInstrument = nullptr;
    QSpinBox* SpinTempo = nullptr;
    QDoubleSpinBox* SpinNote0Hz = nullptr;
};

}  // namespace dodeko
