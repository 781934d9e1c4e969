#pragma once
// The dual tone of a DTMF digit, written as a short PCM WAV for in-band sending.

#include <string>

namespace qel::engine {

// The digit's row and column frequencies; false for a character that is no DTMF digit.
bool DtmfFrequencies(char digit, int* low, int* high);

// 100 ms of the digit's tones at `amplitude` (0..1 of full scale), mono 16-bit at `rate`.
bool WriteDtmfToneWav(const std::string& path, char digit, float amplitude, int rate);

}  // namespace qel::engine
