// Rows rendered to WAV through FluidSynth, each note on a retuned key.
#include "engine/music/RowSound.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/music/ExportFile.h"
#include "engine/music/internal/SynthParts.h"

namespace dodeko {
namespace {

constexpr double kSampleRate = 44100;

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
    std::string why;
    const synth::Library* fl = synth::Fluid(&why);
    if (!fl) return why;
    synth::QuietLog();
    // The header first: a file of another kind never reaches a loader that would print about it.
    if (!fl->fluid_is_soundfont(path.c_str())) return path + " is not a SoundFont (.sf2, .sf3)";
    const synth::Settings settings(fl->new_fluid_settings());
    // Its structure is read and checked, the samples only when played.
    fl->fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    const synth::Synth synth(fl->new_fluid_synth(settings.get()));
    if (!synth) return std::string("FluidSynth could not start");
    const synth::SilencedStandardError quiet;
    if (fl->fluid_synth_sfload(synth.get(), path.c_str(), 0) == FLUID_FAILED)
        return path + " is a damaged SoundFont: FluidSynth cannot load it";
    return std::nullopt;
}

namespace {

// Renders the rows through a fresh synthesizer, handing each block of samples (left and right,
// -1..1) to `take`; the reason when FluidSynth fails. The same rows give the same samples,
// which lets a first pass find the peak that the second scales by.
template <class Take>
std::optional<std::string> Render(const std::vector<NamedRow>& rows, std::int32_t n,
                                  const ExportSettings& o, const std::string& soundFont,
                                  Take&& take) {
    const synth::Library& fl = synth::Loaded();
    const synth::Settings settings(fl.new_fluid_settings());
    fl.fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fl.fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    const synth::Synth synth(fl.new_fluid_synth(settings.get()));
    if (!synth) return std::string("FluidSynth could not start");
    if (fl.fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        return "cannot load the SoundFont " + soundFont;
    const synth::KeyTuning keys(rows, n, o.Pitch);
    if (std::optional<std::string> refused = keys.Apply(synth.get(), o.Program)) return refused;

    constexpr int kBlock = 512;
    float left[kBlock], right[kBlock];
    const double quarter = 60.0 / std::max(o.Tempo, 1) * kSampleRate;
    double due = 0;     // samples the notes so far should have taken
    long rendered = 0;  // samples rendered
    auto renderUntil = [&](double samples) {
        while (rendered < samples) {
            const int count = static_cast<int>(std::min<double>(kBlock, samples - rendered));
            if (fl.fluid_synth_write_float(synth.get(), count, left, 0, 1, right, 0, 1) != FLUID_OK)
                return false;
            if (!take(left, right, count)) return false;
            rendered += count;
        }
        return true;
    };
    for (const NamedRow& row : rows) {
        for (const NotePitch& p : RowPitches(row.Notes, n, o.Pitch)) {
            const int key = keys.KeyOf(p);
            fl.fluid_synth_noteon(synth.get(), synth::kChannel, key, synth::kVelocity);
            due += quarter;
            if (!renderUntil(std::floor(due))) return std::string("FluidSynth failed to render");
            fl.fluid_synth_noteoff(synth.get(), synth::kChannel, key);
        }
        due += quarter;  // the rest after the row
        if (!renderUntil(std::floor(due))) return std::string("FluidSynth failed to render");
    }
    // The last note dies away.
    if (!renderUntil(std::floor(due + kSampleRate)))
        return std::string("FluidSynth failed to render");
    return std::nullopt;
}

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The header of a 16-bit stereo PCM WAV file of `frames` frames.
std::string WavHeader(std::uint32_t frames) {
    const std::uint32_t data = frames * 4;
    std::string h = "RIFF";
    PutLittle(h, 36 + data, 4);
    h += "WAVEfmt ";
    PutLittle(h, 16, 4);
    PutLittle(h, 1, 2);  // PCM
    PutLittle(h, 2, 2);  // stereo
    PutLittle(h, static_cast<std::uint32_t>(kSampleRate), 4);
    PutLittle(h, static_cast<std::uint32_t>(kSampleRate) * 4, 4);
    PutLittle(h, 4, 2);
    PutLittle(h, 16, 2);
    h += "data";
    PutLittle(h, data, 4);
    return h;
}

}  // namespace

std::optional<std::string> RenderWav(const std::vector<NamedRow>& rows, std::int32_t n,
                                     const ExportSettings& o, const std::string& soundFont,
                                     const std::string& path, const std::function<bool()>& stop) {
    bool stopped = false;
    const auto goOn = [&] { return !(stopped = stopped || (stop && stop())); };
    const std::string stoppedText = "stopped: " + path + " was not written";
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont))
        return "no SoundFont at " +
               (soundFont.empty() ? std::string("the standard folder") : soundFont);
    // A WAV file counts its bytes in 32 bits: a longer sound would make a damaged file. Each
    // note and each row's rest is a quarter, and the last note a second to die away.
    double quarters = 0;
    for (const NamedRow& row : rows) quarters += static_cast<double>(row.Notes.size()) + 1;
    if ((quarters * 60.0 / std::max(o.Tempo, 1) + 1) * kSampleRate * 4 + 44 > 0xffffffffu)
        return "cannot write " + path +
               ": the sound would pass the 4 GiB a WAV file can hold; export fewer rows or "
               "take a faster tempo";
    std::string why;
    if (!synth::Fluid(&why)) return why;
    synth::QuietLog();
    // 1. The loudest sample: a General MIDI SoundFont plays far below full scale.
    float peak = 0;
    std::uint64_t frames = 0;
    if (auto fault = Render(rows, n, o, soundFont, [&](const float* l, const float* r, int count) {
            for (int i = 0; i < count; ++i) peak = std::max({peak, std::abs(l[i]), std::abs(r[i])});
            frames += static_cast<std::uint64_t>(count);
            return goOn();
        }))
        return stopped ? stoppedText : fault;
    // 2. The samples again, scaled so that the loudest lies at the peak level asked for.
    const double scale = peak > 0 ? std::pow(10.0, std::min(o.PeakDb, 0.0) / 20.0) / peak : 1.0;
    ExportTarget target(path);
    std::FILE* file = target.File;
    if (!file) return target.Fault();
    const std::string header = WavHeader(static_cast<std::uint32_t>(frames));
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<std::int16_t> block;
    const auto fault =
        Render(rows, n, o, soundFont, [&](const float* l, const float* r, int count) {
            block.clear();
            for (int i = 0; i < count; ++i)
                for (const float sample : {l[i], r[i]})
                    block.push_back(static_cast<std::int16_t>(
                        std::lround(std::clamp(sample * scale, -1.0, 1.0) * 32767.0)));
            written = written && std::fwrite(block.data(), sizeof(std::int16_t), block.size(),
                                             file) == block.size();
            return written && goOn();
        });
    const std::optional<std::string> closing = target.Close(written);
    // Half a sound is no file to keep: it would pass for the whole.
    if (stopped) {
        if (path != "-") std::remove(path.c_str());
        return stoppedText;
    }
    return closing ? closing : fault;
}

}  // namespace dodeko
