#pragma once
// Modal boxes on Qt widgets, installed with SetMessageBoxes at start-up.

#include "core/message_boxes.h"

namespace qel {

class QtMessageBoxes : public IMessageBoxes {
  public:
    // The box carries the objectName "qelAppMessage"; Esc or closing it presses its escape
    // button (Cancel where there is one, No for Yes/No, OK for OK alone).
    int ShowAppMessage(int kind, const std::string& text) override;
    int ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                         const std::vector<std::string>& items) override;
};

}  // namespace qel
