/*
 * Plays rows through FluidSynth into a WAV file, one quarter note per pitch and a quarter's rest
 * after each row. KeysOf first assigns the distinct pitches to MIDI keys and works out how those
 * keys are retuned. RenderWav gives that tuning to the synth, then walks the same rows again,
 * looks up each key and renders blocks of samples up to the time due. A failure comes back as its
 * reason, success as nullopt.
 */
#include "engine/RowSound.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace dodeko {
namespace {

constexpr double kSampleRate = 44100;
constexpr int kChannel = 0;
constexpr int kVelocity = 90;

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct RendererDeleter {
    void operator()(fluid_file_renderer_t* r) const { delete_fluid_file_renderer(r); }
};

// The keys that sound the pitches: each distinct pitch (in cents) its nearest free key, so
// that the instrument's sample for that range plays it.
std::map<long, int> KeysOf(const std::vector<NamedRow>& rows, std::int32_t n,
                           const PitchOptions& pitch, double tuning[128]) {
    std::map<long, int> keys;
    bool used[128] = {};
    // Keys that no pitch takes keep the usual tuning, 100 cents apart.
    for (int k = 0; k < 128; ++k) tuning[k] = 100.0 * k;
    for (const NamedRow& row : rows)
        for (const NotePitch& p : RowPitches(row.Notes, n, pitch)) {
            // A Key of 60.5 gives 96800. Rounding to a whole number lets pitches that differ by a
            // tiny floating-point error share one map entry.
            const long cents = std::lround(p.Key * 100.0 * 16);  // to 1/16 cent
            if (keys.count(cents)) continue;
            int best = -1;
            // The search widens from the nearest key, lower side first: with 60 taken it tries 59,
            // then 61, then 58.
            for (int d = 0; d < 128 && best < 0; ++d)
                for (const int key : {p.Nearest - d, p.Nearest + d})
                    if (key >= 0 && key < 128 && !used[key]) {
                        best = key;
                        break;
                    }
            if (best < 0) best = std::clamp(p.Nearest, 0, 127);  // more than 128 pitches
            used[best] = true;
            keys[cents] = best;
            tuning[best] = p.Key * 100.0;
        }
    return keys;
}

}  // namespace

std::string DefaultSoundFont() {
    // The first path that exists wins; an empty result makes RenderWav report the standard folder.
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf3/default-GM.sf3"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

std::optional<std::string> RenderWav(const std::vector<NamedRow>& rows, std::int32_t n,
                                     const ExportOptions& o, const std::string& soundFont,
                                     const std::string& path) {
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont))
        return "no SoundFont at " +
               (soundFont.empty() ? std::string("the standard folder") : soundFont);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);  // reasons are returned, not printed
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    // The settings are filled before the synth and the renderer are created, since both read them
    // at creation. The owners are declared in order of dependence, so that on every return the
    // renderer goes first, then the synth, then the settings.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setstr(settings.get(), "audio.file.name", path.c_str());
    fluid_settings_setstr(settings.get(), "audio.file.type", "wav");
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) return std::string("FluidSynth could not start");
    if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        return "cannot load the SoundFont " + soundFont;

    double tuning[128];
    const std::map<long, int> keys = KeysOf(rows, n, o.Pitch, tuning);
    // The first call stores the key tuning under bank 0, program 0; the second puts the channel on
    // it. Without the second, the notes would sound in the default tuning.
    if (fluid_synth_activate_key_tuning(synth.get(), 0, 0, "row", tuning, 1) != FLUID_OK ||
        fluid_synth_activate_tuning(synth.get(), kChannel, 0, 0, 1) != FLUID_OK)
        return std::string("FluidSynth refused the tuning");
    fluid_synth_program_change(synth.get(), kChannel, std::clamp(o.Program, 0, 127));

    std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(
        new_fluid_file_renderer(synth.get()));
    if (!renderer) return "cannot write " + path;
    int period = 64;
    fluid_settings_getint(settings.get(), "audio.period-size", &period);
    // At tempo 120 a quarter lasts 22050 samples; the max avoids a division by zero.
    const double quarter = 60.0 / std::max(o.Tempo, 1) * kSampleRate;
    double due = 0;     // samples the notes so far should have taken
    long rendered = 0;  // samples rendered
    auto renderUntil = [&](double samples) {
        // Only whole blocks are rendered, so a note can end up to a block early, but due is a
        // running total and the error does not add up. With blocks of 64 at tempo 120, the first
        // note gets 344 blocks (22016 samples) and the second 345 (44096 of 44100).
        while (rendered + period <= samples) {
            if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK) return false;
            rendered += period;
        }
        return true;
    };
    for (const NamedRow& row : rows) {
        for (const NotePitch& p : RowPitches(row.Notes, n, o.Pitch)) {
            // The rounding must be the same as in KeysOf, or at() throws for a pitch it does not
            // find.
            const int key = keys.at(std::lround(p.Key * 100.0 * 16));
            fluid_synth_noteon(synth.get(), kChannel, key, kVelocity);
            due += quarter;
            if (!renderUntil(due)) return "cannot write " + path;
            fluid_synth_noteoff(synth.get(), kChannel, key);
        }
        due += quarter;  // the rest after the row
        if (!renderUntil(due)) return "cannot write " + path;
    }
    if (!renderUntil(due + kSampleRate)) return "cannot write " + path;  // the last note dies away
    renderer.reset();                                                    // closes the file
    if (!std::filesystem::exists(path)) return "cannot write " + path;
    return std::nullopt;
}

}  // namespace dodeko
