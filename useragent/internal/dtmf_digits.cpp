/*
 * Finds the key in a 4x4 keypad string laid out row by row: '9', at index 10, gives 852 and 1477
 * Hz.
 */
#include "internal/dtmf_digits.h"

#include <cctype>
#include <cstring>

namespace qel::useragent {

bool DtmfFrequencies(char key, int* low, int* high) {
    static constexpr char kKeys[] = "123A456B789C*0#D";
    static constexpr int kRows[] = {697, 770, 852, 941};
    static constexpr int kColumns[] = {1209, 1336, 1477, 1633};
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    // A NUL key is excluded because strchr would match the string's terminator.
    const char* at = upper != 0 ? std::strchr(kKeys, upper) : nullptr;
    if (at == nullptr) return false;
    const auto index = at - kKeys;
    *low = kRows[index / 4];
    *high = kColumns[index % 4];
    return true;
}

}  // namespace qel::useragent
