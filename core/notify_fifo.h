#pragma once
// The queue of received NOTIFY texts: a ring of 500 slots that keeps the last texts
// for the repeat check. The engine's handler writes it; the NOTIFY worker reads it.

#include <array>
#include <mutex>
#include <string>

namespace qel {

struct TSIPDataInfo {
    std::string sMsg;
    int nSeq = 0;
};

inline constexpr int kNotifyFifoSize = 500;

struct TSIPMsgNotifyFifo {
    bool bRunning = false;
    std::array<TSIPDataInfo, kNotifyFifoSize> vFifo;
    int nWP = 0;
    int nRP = 0;
};

extern TSIPMsgNotifyFifo SIPMsgNotifyFifo;
extern std::mutex NotifyFifoLock;

// Empties every slot and both positions.
void ResetSIPMsgNotifyFifo();

// Stores one text; a full ring drops it. Returns whether it was stored.
bool EnqueueSIPMsgNotify(const std::string& sMsg);

}  // namespace qel
