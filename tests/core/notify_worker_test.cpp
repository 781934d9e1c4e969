// The queue and its worker: texts acted on once and in order, the ring's limits, the caller
// check by source address, floods, and a worker that sleeps while nothing arrives. The
// test thread stands for the UI thread: it runs what the worker hands over.
#include "core/notify_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/notify_fifo.h"
#include "core/untVariables.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// The UI thread's queue of handed-over work; run by the test thread.
class UiQueue {
  public:
    // The callback captures this, so the queue must outlive any posting. After Close, posted work
    // is discarded instead of queued, and nothing handed over during teardown runs.
    TUiPost Function() {
        return [this](std::function<void()> work) {
            std::lock_guard lock(lock_);
            if (!closed_) work_.push_back(std::move(work));
        };
    }
    // Runs what waits until `done` or the timeout.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
        // The deadline is fixed once and done is checked before each item. So RunUntil returns
        // true as soon as the condition holds, even with work still queued, and false only once
        // the timeout passes unmet.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::function<void()> next;
            {
                std::lock_guard lock(lock_);
                if (!work_.empty()) {
                    // The item is moved out under the lock but run after the lock is released.
                    // This way the worker can keep posting while the item runs without waiting on
                    // lock_.
                    next = std::move(work_.front());
                    work_.pop_front();
                }
            }
            if (next)
                next();
            else
                std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void Close() {
        std::lock_guard lock(lock_);
        closed_ = true;
        // Clearing destroys the queued work without running it; the last test depends on this at
        // the close.
        work_.clear();
    }

  private:
    std::mutex lock_;
    std::deque<std::function<void()>> work_;
    bool closed_ = false;
};

// Each action is recorded as one text in call order, so a test can compare the whole sequence. A
// tray entry joins the type, the seconds and the message.
class RecordingTarget : public INotifyCommandTarget {
  public:
    void DialCommand(const std::string& sDest) override { done.push_back("dial " + sDest); }
    void HangupCommand() override { done.push_back("hangup"); }
    void ShowCommandTrayMessage(int tType, const std::string& sMessage, int seconds) override {
        done.push_back("tray " + std::to_string(tType) + " " + std::to_string(seconds) + " " +
                       sMessage);
    }
    // Only work run through UiQueue on the test thread touches done, so the tests read it without
    // a lock.
    std::vector<std::string> done;  // UI thread only
};

// From and To match the Qel sender and login 1001, and the CSeq is given. Two calls with equal
// word, destination and CSeq yield identical texts, which is how a retransmission is made.
std::string Command(const std::string& word, const std::string& dest, int cseq) {
    return "NOTIFY sip:1001@10.0.0.5 SIP/2.0\r\nFrom: \"Qel\" <sip:qel@10.0.0.1>;tag=1\r\n"
           "To: <sip:1001@10.0.0.5>\r\nCSeq: " +
           std::to_string(cseq) + " NOTIFY\r\nQelCmnd: " + word + "\r\nQelDest: " + dest +
           "\r\n\r\n";
}

class NotifyWorker : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSIPMsgNotifyFifo();
        SetNotifyCommandRules({"1001", true, {"127.0.0.1:5060", ""}});
    }
    void TearDown() override {
        // The queue is closed before the worker stops, so work still waiting is dropped unrun
        // rather than left for a test thread that no longer turns it.
        ui.Close();
        worker.Stop();
    }
    bool Done(std::size_t count) {
        return ui.RunUntil([&] { return target.done.size() >= count; });
    }
    TExecGetSIPMsgNOTIFYThread::TCounts Counts() const { return worker.Counts(); }

    UiQueue ui;
    RecordingTarget target;
    // worker is declared after ui and target, so it is built from both and destroyed before
    // either.
    TExecGetSIPMsgNOTIFYThread worker{target, ui.Function()};
};

// The repeated dial counts as a repeat and is not acted on. The lower-case hangup is acted on, and
// the log command becomes a tray message of type 0 for 5 seconds. The dial with the new CSeq 4 is
// acted on again, and the unknown QelPhoneReboot counts as ignored. That makes four actions and
// four commands.
TEST_F(NotifyWorker, CommandsAreActedOnOnceAndInOrder) {
    worker.Start();
    const std::string dial = Command("QelPhoneDial", "55 (11) 1234", 1);
    EnqueueSIPMsgNotify(dial, "127.0.0.1");
    EnqueueSIPMsgNotify(dial, "127.0.0.1");  // a retransmission
    EnqueueSIPMsgNotify(Command("qelphonehangup", "", 2), "127.0.0.1");
    EnqueueSIPMsgNotify(Command("QelPhoneLog", "100", 3), "127.0.0.1");
    EnqueueSIPMsgNotify(Command("QelPhoneDial", "55 (11) 1234", 4), "127.0.0.1");  // new CSeq
    EnqueueSIPMsgNotify(Command("QelPhoneReboot", "1", 5), "127.0.0.1");
    ASSERT_TRUE(Done(4));
    // Done(4) can return before the reboot text is read, so the ignored count is waited for on its
    // own.
    ASSERT_TRUE(ui.RunUntil([&] { return Counts().nIgnored == 1; }));
    EXPECT_EQ(target.done,
              (std::vector<std::string>{
                  "dial 55 (11) 1234", "hangup",
                  "tray 0 5 QelPhoneLog Command Received with Success... (Nothing To Do With "
                  "This)\r\nQelDest: 100\r\nQelVar: ",
                  "dial 55 (11) 1234"}));
    EXPECT_EQ(Counts().nRepeats, 1);
    EXPECT_EQ(Counts().nCommands, 4);
}

TEST_F(NotifyWorker, OnlyTheProxiesMayCommandWhileTheCheckIsOn) {
    worker.Start();
    EnqueueSIPMsgNotify(Command("QelPhoneDial", "1", 1), "127.0.0.2");
    EnqueueSIPMsgNotify(Command("QelPhoneDial", "2", 2), "");
    EnqueueSIPMsgNotify(Command("QelPhoneDial", "3", 3), "::ffff:127.0.0.1");
    ASSERT_TRUE(Done(1));
    EXPECT_EQ(target.done, (std::vector<std::string>{"dial 3"}));
    EXPECT_EQ(Counts().nRefused, 2);

    // With the check off, a source that is no proxy is acted on.
    SetNotifyCommandRules({"1001", false, {"127.0.0.1", ""}});
    EnqueueSIPMsgNotify(Command("QelPhoneDial", "4", 4), "127.0.0.2");
    ASSERT_TRUE(Done(2));
    EXPECT_EQ(target.done.back(), "dial 4");
}

// With nothing read, 499 texts are accepted and the 500th enqueue fails. Once the worker reads,
// and ignores, a non-command text, room returns for the hangup.
TEST_F(NotifyWorker, TheRingHoldsFourHundredNinetyNineUnread) {
    for (int i = 0; i < 499; ++i)
        ASSERT_TRUE(EnqueueSIPMsgNotify("text " + std::to_string(i), "127.0.0.1"));
    EXPECT_FALSE(EnqueueSIPMsgNotify("one too many", "127.0.0.1"));
    worker.Start();
    // Waiting for one ignored text ensures a slot has been freed before the next enqueue.
    ASSERT_TRUE(ui.RunUntil([&] { return Counts().nIgnored >= 1; }));
    EXPECT_TRUE(EnqueueSIPMsgNotify(Command("QelPhoneHangup", "", 1), "127.0.0.1"));
    ASSERT_TRUE(Done(1));
    EXPECT_EQ(target.done, (std::vector<std::string>{"hangup"}));
}

TEST_F(NotifyWorker, AFloodIsBoundedByTheRingAndLeavesTheWorkerWorking) {
    worker.Start();
    int stored = 0;
    for (int i = 0; i < 10000; ++i) {
        // Every third text is a log command with a 2000-character destination, and the rest are
        // runs of 0 to 699 colons. Odd-numbered texts come from the proxy and even-numbered ones
        // from "bogus". The stored bytes must stay within 500 × 2200 whatever the flood.
        std::string text = i % 3 == 0 ? Command("QelPhoneLog", std::string(2000, '9'), i)
                                      : std::string(static_cast<std::size_t>(i % 700), ':');
        stored += EnqueueSIPMsgNotify(text, i % 2 ? "127.0.0.1" : "bogus") ? 1 : 0;
    }
    {
        // NotifyFifoLock guards SIPMsgNotifyFifo, and reading the slots without it would race the
        // worker.
        std::lock_guard lock(NotifyFifoLock);
        std::size_t bytes = 0;
        for (const auto& slot : SIPMsgNotifyFifo.vFifo) bytes += slot.sMsg.size();
        EXPECT_LE(bytes, 500u * 2200u);
    }
    // Closing the queue drops the tray work from the log commands. The loop then only waits until
    // the read position reaches the write position, which means the worker has emptied the ring.
    ui.Close();
    ASSERT_TRUE(ui.RunUntil([&] {
        std::lock_guard lock(NotifyFifoLock);
        return SIPMsgNotifyFifo.nRP == SIPMsgNotifyFifo.nWP;
    }));
    EXPECT_GT(stored, 0);
    worker.Stop();
}

TEST_F(NotifyWorker, AnIdleWorkerDoesNotWakeAndStopsAtOnce) {
    worker.Start();
    std::this_thread::sleep_for(300ms);
    // With nothing enqueued for 300 ms, the worker must record no wake-up at all. After that, Stop
    // must return within a second.
    EXPECT_EQ(Counts().nWakeUps, 0);
    const auto before = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

TEST_F(NotifyWorker, ACommandDroppedAtTheCloseReleasesItsThread) {
    worker.Start();
    EnqueueSIPMsgNotify(Command("QelPhoneDial", "1", 1), "127.0.0.1");
    // The UI thread is not turning: the dial's work waits, and the close drops it unrun.
    for (int i = 0; i < 5000 && Counts().nCommands == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(Counts().nCommands, 1);
    ui.Close();
    worker.Stop();
    EXPECT_TRUE(target.done.empty());
}

}  // namespace
}  // namespace qel
