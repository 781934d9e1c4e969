#pragma once
// The one way core and control code shows a modal box, without knowing Qt: the UI installs
// an implementation at start-up; until then every box is silently answered "nothing chosen".

#include <string>
#include <vector>

namespace qel {

enum TMessageBoxKind_OPT : int {
    MSG_BOXINFO,
    MSG_BOXERROR,
    MSG_BOXYESNOCANCEL,
    MSG_BOXYESNO,
    MSG_BOXOKCANCEL,
};

// Button codes returned by a box.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

class IMessageBoxes {
  public:
    virtual ~IMessageBoxes() = default;
    // A modal box of `kind` with `text`; the code of the button pressed, 0 for an unknown kind.
    virtual int ShowAppMessage(int kind, const std::string& text) = 0;
    // A modal pick from `items`; the chosen index, or -1 when nothing was chosen.
    virtual int ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                                 const std::vector<std::string>& items) = 0;
};

// nullptr removes the installed boxes. The caller keeps ownership.
void SetMessageBoxes(IMessageBoxes* boxes);

// Routed to the installed boxes; never throw. 0 when none is installed or showing failed.
int ShowAppMessage(int kind, const std::string& text);
// -1 when none is installed or showing failed.
int ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                     const std::vector<std::string>& items);

}  // namespace qel
