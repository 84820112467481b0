#pragma once
// How rows sound: the SoundFont, the instrument, the tempo and the frequency of note 0.

#include <QDialog>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace dodeko {

struct SoundOptions {
    QString SoundFont;   // empty: none found
    int Program = 0;     // General MIDI, 0..127
    int Tempo = 60;      // quarter notes a minute
    double Note0Hz = 0;  // 0: where the staff writes it (C4: 261.63 Hz), with A4 at 440 Hz

    bool operator==(const SoundOptions&) const = default;
};

class SoundOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SoundOptionsDialog(QWidget* parent = nullptr);

    void SetOptions(const SoundOptions& options);
    SoundOptions Options() const;

private:
    void BrowseClick();

    QLineEdit* EdtSoundFont = nullptr;
    QComboBox* CBInstrument = nullptr;
    QSpinBox* SpinTempo = nullptr;
    QDoubleSpinBox* SpinNote0Hz = nullptr;
};

}  // namespace dodeko
