#include "internal/sip_loop.h"

#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "internal/libre.h"
#include "internal/libre_handle.h"
#include "internal/tcp_guard.h"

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
    // libre watches descriptors up to a fixed number, 1024 unless told otherwise: enough for the
    // connections TcpGuard allows and whatever else the process holds, within the raised limit.
    static void SizeDescriptorTable() {
        constexpr rlim_t kLibreDescriptors = 8192;
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
        fd_setsize(static_cast<int>(std::min(limit.rlim_cur, kLibreDescriptors)));
    }

    SipLoop() {
        RaiseOpenFileLimit();
        libre_init();
        SizeDescriptorTable();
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
