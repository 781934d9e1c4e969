#include "engine/sip_loop.h"

#include <thread>

#include "engine/re_include.h"

namespace qel::engine {
namespace {

class SipLoop {
  public:
    static SipLoop& Instance() {
        static SipLoop loop;
        return loop;
    }

    // Timers started by another thread are only seen when the loop wakes up, so every leave
    // wakes it through the queue.
    void Wake() { mqueue_push(wake_, 0, nullptr); }

  private:
    SipLoop() {
        libre_init();
        mqueue_alloc(
            &wake_, [](int, void*, void*) {}, nullptr);
        thread_ = std::thread([] { re_main(nullptr); });
    }

    ~SipLoop() {
        re_thread_enter();
        re_cancel();
        re_thread_leave();
        Wake();
        thread_.join();
        mem_deref(wake_);
        libre_close();
    }

    mqueue* wake_ = nullptr;
    std::thread thread_;
};

}  // namespace

LoopGuard::LoopGuard() {
    SipLoop::Instance();
    re_thread_enter();
}

LoopGuard::~LoopGuard() {
    re_thread_leave();
    SipLoop::Instance().Wake();
}

}  // namespace qel::engine
