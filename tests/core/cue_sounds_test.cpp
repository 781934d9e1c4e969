// The four generated cue sounds: valid PCM WAVs of the designed length, tone and cadence.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qel {
namespace {

struct Wave {
    int rate = 0;
    std::vector<double> samples;  // -1 .. 1
};

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Reads a canonical 16-bit mono PCM WAV; fails the test on anything else.
Wave ReadWave(const std::string& path) {
    const std::string b = test::ReadFile(path);
    Wave w;
    EXPECT_GE(b.size(), 44u) << path;
    if (b.size() < 44) return w;
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);
    EXPECT_EQ(Le(b, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Le(b, 22, 2), 1u) << "mono";
    w.rate = static_cast<int>(Le(b, 24, 4));
    EXPECT_EQ(Le(b, 28, 4), static_cast<std::uint32_t>(w.rate * 2));
    EXPECT_EQ(Le(b, 32, 2), 2u);
    EXPECT_EQ(Le(b, 34, 2), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Le(b, 40, 4), b.size() - 44);
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
        w.samples.push_back(static_cast<std::int16_t>(Le(b, i, 2)) / 32768.0);
    }
    return w;
}

std::vector<double> Slice(const Wave& w, int fromMs, int toMs) {
    const auto from = static_cast<std::size_t>(fromMs) * w.rate / 1000;
    const auto to = std::min(w.samples.size(), static_cast<std::size_t>(toMs) * w.rate / 1000);
    return {w.samples.begin() + static_cast<long>(from), w.samples.begin() + static_cast<long>(to)};
}

double Rms(const std::vector<double>& s) {
    double sum = 0;
    for (double v : s) sum += v * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

double Peak(const std::vector<double>& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

// Goertzel power of one frequency over the samples.
double Power(const std::vector<double>& s, double freq, int rate) {
    const double coeff = 2 * std::cos(2 * std::numbers::pi * freq / rate);
    double s1 = 0, s2 = 0;
    for (double x : s) {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The strongest line within 20 Hz of a frequency: a warble spreads its tones into
// lines a few hertz apart.
double BandPower(const std::vector<double>& s, double freq, int rate) {
    double best = 0;
    for (double f = freq - 20; f <= freq + 20; f += 1) best = std::max(best, Power(s, f, rate));
    return best;
}

// The strongest frequency between 100 Hz and just under Nyquist, in 5 Hz steps.
double Dominant(const std::vector<double>& s, int rate) {
    double best = 0, bestPower = -1;
    for (double f = 100; f < rate / 2.0 - 50; f += 5) {
        const double p = Power(s, f, rate);
        if (p > bestPower) bestPower = p, best = f;
    }
    return best;
}

struct Cue {
    const char* file;
    int lengthMs;
    std::vector<std::pair<int, int>> toneMs;  // spans where a tone sounds
    std::vector<double> freqs;                // what sounds in them
};

const std::vector<Cue>& Cues() {
    static const std::vector<Cue> cues = {
        {"RingIn.wav", 4000, {{0, 1000}, {3000, 4000}}, {1000, 1250}},
        {"RingOut.wav", 5000, {{0, 1000}}, {425}},
        {"DTMF.wav", 60, {{0, 60}}, {1400}},
        {"Beep.wav", 300, {{0, 60}, {120, 180}, {240, 300}}, {620}},
    };
    return cues;
}

TEST(CueSoundsTest, EachIsAShortPcmWaveOfItsLength) {
    for (const auto& cue : Cues()) {
        SCOPED_TRACE(cue.file);
        const Wave w = ReadWave(std::string("Lib/") + cue.file);
        EXPECT_TRUE(w.rate == 8000 || w.rate == 16000);
        if (w.rate == 0) continue;
        EXPECT_EQ(static_cast<long>(w.samples.size()),
                  static_cast<long>(cue.lengthMs) * w.rate / 1000);
        EXPECT_LT(cue.lengthMs, 6000) << "the ring repeats every six seconds";
    }
}

TEST(CueSoundsTest, TonesSoundAtTheirFrequencyAndSilenceIsSilent) {
    for (const auto& cue : Cues()) {
        SCOPED_TRACE(cue.file);
        const Wave w = ReadWave(std::string("Lib/") + cue.file);
        if (w.rate == 0) continue;
        int previousEnd = 0;
        for (const auto& [from, to] : cue.toneMs) {
            SCOPED_TRACE(from);
            const auto tone = Slice(w, from, to);
            EXPECT_GT(Rms(tone), 0.1);
            const double dominant = Dominant(tone, w.rate);
            double nearest = 1e9;
            for (double f : cue.freqs) nearest = std::min(nearest, std::abs(dominant - f));
            EXPECT_LE(nearest, 10) << "dominant " << dominant;
            // A warble must really use both of its frequencies.
            for (double f : cue.freqs) {
                EXPECT_GT(BandPower(tone, f, w.rate), 0.2 * Power(tone, dominant, w.rate)) << f;
            }
            // Faded in and out: no click where the tone starts or stops.
            EXPECT_LT(Peak(Slice(w, from, from + 1)), 0.1);
            EXPECT_LT(Peak(Slice(w, to - 1, to)), 0.1);
            EXPECT_EQ(Rms(Slice(w, previousEnd, from)), 0) << "gap before the tone";
            previousEnd = to;
        }
        EXPECT_EQ(Rms(Slice(w, previousEnd, cue.lengthMs)), 0) << "tail after the last tone";
    }
}

}  // namespace
}  // namespace qel
