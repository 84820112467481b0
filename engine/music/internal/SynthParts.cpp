// FluidSynth's settings, synthesizer and key tunings, made and checked in one place.
#include "engine/music/internal/SynthParts.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dodeko::synth {
namespace {

struct Loading {
    Library Functions;
    std::string Fault;  // empty when every function was found
};

Loading Load() {
    Loading l;
    // The library's own name, as the build found it: the one its headers describe.
    void* library = ::dlopen(DODEKO_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        l.Fault = std::string("FluidSynth cannot be loaded (") + (why ? why : "") + ")";
        return l;
    }
#define DODEKO_FLUID_LOOK_UP(name)                                                   \
    l.Functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
    if (!l.Functions.name && l.Fault.empty())                                        \
        l.Fault = "FluidSynth " DODEKO_FLUIDSYNTH_LIBRARY " has no " #name;
    DODEKO_FLUID_FUNCTIONS(DODEKO_FLUID_LOOK_UP)
#undef DODEKO_FLUID_LOOK_UP
    return l;
}

}  // namespace

const Library* Fluid(std::string* why) {
    static const Loading loaded = Load();
    if (loaded.Fault.empty()) return &loaded.Functions;
    if (why) *why = loaded.Fault;
    return nullptr;
}

void QuietLog() {
    const Library& fl = Loaded();
    fl.fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fl.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fl.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fl.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

SilencedStandardError::SilencedStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

SilencedStandardError::~SilencedStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

long KeyTuning::Id(const NotePitch& pitch) {
    return std::lround(pitch.Key * 100.0 * 16);  // to 1/16 cent
}

// Each pitch on its nearest free key, so that the instrument's sample for that range plays it.
KeyTuning::KeyTuning(const std::vector<NamedRow>& rows, std::int32_t n,
                     const PitchSettings& pitch) {
    bool used[128] = {};
    for (int k = 0; k < 128; ++k) cents_[k] = 100.0 * k;
    for (const NamedRow& row : rows)
        for (const NotePitch& p : RowPitches(row.Notes, n, pitch)) {
            if (keys_.count(Id(p))) continue;
            int best = -1;
            for (int d = 0; d < 128 && best < 0; ++d)
                for (const int key : {p.Nearest - d, p.Nearest + d})
                    if (key >= 0 && key < 128 && !used[key]) {
                        best = key;
                        break;
                    }
            if (best < 0) best = std::clamp(p.Nearest, 0, 127);  // more than 128 pitches
            used[best] = true;
            keys_[Id(p)] = best;
            cents_[best] = p.Key * 100.0;
        }
}

int KeyTuning::KeyOf(const NotePitch& pitch) const {
    const auto key = keys_.find(Id(pitch));
    return key == keys_.end() ? std::clamp(pitch.Nearest, 0, 127) : key->second;
}

std::optional<std::string> KeyTuning::Apply(fluid_synth_t* synth, std::int32_t program) const {
    const Library& fl = Loaded();
    if (fl.fluid_synth_activate_key_tuning(synth, 0, 0, "row", cents_, 1) != FLUID_OK ||
        fl.fluid_synth_activate_tuning(synth, kChannel, 0, 0, 1) != FLUID_OK)
        return std::string("FluidSynth refused the tuning");
    // A SoundFont without the program plays its nearest; that is no reason to stay silent.
    fl.fluid_synth_program_change(synth, kChannel, std::clamp(program, 0, 127));
    return std::nullopt;
}

}  // namespace dodeko::synth
