#pragma once
// The sixteen DTMF keys and their tone pairs.

namespace qel::useragent {

// The key's row and column frequencies in Hz; false for a character that is no DTMF key.
bool DtmfFrequencies(char key, int* low, int* high);

}  // namespace qel::useragent
