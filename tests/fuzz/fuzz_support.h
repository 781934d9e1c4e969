#pragma once
// What the fuzz targets share: stopping on a broken property, so libFuzzer keeps the input,
// and the blanks the settings file reader drops around a value.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qel::fuzz {

inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline std::string_view TrimIniBlanks(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace qel::fuzz
