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

// Starts and stops the sound and shows its state. Play gets a request from the source, completes
// it and hands it to a RowPlayer made at first use. The player reports from its own thread; its
// events are queued to the window's thread, where Event updates the label and the Stop button and
// emits NoteSounding. Each play has its own id, and Event ignores those that do not belong to the
// latest one.
RowPlayerBar::RowPlayerBar(QWidget* parent) : QWidget(parent) {
    ButPlay_ = Named(new QPushButton(tr("Play"), this), "ButPlay", tr("Play"));
    ButStopSound_ = Named(new QPushButton(tr("Stop"), this), "ButStopSound", tr("Stop"));
    ButStopSound_->setEnabled(false);
    ChkLoop_ = Named(new QCheckBox(tr("Loop"), this), "ChkLoop", tr("Loop"));
    CBPlayWhat_ = Named(new QComboBox(this), "CBPlayWhat", tr("Play what"));
    // Same order as PlayWhat, since What casts the index.
    CBPlayWhat_->addItems({tr("the row"), tr("the form on the staff"), tr("the listed rows")});
    ButSoundOptions_ = Named(new QPushButton(tr("Sound options..."), this), "ButSoundOptions",
                             tr("Sound options..."));
    LblSound_ = Named(new QLabel(this), "LblSound", QString());
    LblSound_->setAccessibleDescription(tr("Sound"));
    LblSound_->setWordWrap(true);
    connect(ButPlay_, &QPushButton::clicked, this, &RowPlayerBar::Play);
    connect(ButStopSound_, &QPushButton::clicked, this, &RowPlayerBar::Stop);
    connect(ButSoundOptions_, &QPushButton::clicked, this, &RowPlayerBar::ShowSoundOptions);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{ButPlay_, CBPlayWhat_, ButStopSound_,
                                                      ChkLoop_, ButSoundOptions_})
        buttons->addWidget(w);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(buttons);
    column->addWidget(LblSound_);
}

// The player goes first: its thread must not post to a bar half taken down.
RowPlayerBar::~RowPlayerBar() {
    player_.reset();
}

void RowPlayerBar::SetAudioDriver(const QString& driver, const QString& file) {
    driver_ = driver;
    driverFile_ = file;
    // The driver is passed only when a player is constructed, so the old player is dropped and the
    // next Play makes one with the new driver.
    player_.reset();
}

PlayWhat RowPlayerBar::What() const {
    return static_cast<PlayWhat>(CBPlayWhat_->currentIndex());
}

QString RowPlayerBar::StatusText() const {
    return LblSound_->text();
}

bool RowPlayerBar::Play() {
    QString why;
    // A missing source counts as nothing to play. An empty reason is replaced by the general
    // message below.
    std::optional<PlayRequest> request = source_ ? source_(What(), &why) : std::nullopt;
    if (!request) {
        ShowStatus(why.isEmpty() ? tr("There is nothing to play.") : why);
        return false;
    }
    // These three fields are the bar's own; whatever the source put in them is overwritten.
    request->SoundFont = SoundFontPath(sound_);
    request->Loop = ChkLoop_->isChecked();
    // Makes events still queued from the previous play stale. Otherwise the end of play 3,
    // arriving after play 4 began, would disable Stop while 4 is sounding.
    request->Id = ++playId_;
    // The player is kept for later plays. The inner lambda copies the event because it runs after
    // the callback has returned, and with this bar as its context a queued call is dropped if the
    // bar is destroyed first.
    if (!player_)
        player_ = std::make_unique<RowPlayer>(
            [this](const PlayEvent& event) {
                // From the player's thread to the window's.
                QMetaObject::invokeMethod(
                    this, [this, event] { Event(event); }, Qt::QueuedConnection);
            },
            driver_.toStdString(), driverFile_.toStdString());
    player_->Play(std::move(*request));
    // Set at once rather than at the first event, so Stop can be pressed while the sound is still
    // loading.
    SetPlaying(true);
    return true;
}

void RowPlayerBar::Stop() {
    // Only passes the request on: the button and label change when the player's Ended or Failed
    // event arrives. Before the first Play there is no player and nothing happens.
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
        // Resets the bar as Ended does, but leaves the reason in the label instead of clearing it.
        case PlayEvent::Kind::Failed:
            SetPlaying(false);
            ShowStatus(QString::fromStdString(event.Reason));
            emit NoteSounding(-1, -1);
            break;
    }
}

void RowPlayerBar::ShowStatus(const QString& text) {
    SetShownText(LblSound_, text);
}

void RowPlayerBar::SetPlaying(bool playing) {
    playing_ = playing;
    // Play stays enabled meanwhile; pressing it again replaces the current play under a new id.
    ButStopSound_->setEnabled(playing);
}

void RowPlayerBar::ShowSoundOptions() {
    SoundOptionsDialog dialog(this);
    dialog.SetSound(sound_);
    // Cancelling leaves the settings alone and emits nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    // A play already running keeps its request; the new sound font is picked up at the next Play.
    dialog.ReadSound(sound_);
    emit SoundChosen();
}

}  // namespace dodeko
