// Play, Stop and Loop, and what the player says.
#include "ui/views/RowPlayerBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/views/SoundOptionsDialog.h"
#include "ui/widgets/Named.h"

namespace dodeko {

// Starts and stops playback and turns the player's reports into status text and signals. Play asks
// the source callback for a request, adds the sound font, the loop flag and a fresh id, and passes
// it to a RowPlayer created on first use. Reports are queued from the player's thread to the
// window's and arrive in Event, which drops those whose id is not the latest. Stop merely asks the
// player; the button and status change when the closing report arrives.
RowPlayerBar::RowPlayerBar(QWidget* parent) : QWidget(parent) {
    ButPlay = Named(new QPushButton(tr("Play"), this), "ButPlay", tr("Play"));
    ButStopSound = Named(new QPushButton(tr("Stop"), this), "ButStopSound", tr("Stop"));
    ButStopSound->setEnabled(false);
    ChkLoop = Named(new QCheckBox(tr("Loop"), this), "ChkLoop", tr("Loop"));
    CBPlayWhat = Named(new QComboBox(this), "CBPlayWhat", tr("Play what"));
    // The order must match PlayWhat, because What casts the index of the chosen entry straight to
    // that enum.
    CBPlayWhat->addItems({tr("the row"), tr("the form on the staff"), tr("the listed rows")});
    ButSoundOptions = Named(new QPushButton(tr("Sound options..."), this), "ButSoundOptions",
                            tr("Sound options..."));
    LblSound = Named(new QLabel(this), "LblSound", QString());
    LblSound->setAccessibleDescription(tr("Sound"));
    LblSound->setWordWrap(true);
    connect(ButPlay, &QPushButton::clicked, this, &RowPlayerBar::Play);
    connect(ButStopSound, &QPushButton::clicked, this, &RowPlayerBar::Stop);
    connect(ButSoundOptions, &QPushButton::clicked, this, &RowPlayerBar::ShowSoundOptions);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{ButPlay, CBPlayWhat, ButStopSound, ChkLoop,
                                                      ButSoundOptions})
        buttons->addWidget(w);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(buttons);
    column->addWidget(LblSound);
}

// The player goes first: its thread must not post to a bar half taken down.
RowPlayerBar::~RowPlayerBar() {
    player_.reset();
}

void RowPlayerBar::SetAudioDriver(const QString& driver, const QString& file) {
    driver_ = driver;
    driverFile_ = file;
    // The driver is passed when a RowPlayer is constructed, so the old player is dropped and the
    // next Play builds one with the new settings.
    player_.reset();
}

PlayWhat RowPlayerBar::What() const {
    return static_cast<PlayWhat>(CBPlayWhat->currentIndex());
}

QString RowPlayerBar::StatusText() const {
    return LblSound->text();
}

bool RowPlayerBar::Play() {
    QString why;
    // Without a source the reason stays empty and the general message below is shown.
    std::optional<PlayRequest> request = source_ ? source_(What(), &why) : std::nullopt;
    if (!request) {
        ShowStatus(why.isEmpty() ? tr("There is nothing to play.") : why);
        return false;
    }
    request->SoundFont = SoundFontPath(sound_);
    request->Loop = ChkLoop->isChecked();
    // A new id for each play keeps late reports apart: if play 2 replaces play 1, the end of 1 no
    // longer matches and cannot disable Stop.
    request->Id = ++playId_;
    // The event is copied into the queued call, since the reference is not kept beyond the
    // callback. With the bar as context, Qt discards calls still queued when the bar is destroyed.
    if (!player_)
        player_ = std::make_unique<RowPlayer>(
            [this](const PlayEvent& event) {
                // From the player's thread to the window's.
                QMetaObject::invokeMethod(
                    this, [this, event] { Event(event); }, Qt::QueuedConnection);
            },
            driver_.toStdString(), driverFile_.toStdString());
    player_->Play(std::move(*request));
    // Set at once rather than on the first report, so Stop is already enabled while the sound
    // loads.
    SetPlaying(true);
    return true;
}

void RowPlayerBar::Stop() {
    if (player_) player_->Stop();
}

void RowPlayerBar::Event(const PlayEvent& event) {
    if (event.Id != playId_) return;  // the end of a play that another replaced
    switch (event.What) {
        case PlayEvent::Kind::Loading:
            ShowStatus(tr("Loading sound…"));
            break;
        case PlayEvent::Kind::Playing:
            ShowStatus(tr("Playing"));
            break;
        case PlayEvent::Kind::Note:
            emit NoteSounding(event.Row, event.Note);
            break;
        case PlayEvent::Kind::Ended:
            SetPlaying(false);
            ShowStatus(QString());
            emit NoteSounding(-1, -1);
            break;
        // Ends the play as Ended does, but leaves the reason on show.
        case PlayEvent::Kind::Failed:
            SetPlaying(false);
            ShowStatus(QString::fromStdString(event.Reason));
            emit NoteSounding(-1, -1);
            break;
    }
}

void RowPlayerBar::ShowStatus(const QString& text) {
    SetShownText(LblSound, text);
}

void RowPlayerBar::SetPlaying(bool playing) {
    playing_ = playing;
    ButStopSound->setEnabled(playing);
}

void RowPlayerBar::ShowSoundOptions() {
    SoundOptionsDialog dialog(this);
    dialog.SetSound(sound_);
    if (dialog.exec() != QDialog::Accepted) return;
    // Reached on acceptance alone, so cancelling leaves sound_ as it was. The sound font is read
    // from sound_ at the next Play.
    dialog.ReadSound(sound_);
    emit SoundChosen();
}

}  // namespace dodeko
