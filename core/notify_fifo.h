#pragma once
// The queue of received NOTIFY texts: a ring of 500 slots that keeps the last texts
// for the repeat check. The engine's handler writes it on the UI thread; the NOTIFY
// worker reads it. Every field is guarded by NotifyFifoLock; NotifyFifoSignal wakes
// the worker when a text is stored.

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qel {

struct TSIPDataInfo {
    std::string sMsg;
    int nSeq = 0;
    std::string sSource;  // the network address the request came from
};

inline constexpr int kNotifyFifoSize = 500;

struct TSIPMsgNotifyFifo {
    bool bRunning = false;
    std::array<TSIPDataInfo, kNotifyFifoSize> vFifo;
    int nWP = 0;
    int nRP = 0;
};

// What the settings say about commands: the login the To line names, and whether only the
// proxies may send them. Published by the UI thread whenever the engine starts with the
// settings; the worker reads it under NotifyFifoLock.
struct TNotifyCommandRules {
    std::string sAuthLogin;
    bool bAvoidInvalidRequest = false;
    std::vector<std::string> vProxies;  // as configured: host, host:port
};

extern TSIPMsgNotifyFifo SIPMsgNotifyFifo;
extern TNotifyCommandRules NotifyCommandRules;
extern std::mutex NotifyFifoLock;
extern std::condition_variable NotifyFifoSignal;

// Empties every slot and both positions.
void ResetSIPMsgNotifyFifo();

// Replaces the published rules. Any thread.
void SetNotifyCommandRules(TNotifyCommandRules rules);

// Stores one text with the address it came from; a full ring drops it. Returns whether
// it was stored. Any thread.
bool EnqueueSIPMsgNotify(const std::string& sMsg, const std::string& sSource = {});

}  // namespace qel
