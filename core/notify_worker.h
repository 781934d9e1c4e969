#pragma once
// The NOTIFY worker TExecGetSIPMsgNOTIFYThread and its short-lived command threads. The
// worker sleeps until a text is stored in the queue or the close stops it, takes the texts
// in order, drops repeated copies, reads each by the rules published with the queue
// (NotifyCommandRules), and hands each command over to the UI thread. A dial
// or hang-up gets a thread of its own that hands its work over and waits until the UI
// thread has run it; the worker goes on once the work is handed over, so commands and
// tray messages reach the UI thread in the order they arrived.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/notify_fifo.h"

namespace qel {

struct TNotifyCommand;

// Hands work to the UI thread, which runs it in the order handed. Work that can no longer
// run (the program is closing) is destroyed unrun. Any thread.
using TUiPost = std::function<void(std::function<void()>)>;

// The commands' work. Every method runs on the UI thread.
class INotifyCommandTarget {
  public:
    virtual ~INotifyCommandTarget() = default;
    virtual void DialCommand(const std::string& sDest) = 0;
    virtual void HangupCommand() = 0;
    virtual void ShowCommandTrayMessage(int tType, const std::string& sMessage,
                                        int nTimeoutInSeconds) = 0;
};

// The two commands that get a thread of their own; what runs on the UI thread.
struct TExecExecutaDiscagemBySIPMsgNOTIFYThread {
    std::string sCommand, sDest, sVariables;
    void Execute(INotifyCommandTarget& target) const { target.DialCommand(sDest); }
};
struct TExecExecutaDesligamentoBySIPMsgNOTIFYThread {
    std::string sCommand, sDest, sVariables;
    void Execute(INotifyCommandTarget& target) const { target.HangupCommand(); }
};

class TExecGetSIPMsgNOTIFYThread {
  public:
    // What the worker did, for tests and benchmarks.
    struct TCounts {
        long long nWakeUps = 0;      // returns from its sleep
        long long nIdleWakeUps = 0;  // of which found nothing to do
        long long nRepeats = 0;      // texts dropped as copies of one handled before
        long long nIgnored = 0;      // texts that are no command, or no known one
        long long nRefused = 0;      // commands from an address that is no proxy
        long long nCommands = 0;     // commands handed to the UI thread
    };

    TExecGetSIPMsgNOTIFYThread(INotifyCommandTarget& target, TUiPost post);
    ~TExecGetSIPMsgNOTIFYThread();
    TExecGetSIPMsgNOTIFYThread(const TExecGetSIPMsgNOTIFYThread&) = delete;
    TExecGetSIPMsgNOTIFYThread& operator=(const TExecGetSIPMsgNOTIFYThread&) = delete;

    // UI thread. Starts the worker at the lowest priority.
    void Start();
    // UI thread, once `post` drops what it is handed (otherwise a command thread waiting
    // for the UI thread would wait for ever): ends the worker, waits for the command
    // threads. Texts still unread are left in the queue.
    void Stop();
    // Any thread.
    TCounts Counts() const;

  private:
    void Run();
    bool IsRepeat(int index) const;  // NotifyFifoLock held
    void Process(const std::string& text, const std::string& source,
                 const TNotifyCommandRules& rules);
    void Act(const std::string& word, const TNotifyCommand& command);
    void PostTray(int tType, std::function<std::string()> text);
    // Starts one command thread; returns once it has handed its work over.
    void StartCommandThread(std::function<void(INotifyCommandTarget&)> work);

    INotifyCommandTarget& target_;
    TUiPost post_;
    std::thread worker_;
    bool stop_ = false;  // guarded by NotifyFifoLock

    mutable std::mutex countsLock_;
    TCounts counts_;

    std::mutex commandsLock_;
    std::condition_variable commandsDone_;
    int nCommandThreads_ = 0;
};

}  // namespace qel
