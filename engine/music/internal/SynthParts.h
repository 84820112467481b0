// What the offline renderer and the live player share of FluidSynth: its objects owned, its
// log kept quiet, and the row's pitches on keys tuned to them.
#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/music/RowExport.h"

namespace dodeko::synth {

inline constexpr int kChannel = 0;
inline constexpr int kVelocity = 90;

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
using Settings = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using Synth = std::unique_ptr<fluid_synth_t, SynthDeleter>;

// Reasons are returned to the caller, not printed by FluidSynth.
void QuietLog();

// Standard error silenced while it lives: the DLS loader FluidSynth tries on a damaged
// SoundFont prints GLib "CRITICAL" lines that no log function of FluidSynth's catches.
class SilencedStandardError {
public:
    SilencedStandardError();
    ~SilencedStandardError();
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int saved_ = -1;
};

// The keys that sound a set of rows: each distinct pitch its nearest free key, tuned to it.
class KeyTuning {
public:
    KeyTuning(const std::vector<NamedRow>& rows, std::int32_t n, const PitchSettings& pitch);
    int KeyOf(const NotePitch& pitch) const;
    // Tunes the channel and sets its program; the reason when FluidSynth refuses.
    std::optional<std::string> Apply(fluid_synth_t* synth, std::int32_t program) const;

private:
    static long Id(const NotePitch& pitch);
    std::map<long, int> keys_;
    double cents_[128];
};

}  // namespace dodeko::synth
