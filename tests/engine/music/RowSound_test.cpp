// WAV files through FluidSynth, each note found at its pitch.
#include "engine/music/RowSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// The small General MIDI SoundFont the set-up installs for the tests.
const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The samples of a 16-bit PCM WAV file, its channels averaged.
std::vector<double> MonoSamples(const std::string& bytes, int* rate) {
    std::vector<double> mono;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return mono;
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt ") {
            std::uint16_t c = 0, b = 0;
            std::uint32_t r = 0;
            std::memcpy(&c, bytes.data() + at + 10, 2);
            std::memcpy(&r, bytes.data() + at + 12, 4);
            std::memcpy(&b, bytes.data() + at + 22, 2);
            channels = c, bits = b, *rate = static_cast<int>(r);
        } else if (id == "data" && channels > 0 && bits == 16) {
            const std::size_t frames = std::min<std::size_t>(size, bytes.size() - at - 8) / 2 /
                                       static_cast<std::size_t>(channels);
            for (std::size_t f = 0; f < frames; ++f) {
                double sum = 0;
                for (int ch = 0; ch < channels; ++ch) {
                    std::int16_t v = 0;
                    std::memcpy(&v, bytes.data() + at + 8 + 2 * (f * channels + ch), 2);
                    sum += v;
                }
                mono.push_back(sum / channels);
            }
        }
        at += 8 + size + (size & 1);
    }
    return mono;
}

// The fundamental frequency of a stretch of sound, by YIN's cumulative mean normalized
// difference with a parabola through the dip.
double Fundamental(const std::vector<double>& x, std::size_t from, std::size_t length, int rate) {
    const int minLag = rate / 1500, maxLag = rate / 100;
    std::vector<double> d(static_cast<std::size_t>(maxLag) + 2, 0.0);
    for (int lag = 1; lag <= maxLag + 1; ++lag)
        for (std::size_t i = from; i < from + length; ++i) {
            const double diff = x[i] - x[i + static_cast<std::size_t>(lag)];
            d[static_cast<std::size_t>(lag)] += diff * diff;
        }
    std::vector<double> cmnd(d.size(), 1.0);
    double running = 0;
    for (std::size_t lag = 1; lag < d.size(); ++lag) {
        running += d[lag];
        cmnd[lag] = running > 0 ? d[lag] * static_cast<double>(lag) / running : 1.0;
    }
    std::size_t best = 0;
    for (std::size_t lag = static_cast<std::size_t>(minLag); lag + 1 < cmnd.size(); ++lag)
        if (cmnd[lag] < 0.15) {
            while (lag + 1 < cmnd.size() && cmnd[lag + 1] < cmnd[lag]) ++lag;
            best = lag;
            break;
        }
    if (best == 0) return 0;
    const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
    const double shift = (a - c) / (2 * (a - 2 * b + c));
    return rate / (static_cast<double>(best) + shift);
}

// Each note of an All Int row of 12 and of a row of 19, rendered offline, sounds within 5 cents
// of 1200k/n cents above middle C.
TEST(RowSound, EveryNoteSoundsInItsTemperament) {
    ASSERT_TRUE(std::filesystem::exists(kSoundFont)) << "the set-up installs timgm6mb-soundfont";
    const Row row12{0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6};
    Row row19;
    for (int k = 0; k < 19; ++k) row19.push_back((k * 7) % 19);
    for (const auto& [n, row] : {std::pair{12, row12}, std::pair{19, row19}}) {
        test::TempDir dir;
        const std::string path = dir.File("row.wav").string();
        ExportSettings o;
        o.Program = 71;  // a clarinet: a steady tone, its fundamental clear
        o.Tempo = 60;    // a second a note
        ASSERT_EQ(RenderWav({{"P0", row}}, n, o, kSoundFont, path), std::nullopt);
        int rate = 0;
        const std::vector<double> x = MonoSamples(test::ReadFile(path), &rate);
        ASSERT_EQ(rate, 44100);
        const auto note = static_cast<std::size_t>(rate);
        ASSERT_GE(x.size(), note * (row.size() + 1));
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double expected = 261.6256 * std::pow(2.0, row[i] / static_cast<double>(n));
            // Past the attack, over a few tenths of a second: any vibrato averages out.
            const double found = Fundamental(x, i * note + note / 4, note / 2, rate);
            ASSERT_GT(found, 0) << "note " << i;
            EXPECT_NEAR(1200 * std::log2(found / expected), 0.0, 5.0)
                << n << " notes, note " << i << ": " << found << " Hz for " << expected;
        }
    }
}

TEST(RowSound, AMissingSoundFontIsSaid) {
    test::TempDir dir;
    const auto fault =
        RenderWav({{"P0", {0, 1}}}, 2, {}, "/no/such.sf2", dir.File("x.wav").string());
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find("no SoundFont at /no/such.sf2"), std::string::npos);
}

}  // namespace
}  // namespace dodeko
