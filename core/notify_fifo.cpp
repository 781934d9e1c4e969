/*
 * Holds the shared NOTIFY ring, the command rules, the lock and the signal. It also defines the
 * calls that reset the ring, publish the rules and store one text.
 */
#include "core/notify_fifo.h"

namespace qel {

TSIPMsgNotifyFifo SIPMsgNotifyFifo;
TNotifyCommandRules NotifyCommandRules;
std::mutex NotifyFifoLock;
std::condition_variable NotifyFifoSignal;

void ResetSIPMsgNotifyFifo() {
    std::lock_guard lock(NotifyFifoLock);
    SIPMsgNotifyFifo = TSIPMsgNotifyFifo{};
}

void SetNotifyCommandRules(TNotifyCommandRules rules) {
    std::lock_guard lock(NotifyFifoLock);
    NotifyCommandRules = std::move(rules);
}

bool EnqueueSIPMsgNotify(const std::string& sMsg, const std::string& sSource) {
    {
        std::lock_guard lock(NotifyFifoLock);
        auto& q = SIPMsgNotifyFifo;
        // One slot always stays empty so that nWP == nRP means empty, so the 500 slots hold at
        // most 499 unread texts.
        const int next = (q.nWP + 1) % kNotifyFifoSize;
        if (next == q.nRP) return false;
        TSIPDataInfo& slot = q.vFifo[q.nWP];
        slot.sMsg = sMsg;
        slot.sSource = sSource;
        if (q.bRunning) {
            // Each number is one more than that of the slot written just before, so numbers keep
            // rising as the ring wraps round; IsRepeat relies on that order.
            slot.nSeq = q.vFifo[(q.nWP + kNotifyFifoSize - 1) % kNotifyFifoSize].nSeq + 1;
        } else {
            slot.nSeq = slot.nSeq + 1;
            q.bRunning = true;
        }
        q.nWP = next;
    }
    // Signalled after the lock is released, so the woken worker does not block on the lock at
    // once.
    NotifyFifoSignal.notify_one();
    return true;
}

}  // namespace qel
