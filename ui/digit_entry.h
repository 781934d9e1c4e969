#pragma once
// The editing rules of the number box on the entered characters alone: a key inserts
// at the caret (replacing a selection), the clear key deletes backward or forward,
// a paste keeps only dial characters. Pure functions; any thread.

#include <string>

namespace qel {

// The entered characters and where the caret goes afterwards.
struct TEntry {
    std::string digits;
    int caret = 0;
};

// Only these characters are pressed, typed or pasted into a number.
bool IsDialCharacter(char c);

// `c` inserted at caret p of the entered characters, a selection of `selected`
// characters at p replaced first; when the box shows a prompt, `c` alone.
TEntry InsertIntoEntry(const std::string& digits, bool showsPrompt, int p, int selected, char c);

// A delete at caret p: the selection when there is one, else the character before p
// (backward) or at p (forward).
TEntry DeleteFromEntry(const std::string& digits, int p, int selected, bool forward);

// The dial characters of a pasted text, in their order.
std::string DialCharactersOf(const std::string& text);

}  // namespace qel
