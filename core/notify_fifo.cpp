#include "core/notify_fifo.h"

namespace qel {

TSIPMsgNotifyFifo SIPMsgNotifyFifo;
std::mutex NotifyFifoLock;

void ResetSIPMsgNotifyFifo() {
    std::lock_guard lock(NotifyFifoLock);
    SIPMsgNotifyFifo = TSIPMsgNotifyFifo{};
}

bool EnqueueSIPMsgNotify(const std::string& sMsg) {
    std::lock_guard lock(NotifyFifoLock);
    auto& q = SIPMsgNotifyFifo;
    const int next = (q.nWP + 1) % kNotifyFifoSize;
    if (next == q.nRP) return false;
    TSIPDataInfo& slot = q.vFifo[q.nWP];
    slot.sMsg = sMsg;
    if (q.bRunning) {
        slot.nSeq = q.vFifo[(q.nWP + kNotifyFifoSize - 1) % kNotifyFifoSize].nSeq + 1;
    } else {
        slot.nSeq = slot.nSeq + 1;
        q.bRunning = true;
    }
    q.nWP = next;
    return true;
}

}  // namespace qel
