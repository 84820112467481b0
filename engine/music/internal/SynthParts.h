// What the offline renderer and the live player share of FluidSynth: the library, loaded the
// first time a sound is made; its objects owned; its log kept quiet; and the row's pitches on
// keys tuned to them.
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

// The functions of FluidSynth this program calls, each by its own name. A list clang-format
// cannot lay out twice the same way.
// clang-format off
#define DODEKO_FLUID_FUNCTIONS(X)      \
    X(new_fluid_settings)              \
    X(delete_fluid_settings)           \
    X(new_fluid_synth)                 \
    X(delete_fluid_synth)              \
    X(new_fluid_audio_driver)          \
    X(delete_fluid_audio_driver)       \
    X(fluid_settings_setstr)           \
    X(fluid_settings_setint)           \
    X(fluid_settings_setnum)           \
    X(fluid_synth_sfload)              \
    X(fluid_synth_noteon)              \
    X(fluid_synth_noteoff)             \
    X(fluid_synth_write_float)         \
    X(fluid_synth_system_reset)        \
    X(fluid_synth_program_change)      \
    X(fluid_synth_all_sounds_off)      \
    X(fluid_synth_activate_tuning)     \
    X(fluid_synth_activate_key_tuning) \
    X(fluid_is_soundfont)              \
    X(fluid_set_log_function)
// clang-format on

struct Library {
#define DODEKO_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    DODEKO_FLUID_FUNCTIONS(DODEKO_FLUID_POINTER)
#undef DODEKO_FLUID_POINTER
};

// FluidSynth, loaded the first time a sound is made or a SoundFont looked at, never before: a
// program that does not sound (a count, a part of a cluster run) does not load it and the
// seventy libraries it brings. Null, with the reason, when it cannot be loaded.
const Library* Fluid(std::string* why = nullptr);
// Once Fluid() has answered: the objects below exist only then.
inline const Library& Loaded() {
    return *Fluid();
}

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { Loaded().delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { Loaded().delete_fluid_synth(s); }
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
