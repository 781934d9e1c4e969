#pragma once
// Writing mono 16-bit PCM WAV files, and private temporary ones. Any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace qel::media {

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

// A fresh empty file "qel-<purpose>-XXXXXX.wav" in the temp folder, created here so no other user
// can plant one; empty when none could be made.
std::string NewTempWav(const std::string& purpose);

}  // namespace qel::media
