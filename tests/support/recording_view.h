#pragma once
// A main window that only remembers what it was told: the last value of every label,
// box, picture, enabled state and layout, and a log of attention calls and tray messages.

#include <map>
#include <string>
#include <vector>

#include "control/IMainView.h"

namespace qel::test {

struct TrayMessage {
    TTrayMessages_OPT kind;
    std::string title;
    std::string text;
    int timeoutMs;
};

class RecordingView : public IMainView {
  public:
    void SetStatusText(const std::string& text) override {
        status = text;
        statusHistory.push_back(text);
    }
    void SetNameText(const std::string& text) override { name = text; }
    void SetNumberText(const std::string& text) override { number = text; }
    void SetDurationText(const std::string& text) override { duration = text; }
    void SetClockText(const std::string& text) override { clock = text; }
    void SetNumberBoxText(const std::string& text) override { numberBox = text; }
    void SetNumberBoxItems(const std::vector<std::string>& items) override { numberItems = items; }
    void SetDialPicture(TDialPicture picture) override { dialPicture = picture; }
    void SetTransferPicture(TTransferPicture picture) override { transferPicture = picture; }
    void SetAutoAnswerPressed(bool pressed) override { autoAnswerPressed = pressed; }
    void SetControlEnabled(TViewControl control, bool enabled) override {
        enabledState[control] = enabled;
    }
    void SetRingingLayout(bool ringing) override { ringingLayout = ringing; }
    void ShowLikeTrayClick() override { attention.push_back("ShowLikeTrayClick"); }
    void FlashWindow() override { attention.push_back("FlashWindow"); }
    void BringToForeground() override { attention.push_back("BringToForeground"); }
    void RaiseWithoutActivating() override { attention.push_back("RaiseWithoutActivating"); }
    void ShowTrayMessage(TTrayMessages_OPT kind, const std::string& title, const std::string& text,
                         int timeoutMs) override {
        trayMessages.push_back({kind, title, text, timeoutMs});
    }

    // The enabled state last set for a control; true when it was never set (a fresh
    // window has every control enabled).
    bool Enabled(TViewControl control) const {
        auto it = enabledState.find(control);
        return it == enabledState.end() || it->second;
    }

    std::string status;
    std::vector<std::string> statusHistory;
    std::string name;
    std::string number;
    std::string duration;
    std::string clock;
    std::string numberBox;
    std::vector<std::string> numberItems;
    TDialPicture dialPicture = TDialPicture::Dial;
    TTransferPicture transferPicture = TTransferPicture::Normal;
    bool autoAnswerPressed = false;
    std::map<TViewControl, bool> enabledState;
    bool ringingLayout = false;
    std::vector<std::string> attention;
    std::vector<TrayMessage> trayMessages;
};

}  // namespace qel::test
