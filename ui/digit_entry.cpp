/*
 * Applies the number box's edits to a plain string and a caret index: insertion over a selection,
 * backward or forward delete, and filtering of pasted text down to 0-9, * and #. The caret comes
 * in unchecked and is clamped to the text before it is used.
 */
#include "ui/digit_entry.h"

#include <algorithm>

namespace qel {

namespace {

std::size_t Clamp(int p, const std::string& text) {
    return static_cast<std::size_t>(std::clamp(p, 0, static_cast<int>(text.size())));
}

}  // namespace

bool IsDialCharacter(char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; }

TEntry InsertIntoEntry(const std::string& digits, bool showsPrompt, int p, int selected, char c) {
    // With the prompt showing, the entered digits are discarded, and the result is c alone with
    // the caret after it.
    if (showsPrompt) return {std::string(1, c), 1};
    std::string out = digits;
    const std::size_t at = Clamp(p, out);
    if (selected > 0) out.erase(at, static_cast<std::size_t>(selected));
    out.insert(std::min(at, out.size()), 1, c);
    // Example: "123" with p 1, selected 1 and c '9' first erases '2' to give "13", then inserts to
    // give "193", with the caret at 2.
    return {out, std::min(p + 1, static_cast<int>(out.size()))};
}

TEntry DeleteFromEntry(const std::string& digits, int p, int selected, bool forward) {
    std::string out = digits;
    const std::size_t at = Clamp(p, out);
    int caret = p;
    if (selected > 0) {
        out.erase(at, static_cast<std::size_t>(selected));
    } else if (forward) {
        if (at < out.size()) out.erase(at, 1);
    } else if (at > 0) {
        out.erase(at - 1, 1);
        caret = p - 1;
    }
    // The caret is clamped again because erasing can leave p past the end, as with p 3 after a
    // selection is removed from a three-character text.
    return {out, std::clamp(caret, 0, static_cast<int>(out.size()))};
}

std::string DialCharactersOf(const std::string& text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), IsDialCharacter);
    return out;
}

}  // namespace qel
