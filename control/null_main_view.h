#pragma once
// The window the controller writes to before one is attached: it shows nothing, so the
// operations keep their record logic without testing for a window at every write.

#include "control/IMainView.h"

namespace qel {

class NullMainView final : public IMainView {
  public:
    void SetStatusText(const std::string&) override {}
    void SetNameText(const std::string&) override {}
    void SetNumberText(const std::string&) override {}
    void SetDurationText(const std::string&) override {}
    void SetClockText(const std::string&) override {}
    void SetNumberBoxText(const std::string&) override {}
    void SetNumberBoxItems(const std::vector<std::string>&) override {}
    void SetDialPicture(TDialPicture) override {}
    void SetTransferPicture(TTransferPicture) override {}
    void SetAutoAnswerPressed(bool) override {}
    void SetControlEnabled(TViewControl, bool) override {}
    void SetRingingLayout(bool) override {}
    void ShowLikeTrayClick() override {}
    void FlashWindow() override {}
    void BringToForeground() override {}
    void RaiseWithoutActivating() override {}
    void ShowTrayMessage(TTrayMessages_OPT, const std::string&, const std::string&, int) override {}
};

// The attached window, or one that shows nothing.
inline IMainView& ViewOrNull(IMainView* view) {
    static NullMainView none;
    return view ? *view : static_cast<IMainView&>(none);
}

}  // namespace qel
