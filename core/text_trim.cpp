/*
 * Both trims share TrimWhere, which drops bytes from both ends while a predicate holds. One trim
 * copies the result, and the other returns a view into the caller's text.
 */
#include "core/text_trim.h"

namespace qel {

namespace {

template <typename Drop>
std::string_view TrimWhere(std::string_view text, Drop drop) {
    while (!text.empty() && drop(text.front())) text.remove_prefix(1);
    while (!text.empty() && drop(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string TrimControlsAndBlanks(std::string_view text) {
    return std::string(
        TrimWhere(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; }));
}

std::string_view TrimWhitespace(std::string_view text) {
    return TrimWhere(
        text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; });
}

}  // namespace qel
