/*
 * Runs the NOTIFY worker loop and the command threads. Run holds NotifyFifoLock while it checks
 * the ring, tests the next slot for a repeat and copies it with the rules. It releases the lock
 * while Process parses the text and applies the proxy check, and Act picks the command by its
 * lowercased word. Tray messages and dial or hang-up work reach the UI thread only through post_.
 * StartCommandThread counts each command thread so Stop can wait for all of them after joining the
 * worker.
 */
#include "core/notify_worker.h"

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <memory>

#include "core/host_addresses.h"
#include "core/notify_command.h"
#include "core/thread_priority.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"

namespace qel {
namespace {

constexpr int kTraySeconds = 5;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

TExecGetSIPMsgNOTIFYThread::TExecGetSIPMsgNOTIFYThread(INotifyCommandTarget& target, TUiPost post)
    : target_(target), post_(std::move(post)) {}

TExecGetSIPMsgNOTIFYThread::~TExecGetSIPMsgNOTIFYThread() { Stop(); }

void TExecGetSIPMsgNOTIFYThread::Start() {
    // A second Start while the worker runs does nothing.
    if (worker_.joinable()) return;
    {
        std::lock_guard lock(NotifyFifoLock);
        // Cleared under the lock, so a Start after a Stop runs the loop again.
        stop_ = false;
    }
    worker_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "qel-notify");
        LowestThreadPriority();
        Run();
    });
}

void TExecGetSIPMsgNOTIFYThread::Stop() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(NotifyFifoLock);
            // Set under the lock so the worker cannot test stop_ and then go to sleep between this
            // store and the wake-up.
            stop_ = true;
        }
        NotifyFifoSignal.notify_all();
        worker_.join();
    }
    std::unique_lock lock(commandsLock_);
    // Waits for command threads even when the worker was never started. Each command thread lowers
    // the count once the UI thread has run or dropped its work.
    commandsDone_.wait(lock, [this] { return nCommandThreads_ == 0; });
}

TExecGetSIPMsgNOTIFYThread::TCounts TExecGetSIPMsgNOTIFYThread::Counts() const {
    std::lock_guard lock(countsLock_);
    return counts_;
}

void TExecGetSIPMsgNOTIFYThread::Run() {
    auto& q = SIPMsgNotifyFifo;
    std::unique_lock lock(NotifyFifoLock);
    while (!stop_) {
        if (q.nRP == q.nWP) {
            // There is no predicate: every return, spurious or not, is counted, and the loop
            // checks stop_ and the ring again. A return that finds the ring still empty counts as
            // idle.
            NotifyFifoSignal.wait(lock);
            std::lock_guard count(countsLock_);
            ++counts_.nWakeUps;
            if (!stop_ && q.nRP == q.nWP) ++counts_.nIdleWakeUps;
            continue;
        }
        const int index = q.nRP;
        // The repeat test and the copies happen while the lock is held and before nRP moves on.
        // Once it moves, the UI thread may overwrite this slot, and the copies let the text and
        // rules be used without the lock.
        const bool repeat = IsRepeat(index);
        const TSIPDataInfo slot = q.vFifo[index];
        const TNotifyCommandRules rules = NotifyCommandRules;
        q.nRP = (q.nRP + 1) % kNotifyFifoSize;
        // The queue is free for the UI thread while the text is read and acted on.
        lock.unlock();
        try {
            if (repeat) {
                std::lock_guard count(countsLock_);
                ++counts_.nRepeats;
            } else {
                Process(slot.sMsg, slot.sSource, rules);
            }
        } catch (...) {
            // A text that cannot be handled is skipped; the next one is not held up.
        }
        lock.lock();
    }
}

bool TExecGetSIPMsgNOTIFYThread::IsRepeat(int index) const {
    const TSIPDataInfo& slot = SIPMsgNotifyFifo.vFifo[index];
    for (int i = 0; i < kNotifyFifoSize; ++i) {
        if (i == index) continue;
        const TSIPDataInfo& other = SIPMsgNotifyFifo.vFifo[i];
        // Compares with every other slot holding text, read or not. Slots keep their text after
        // reading, so an earlier-stored text with the same content and a lower or equal number
        // marks this one as a repeat.
        if (!other.sMsg.empty() && other.nSeq <= slot.nSeq && other.sMsg == slot.sMsg) return true;
    }
    return false;
}

void TExecGetSIPMsgNOTIFYThread::Process(const std::string& text, const std::string& source,
                                         const TNotifyCommandRules& rules) {
    const TNotifyCommand command = ParseNotifyCommand(text, rules.sAuthLogin);
    if (!command.IsCommand()) {
        std::lock_guard count(countsLock_);
        ++counts_.nIgnored;
        return;
    }
    // The From line is only text: with the check on, a command counts only when the
    // request itself came from one of the proxies.
    if (rules.bAvoidInvalidRequest && !IsProxyAddress(source, rules.vProxies)) {
        std::lock_guard count(countsLock_);
        ++counts_.nRefused;
        return;
    }
    // The word is lowercased, so "QelPhoneDial" matches in any letter case.
    Act(Lower(command.sCommand), command);
}

void TExecGetSIPMsgNOTIFYThread::Act(const std::string& word, const TNotifyCommand& command) {
    if (word == "qelphonelog") {
        PostTray(MSG_TRAYINFO, [command] { return NotifyLogText(command); });
    } else if (word == "qelphonedial") {
        const TExecExecutaDiscagemBySIPMsgNOTIFYThread dial{command.sCommand, command.sDest,
                                                            command.sVariables};
        try {
            // When the thread cannot start, a tray error is posted, and the command is still
            // counted below.
            StartCommandThread([dial](INotifyCommandTarget& t) { dial.Execute(t); });
        } catch (const std::exception& e) {
            PostTray(MSG_TRAYERROR, [what = std::string(e.what())] {
                return Tr(TMsg::NotifyErrorHead) + what + Tr(TMsg::NotifyDialErrorTail);
            });
        }
    } else if (word == "qelphonehangup") {
        const TExecExecutaDesligamentoBySIPMsgNOTIFYThread hangup{command.sCommand, command.sDest,
                                                                  command.sVariables};
        try {
            StartCommandThread([hangup](INotifyCommandTarget& t) { hangup.Execute(t); });
        } catch (const std::exception& e) {
            PostTray(MSG_TRAYERROR, [what = std::string(e.what())] {
                return Tr(TMsg::NotifyErrorHead) + what + Tr(TMsg::NotifyHangupErrorTail);
            });
        }
    } else {
        std::lock_guard count(countsLock_);
        ++counts_.nIgnored;
        return;
    }
    std::lock_guard count(countsLock_);
    ++counts_.nCommands;
}

void TExecGetSIPMsgNOTIFYThread::PostTray(int tType, std::function<std::string()> text) {
    // The text is made on the UI thread, in the language it shows.
    post_([&target = target_, tType, text = std::move(text)] {
        target.ShowCommandTrayMessage(tType, text(), kTraySeconds);
    });
}

void TExecGetSIPMsgNOTIFYThread::StartCommandThread(
    std::function<void(INotifyCommandTarget&)> work) {
    auto handedOver = std::make_shared<std::promise<void>>();
    std::future<void> handed = handedOver->get_future();
    {
        std::lock_guard lock(commandsLock_);
        // Counted before the thread exists, so a Stop running at the same time waits for it. A
        // failed start undoes the count and rethrows to Act.
        ++nCommandThreads_;
    }
    try {
        std::thread([this, work = std::move(work), handedOver] {
            LowestThreadPriority();
            auto ran = std::make_shared<std::promise<void>>();
            std::future<void> done = ran->get_future();
            // Work that is dropped unrun breaks its promise, which ends the wait as well.
            post_([&target = target_, work, ran = std::move(ran)] {
                try {
                    work(target);
                } catch (...) {
                    // The command's own operations report their failures.
                }
                ran->set_value();
            });
            // Set once post_ has queued the work, not after it has run. The worker resumes at that
            // point, which keeps the UI thread's order the same as the arrival order.
            handedOver->set_value();
            done.wait();
            std::lock_guard lock(commandsLock_);
            --nCommandThreads_;
            commandsDone_.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(commandsLock_);
        --nCommandThreads_;
        throw;
    }
    handed.wait();
}

}  // namespace qel
