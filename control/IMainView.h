#pragma once
// Everything the controller and the periodic tasks show in the main window. The main
// window implements it; controller tests use a recording fake.

#include <string>
#include <vector>

#include "core/untVariables.h"

namespace qel {

// The window controls whose enabled state the controller sets.
enum class TViewControl {
    MicButton,
    SpkButton,
    MicUp,
    MicDown,
    SpkUp,
    SpkDown,
    MicSlider,
    SpkSlider,
    AutoAnswerButton,
    DNDButton,
    HoldButton,
    RecordButton,
    TransferButton,
    VoiceMailButton,
    Key1,
    Key2,
    Key3,
    Key4,
    Key5,
    Key6,
    Key7,
    Key8,
    Key9,
    KeyStar,
    Key0,
    KeyPound,
    DialButton,
    ClearKey,
    RejectButton,
    RingingBackground,
};

enum class TDialPicture { Dial, Hangup };             // "imgDilal-Normal", "imgHangup-Normal"
enum class TTransferPicture { Normal, Abort, Send };  // "imgCallTransfer-…"

class IMainView {
  public:
    virtual ~IMainView() = default;

    // Labels.
    virtual void SetStatusText(const std::string& text) = 0;    // lblStatus
    virtual void SetNameText(const std::string& text) = 0;      // lblName
    virtual void SetNumberText(const std::string& text) = 0;    // lblNumber
    virtual void SetDurationText(const std::string& text) = 0;  // lblDuration
    virtual void SetClockText(const std::string& text) = 0;     // lblDateTime

    // The number box: its text (a placeholder text is passed like any other) and its list.
    virtual void SetNumberBoxText(const std::string& text) = 0;
    virtual void SetNumberBoxItems(const std::vector<std::string>& items) = 0;

    // Button pictures and states.
    virtual void SetDialPicture(TDialPicture picture) = 0;
    virtual void SetTransferPicture(TTransferPicture picture) = 0;
    virtual void SetAutoAnswerPressed(bool pressed) = 0;
    virtual void SetControlEnabled(TViewControl control, bool enabled) = 0;

    // Layouts: the dial pad, or the ringing panel with the reject button.
    virtual void SetRingingLayout(bool ringing) = 0;

    // Bringing the window to the user's attention.
    virtual void ShowLikeTrayClick() = 0;  // show, restore from minimised, bring to front
    virtual void FlashWindow() = 0;
    virtual void BringToForeground() = 0;
    virtual void RaiseWithoutActivating() = 0;
    virtual void ShowTrayMessage(TTrayMessages_OPT kind, const std::string& title,
                                 const std::string& text, int timeoutMs) = 0;
};

}  // namespace qel
