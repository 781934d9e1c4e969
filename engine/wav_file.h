#pragma once
// Writing mono 16-bit PCM WAV files.

#include <cstdint>
#include <string>
#include <vector>

namespace qel::engine {

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

}  // namespace qel::engine
