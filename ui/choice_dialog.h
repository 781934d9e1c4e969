#pragma once
#include <string>
#include <vector>

namespace qel {

// Modal list choice laid out in dialog units of its own font. Returns the index of
// the chosen item when closed with OK, otherwise -1.
int ExecChoiceDialog(const std::string& caption, const std::string& prompt,
                     const std::vector<std::string>& items);

}  // namespace qel
