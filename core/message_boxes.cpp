#include "core/message_boxes.h"

namespace qel {

namespace {
// Boxes are modal and shown by the UI thread only, so a plain pointer is enough.
IMessageBoxes* gMessageBoxes = nullptr;
}  // namespace

void SetMessageBoxes(IMessageBoxes* boxes) { gMessageBoxes = boxes; }

int ShowAppMessage(int kind, const std::string& text) {
    if (gMessageBoxes == nullptr) return 0;
    try {
        return gMessageBoxes->ShowAppMessage(kind, text);
    } catch (...) {
        // 0 is no button code, so no caller mistakes a failure for Yes or OK.
        return 0;
    }
}

int ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                     const std::vector<std::string>& items) {
    if (gMessageBoxes == nullptr) return -1;
    try {
        return gMessageBoxes->ShowChoiceDialog(caption, prompt, items);
    } catch (...) {
        return -1;
    }
}

}  // namespace qel
