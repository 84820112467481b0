// Playing rows through FluidSynth, timed on a thread of the player's own.
#include "engine/music/RowPlayer.h"

#include <chrono>
#include <filesystem>

#include "engine/music/internal/SynthParts.h"

namespace dodeko {

// A caller's thread leaves a request in pending_ and wakes the worker, which takes it out, plays
// it in PlayOne and reports each stage to the listener. The flags and the request are guarded by
// mutex_, and wake_ serves both the idle wait and the wait for a note's end, so a new request, a
// stop or destruction cuts a sounding note short. The settings, synthesizer and SoundFont here
// outlast a play, so that the next one with the same SoundFont starts without loading. Settings is
// declared before Synth so that it is destroyed after the synthesizer made from it.
struct RowPlayer::Engine {
    synth::Settings Settings;
    synth::Synth Synth;
    std::string SoundFont;  // the one loaded
};

namespace {

struct DriverDeleter {
    void operator()(fluid_audio_driver_t* d) const { synth::Loaded().delete_fluid_audio_driver(d); }
};
using Driver = std::unique_ptr<fluid_audio_driver_t, DriverDeleter>;

// The device: the driver asked for, else FluidSynth's choice, else the usual Linux ones.
Driver OpenDriver(fluid_settings_t* settings, fluid_synth_t* synth, const std::string& asked,
                  const std::string& file) {
    const synth::Library& fl = synth::Loaded();
    if (!asked.empty()) {
        // A driver asked for by name gets no fallback: when it does not open, the result is null.
        fl.fluid_settings_setstr(settings, "audio.driver", asked.c_str());
        if (!file.empty()) fl.fluid_settings_setstr(settings, "audio.file.name", file.c_str());
        return Driver(fl.new_fluid_audio_driver(settings, synth));
    }
    // The settings are kept between plays, so after one of the names below has worked, this first
    // try uses that name again.
    if (Driver d{fl.new_fluid_audio_driver(settings, synth)}) return d;
    for (const char* name : {"pulseaudio", "alsa", "sdl2", "oss"}) {
        // A name the settings refuse is skipped, or the driver set before it would be tried a
        // second time.
        if (fl.fluid_settings_setstr(settings, "audio.driver", name) != FLUID_OK) continue;
        if (Driver d{fl.new_fluid_audio_driver(settings, synth)}) return d;
    }
    return nullptr;
}

}  // namespace

RowPlayer::RowPlayer(Listener listener, std::string driver, std::string driverFile)
    : listener_(std::move(listener)),
      driver_(std::move(driver)),
      driverFile_(std::move(driverFile)),
      engine_(std::make_unique<Engine>()) {
    // Started in the body, when the mutex, the condition and the flags that Work uses are all
    // constructed.
    worker_ = std::thread([this] { Work(); });
}

RowPlayer::~RowPlayer() {
    {
        std::lock_guard lock(mutex_);
        // Both flags are needed: stop_ ends the wait inside PlayOne, quit_ then ends the loop in
        // Work. The join still waits for a SoundFont being loaded.
        quit_ = true;
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void RowPlayer::Play(PlayRequest request) {
    {
        std::lock_guard lock(mutex_);
        // One slot, not a queue: a request the worker has not taken yet is replaced.
        pending_ = std::move(request);
        stop_ = true;
    }
    wake_.notify_all();
}

void RowPlayer::Stop() {
    // Copied out under the lock but reported after it is released, so that a listener may call
    // Play or Stop without locking mutex_ twice.
    std::optional<std::uint64_t> unplayed;
    {
        std::lock_guard lock(mutex_);
        if (pending_) unplayed = pending_->Id;
        pending_.reset();
        stop_ = true;
    }
    wake_.notify_all();
    // A play stopped before it began ends too, so that its caller is not left waiting.
    if (unplayed) listener_({PlayEvent::Kind::Ended, -1, -1, {}, *unplayed});
}

bool RowPlayer::StopAsked() {
    std::lock_guard lock(mutex_);
    return stop_;
}

// Waits, as the notes are timed, unless told to stop; false when told.
bool RowPlayer::WaitUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    // The predicate's value decides, not the clock: a stop already asked for returns false at
    // once, even when the time has passed.
    return !wake_.wait_until(lock, until, [this] { return stop_; });
}

void RowPlayer::Work() {
    for (;;) {
        PlayRequest request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            // Moved out, so that the play runs without the lock and Play and Stop can get in
            // meanwhile.
            request = std::move(*pending_);
            pending_.reset();
            // Cleared under the lock that takes the request: an earlier Stop has emptied pending_,
            // and a later one sets the flag again for this play.
            stop_ = false;
        }
        PlayOne(request);
    }
}

void RowPlayer::PlayOne(const PlayRequest& request) {
    auto say = [&](PlayEvent::Kind what, int row = -1, int note = -1, std::string reason = {}) {
        listener_({what, row, note, std::move(reason), request.Id});
    };
    auto fail = [&](std::string reason) {
        say(PlayEvent::Kind::Failed, -1, -1, std::move(reason));
    };
    if (request.Rows.empty()) return say(PlayEvent::Kind::Ended);
    // 1. The SoundFont, read once and kept: a General MIDI one takes a while.
    Engine& e = *engine_;
    // Compared by path alone: a file changed in place is not read again while the synthesizer is
    // kept.
    if (!e.Synth || e.SoundFont != request.SoundFont) {
        // The old synthesizer must go before the settings it was made from are replaced below.
        e.Synth.reset();
        e.SoundFont.clear();
        if (request.SoundFont.empty() || !std::filesystem::is_regular_file(request.SoundFont))
            return fail(request.SoundFont.empty()
                            ? "No SoundFont was found in /usr/share/sounds/sf2. Choose one "
                              "(.sf2 or .sf3) in the sound options."
                            : "There is no SoundFont at " + request.SoundFont + ".");
        say(PlayEvent::Kind::Loading);
        std::string why;
        if (!synth::Fluid(&why)) return fail(why + ".");
        const synth::Library& fl = synth::Loaded();
        synth::QuietLog();
        e.Settings.reset(fl.new_fluid_settings());
        fl.fluid_settings_setint(e.Settings.get(), "synth.lock-memory", 0);
        e.Synth.reset(fl.new_fluid_synth(e.Settings.get()));
        if (!e.Synth) return fail("FluidSynth could not start.");
        if (fl.fluid_synth_sfload(e.Synth.get(), request.SoundFont.c_str(), 1) == FLUID_FAILED) {
            e.Synth.reset();
            return fail(request.SoundFont + " is not a SoundFont FluidSynth can read.");
        }
        e.SoundFont = request.SoundFont;
    }
    // 2. The tuning and the instrument; then the device, unless stopped while loading.
    if (StopAsked()) return say(PlayEvent::Kind::Ended);
    const synth::Library& fl = synth::Loaded();
    // The synthesizer may come from an earlier play; resetting it after Apply would lose the
    // instrument.
    fl.fluid_synth_system_reset(e.Synth.get());
    const synth::KeyTuning keys(request.Rows, request.Size, request.Options.Pitch);
    if (std::optional<std::string> refused = keys.Apply(e.Synth.get(), request.Options.Program))
        return fail(*refused);
    // Held by this call only, so the audio thread has ended before a later request can replace the
    // synthesizer.
    const Driver driver = OpenDriver(e.Settings.get(), e.Synth.get(), driver_, driverFile_);
    if (!driver)
        return fail(
            "No audio device could be opened, so rows cannot be played here. Export "
            "them as a WAV or MIDI file instead.");
    say(PlayEvent::Kind::Playing);

    // 3. The notes, each a quarter note at the tempo, a quarter's rest after each row.
    using Clock = std::chrono::steady_clock;
    // Tempo 120 gives half a second; a tempo of 0 or less counts as 1, a minute a note.
    const auto quarter = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(60.0 / std::max(request.Options.Tempo, 1)));
    // Due times add up from this one start, so small delays do not accumulate: at tempo 60, a row
    // of 12 notes and its rest takes 13 seconds.
    auto due = Clock::now();
    bool stopped = false;
    do {
        for (std::size_t r = 0; r < request.Rows.size() && !stopped; ++r) {
            const std::vector<NotePitch> pitches =
                RowPitches(request.Rows[r].Notes, request.Size, request.Options.Pitch);
            for (std::size_t i = 0; i < pitches.size() && !stopped; ++i) {
                const int key = keys.KeyOf(pitches[i]);
                fl.fluid_synth_noteon(e.Synth.get(), synth::kChannel, key, synth::kVelocity);
                say(PlayEvent::Kind::Note, static_cast<int>(r), static_cast<int>(i));
                due += quarter;
                stopped = !WaitUntil(due);
                fl.fluid_synth_noteoff(e.Synth.get(), synth::kChannel, key);
            }
            if (!stopped) stopped = !WaitUntil(due += quarter);
        }
    } while (request.Loop && !stopped);
    // 4. The last note dies away, unless stopped.
    if (!stopped) WaitUntil(Clock::now() + std::chrono::milliseconds(400));
    // Channel -1 means all channels; nothing rings on into the next play.
    fl.fluid_synth_all_sounds_off(e.Synth.get(), -1);
    say(PlayEvent::Kind::Ended);
}

}  // namespace dodeko
