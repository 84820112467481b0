// Play, Stop and Loop for the row, the form on the staff or the rows listed, and what the sound
// is doing.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "engine/music/RowPlayer.h"
#include "engine/music/SoundSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace dodeko {

enum class PlayWhat { Row, Form, Listed };

class RowPlayerBar : public QWidget {
    Q_OBJECT

public:
    explicit RowPlayerBar(QWidget* parent = nullptr);
    ~RowPlayerBar() override;

    // What a press of Play plays: the rows, their size and how they are written; nullopt, with
    // the reason, when there is nothing.
    using Source = std::function<std::optional<PlayRequest>(PlayWhat what, QString* why)>;
    void SetSource(Source source) { source_ = std::move(source); }
    // FluidSynth's driver ("file" writes the sound to a file instead of a device).
    void SetAudioDriver(const QString& driver, const QString& file);

    // The sound's part that the sound options choose; the staff's part is ignored here.
    const SoundSettings& Sound() const { return sound_; }
    void SetSound(const SoundSettings& sound) { sound_ = sound; }

    bool Play();
    void Stop();
    bool Playing() const { return playing_; }
    PlayWhat What() const;
    QString StatusText() const;

signals:
    // A note sounds: note `note` of row `row` of what plays; -1, -1 when the sound ends.
    void NoteSounding(int row, int note);
    // The sound options were changed and accepted.
    void SoundChosen();

private:
    void Event(const PlayEvent& event);
    void ShowStatus(const QString& text);
    void SetPlaying(bool playing);
    void ShowSoundOptions();

    Source source_;
    SoundSettings sound_;
    QString driver_;
    QString driverFile_;
    std::unique_ptr<RowPlayer> player_;
    bool playing_ = false;
    std::uint64_t playId_ = 0;

    QPushButton* ButPlay_ = nullptr;
    QPushButton* ButStopSound_ = nullptr;
    QCheckBox* ChkLoop_ = nullptr;
    QComboBox* CBPlayWhat_ = nullptr;
    QPushButton* ButSoundOptions_ = nullptr;
    QLabel* LblSound_ = nullptr;
};

}  // namespace dodeko
