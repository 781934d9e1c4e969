#include "control/notify_commands.h"

#include "control/untValidate.h"
#include "core/notify_fifo.h"
#include "core/untVariables.h"

namespace qel {

// Once the close has begun the worker is ending: commands still on their way are dropped.
void TNotifyCommands::DialCommand(const std::string& sDest) {
    if (AppInfo.bIsRunning) validate_.ExecuteDialCommand(sDest);
}

void TNotifyCommands::HangupCommand() {
    if (AppInfo.bIsRunning) validate_.HangUp(false);
}

void TNotifyCommands::ShowCommandTrayMessage(int tType, const std::string& sMessage,
                                             int nTimeoutInSeconds) {
    if (AppInfo.bIsRunning) validate_.ShowTrayIconMessage(tType, sMessage, nTimeoutInSeconds);
}

void PublishNotifyCommandRules() {
    SetNotifyCommandRules({ConfigInfo.sAuthLogin,
                           ConfigInfo.bAvoidInvalidRequest,
                           {ConfigInfo.sSIPProxy1, ConfigInfo.sSIPProxy2}});
}

}  // namespace qel
