#pragma once
// The NOTIFY commands' work, done by the controller on the UI thread.

#include "core/notify_worker.h"

namespace qel {

class TValidate;

class TNotifyCommands final : public INotifyCommandTarget {
  public:
    explicit TNotifyCommands(TValidate& validate) : validate_(validate) {}
    void DialCommand(const std::string& sDest) override;
    void HangupCommand() override;
    void ShowCommandTrayMessage(int tType, const std::string& sMessage,
                                int nTimeoutInSeconds) override;

  private:
    TValidate& validate_;
};

// Publishes the login and the caller check of the settings for the NOTIFY worker. UI thread.
void PublishNotifyCommandRules();

}  // namespace qel
