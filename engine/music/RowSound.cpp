// Rows rendered to WAV through FluidSynth, each note on a retuned key.
#include "engine/music/RowSound.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/music/internal/SynthParts.h"

namespace dodeko {
namespace {

constexpr double kSampleRate = 44100;

struct RendererDeleter {
    void operator()(fluid_file_renderer_t* r) const { delete_fluid_file_renderer(r); }
};

}  // namespace

std::string DefaultSoundFont() {
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf3/default-GM.sf3"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

std::optional<std::string> SoundFontFault(const std::string& path) {
    if (path.empty())
        return std::string("no SoundFont in /usr/share/sounds: give one with --soundfont");
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return "no SoundFont at " + path;
    if (!std::filesystem::is_regular_file(status)) return path + " is not a file";
    synth::QuietLog();
    // The header first: a file of another kind never reaches a loader that would print about it.
    if (!fluid_is_soundfont(path.c_str())) return path + " is not a SoundFont (.sf2, .sf3)";
    const synth::Settings settings(new_fluid_settings());
    // Its structure is read and checked, the samples only when played.
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    const synth::Synth synth(new_fluid_synth(settings.get()));
    if (!synth) return std::string("FluidSynth could not start");
    const synth::SilencedStandardError quiet;
    if (fluid_synth_sfload(synth.get(), path.c_str(), 0) == FLUID_FAILED)
        return path + " is a damaged SoundFont: FluidSynth cannot load it";
    return std::nullopt;
}

std::optional<std::string> RenderWav(const std::vector<NamedRow>& rows, std::int32_t n,
                                     const ExportSettings& o, const std::string& soundFont,
                                     const std::string& path) {
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont))
        return "no SoundFont at " +
               (soundFont.empty() ? std::string("the standard folder") : soundFont);
    synth::QuietLog();
    const synth::Settings settings(new_fluid_settings());
    fluid_settings_setstr(settings.get(), "audio.file.name", path.c_str());
    fluid_settings_setstr(settings.get(), "audio.file.type", "wav");
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    const synth::Synth synth(new_fluid_synth(settings.get()));
    if (!synth) return std::string("FluidSynth could not start");
    if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        return "cannot load the SoundFont " + soundFont;

    const synth::KeyTuning keys(rows, n, o.Pitch);
    if (std::optional<std::string> refused = keys.Apply(synth.get(), o.Program)) return refused;

    std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(
        new_fluid_file_renderer(synth.get()));
    if (!renderer) return "cannot write " + path;
    int period = 64;
    fluid_settings_getint(settings.get(), "audio.period-size", &period);
    const double quarter = 60.0 / std::max(o.Tempo, 1) * kSampleRate;
    double due = 0;     // samples the notes so far should have taken
    long rendered = 0;  // samples rendered
    auto renderUntil = [&](double samples) {
        while (rendered + period <= samples) {
            if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK) return false;
            rendered += period;
        }
        return true;
    };
    for (const NamedRow& row : rows) {
        for (const NotePitch& p : RowPitches(row.Notes, n, o.Pitch)) {
            const int key = keys.KeyOf(p);
            fluid_synth_noteon(synth.get(), synth::kChannel, key, synth::kVelocity);
            due += quarter;
            if (!renderUntil(due)) return "cannot write " + path;
            fluid_synth_noteoff(synth.get(), synth::kChannel, key);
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
