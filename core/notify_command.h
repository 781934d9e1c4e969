#pragma once
// Reading a command out of a NOTIFY text: the header lines that mark it as ours, the
// command word, the destination and the variables. Pure functions; any thread.

#include <string>
#include <vector>

namespace qel {

struct TNotifyVariable {
    std::string sName;
    std::string sValue;
};

// What one NOTIFY text says. A command only when bFrom, bTo and bCommand are all set.
struct TNotifyCommand {
    bool bFrom = false;
    bool bTo = false;
    bool bCommand = false;
    bool bDestination = false;
    std::string sCommand;
    std::string sDest;
    std::vector<TNotifyVariable> vVariables;
    std::string sVariables;  // the joined "#name#value…" text

    bool IsCommand() const { return bFrom && bTo && bCommand; }
};

// Variable lines beyond this many in one text are ignored.
inline constexpr int kMaxNotifyVariables = 100;

// Examines every line of `text`; `sAuthLogin` is the login the To line must name.
TNotifyCommand ParseNotifyCommand(const std::string& text, const std::string& sAuthLogin);

// The ':'-separated fields of one line. A field that starts with a double quote runs to its
// closing quote (a doubled quote inside stands for one) and loses the quotes.
std::vector<std::string> SplitNotifyFields(const std::string& line);

// The digits 0 to 9, '*' and '#' of `text`, in order; everything else is dropped.
std::string CleanDialNumber(const std::string& text);

// The three lines of the tray balloon that acknowledges a "QelPhoneLog" command.
std::string NotifyLogText(const TNotifyCommand& command);

}  // namespace qel
