#pragma once
// Writing mono 16-bit PCM WAV files, and private temporary ones. Any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace qel::media {

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

// Sets the RIFF and data chunk sizes of a WAV file to the bytes it really holds, as a recorder
// that stopped (or was cut short) leaves them wrong; false when the file is not a WAV.
bool FinishWavSizes(const std::string& path);

// A fresh empty file "qel-<purpose>-XXXXXX.wav" in the temp folder, created here so no other user
// can plant one; empty when none could be made.
std::string NewTempWav(const std::string& purpose);

}  // namespace qel::media
