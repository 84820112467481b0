// Rows played live through FluidSynth and the machine's audio device, in the row's own equal
// temperament. One thread of its own times the notes and loads the SoundFont, and FluidSynth's
// audio thread makes the sound, so that the caller never waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/music/RowExport.h"

namespace dodeko {

struct PlayEvent {
    enum class Kind {
        Loading,  // the SoundFont is being read
        Playing,  // the sound has started
        Note,     // note Note of row Row sounds
        Ended,    // stopped or played to the end
        Failed,   // nothing plays: Reason says why
    };
    Kind What = Kind::Ended;
    int Row = -1;
    int Note = -1;
    std::string Reason;
    std::uint64_t Id = 0;  // the request's
};

struct PlayRequest {
    std::vector<NamedRow> Rows;
    std::int32_t Size = 12;
    ExportSettings Options;
    std::string SoundFont;
    bool Loop = false;
    std::uint64_t Id = 0;  // given back with its events, to tell them from an earlier play's
};

class RowPlayer {
public:
    // Events come on the player's thread: a window passes them on to its own.
    using Listener = std::function<void(const PlayEvent&)>;
    // The audio driver FluidSynth picks, or one named ("file" writes to driverFile instead of a
    // device).
    explicit RowPlayer(Listener listener, std::string driver = {}, std::string driverFile = {});
    ~RowPlayer();
    RowPlayer(const RowPlayer&) = delete;
    RowPlayer& operator=(const RowPlayer&) = delete;

    // Stops what plays and plays this instead.
    void Play(PlayRequest request);
    // Returns at once; the Ended event follows, from this thread when the play had not begun.
    void Stop();

private:
    struct Engine;
    void Work();
    void PlayOne(const PlayRequest& request);
    bool WaitUntil(std::chrono::steady_clock::time_point until);
    bool StopAsked();

    Listener listener_;
    std::string driver_;
    std::string driverFile_;
    std::unique_ptr<Engine> engine_;  // touched by the worker thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PlayRequest> pending_;
    bool stop_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace dodeko
