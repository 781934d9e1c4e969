#pragma once
// The keyboard of the main window in the terms of its handlers: which pad key a
// key stroke lights, and which character it types. Qt reports the character a key
// produces (Shift+3 arrives as "#"), so both the digit and the produced sign are
// mapped back to the key that carries them. UI thread only.

#include <QString>

class QKeyEvent;

namespace qel {

// The characters the window's key handler acts on besides the dial characters.
inline constexpr int kCharNone = -1;  // a key without a character (arrows, Home, F4…)
inline constexpr int kCharCopy = 3;   // Ctrl+C
inline constexpr int kCharBackspace = 8;
inline constexpr int kCharEnter = 13;
inline constexpr int kCharPaste = 22;  // Ctrl+V
inline constexpr int kCharEscape = 27;

// The pad key ("imgD0" … "imgD9", "imgDStar", "imgDPoundKey") a key lights while it
// is held, or an empty string.
QString PadKeyOf(const QKeyEvent& event);

// The character the key types, as the handler sees it: one of the codes above, a
// printable character (dial characters, "." and anything else), or kCharNone.
int CharacterOf(const QKeyEvent& event);

// Keys the number box may still handle itself: they move the caret, select, or open
// the list, but never change the text.
bool IsNavigationKey(const QKeyEvent& event);

}  // namespace qel
