/*
 * Builds the two-frequency tone of a DTMF key and writes it as a short WAV: DtmfFrequencies finds
 * the row and column pair, and WriteDtmfToneWav sums two sines into 16-bit samples for WriteWav.
 */
#include "engine/dtmf_tone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/wav_file.h"

namespace qel::engine {
namespace {

constexpr int kToneMs = 100;

}  // namespace

bool DtmfFrequencies(char digit, int* low, int* high) {
    static constexpr char kKeys[] = "123A456B789C*0#D";
    static constexpr int kRows[] = {697, 770, 852, 941};
    static constexpr int kColumns[] = {1209, 1336, 1477, 1633};
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    // The null check matters: strchr would find the string's terminator for '\0' and index past
    // the tables.
    const char* at = key ? std::strchr(kKeys, key) : nullptr;
    if (at == nullptr) return false;
    // Keys sit four per row, so '6' at index 6 gives row 770 (6 / 4 = 1) and column 1477 (6 % 4 =
    // 2).
    const auto index = at - kKeys;
    *low = kRows[index / 4];
    *high = kColumns[index % 4];
    return true;
}

bool WriteDtmfToneWav(const std::string& path, char digit, float amplitude, int rate) {
    int low = 0, high = 0;
    if (!DtmfFrequencies(digit, &low, &high) || rate <= 0) return false;
    // At 8000 Hz this is 800 samples.
    const int count = rate * kToneMs / 1000;
    // Each of the two tones gets half the peak, so their sum never clips.
    const double peak = 32767.0 * std::clamp(amplitude, 0.0f, 1.0f) / 2.0;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(peak * (std::sin(2 * std::numbers::pi * low * t) +
                                std::sin(2 * std::numbers::pi * high * t))));
    }
    return WriteWav(path, samples, rate);
}

}  // namespace qel::engine
