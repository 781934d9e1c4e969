#include "internal/sip_loop.h"

#include <thread>

#include "internal/libre.h"
#include "internal/libre_handle.h"

namespace qel::useragent {
namespace {

class SipLoop {
  public:
    static SipLoop& Instance() {
        static SipLoop loop;
        return loop;
    }

    // Timers started by another thread are only seen when the loop wakes up, so every leave
    // wakes it through the queue.
    void Wake() { mqueue_push(wake_.get(), 0, nullptr); }

  private:
    SipLoop() {
        libre_init();
        mqueue_alloc(
            wake_.out(), [](int, void*, void*) {}, nullptr);
        thread_ = std::thread([] { re_main(nullptr); });
    }

    ~SipLoop() {
        re_thread_enter();
        re_cancel();
        re_thread_leave();
        Wake();
        thread_.join();
        wake_.reset();  // libre's own state goes last
        libre_close();
    }

    LibreHandle<mqueue> wake_;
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

}  // namespace qel::useragent
